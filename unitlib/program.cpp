// Program start and end: the exit-status exception and RunProgram.
#include "unitlib/program.h"

#include <new>

#include "unitlib/utility.h"

namespace ul {

namespace {
// Keeps its value after RunProgram returns, until the next run clears it.
std::string g_tail;
}

std::string FileErrorText(IoError e) {
  switch (e) {
    case IoError::kFileNotFound: return "ERR 1001 File not found";
    case IoError::kPathNotFound: return "ERR 1002 Path not found";
    case IoError::kTooManyOpenFiles: return "ERR 1003 Too many open files";
    case IoError::kInvalidHandle: return "ERR 1005 Invalid handle";
    case IoError::kDiskFull: return "ERR 1008 Disk full";
    default: return "ERR 1004 Access denied";
  }
}

void WriteErrorMessage(std::string_view message) {
  Host& host = CurrentHost();
  // Flushing first keeps the standard output written so far ahead of the message.
  host.Flush();
  std::string text(kLineEnd);
  text.append(kLineEnd);
  text.append(message);
  text.append(kLineEnd);
  host.Err(text);
}

void FileError(IoError e) { throw ProgramExit(3, FileErrorText(e)); }

void RunTimeError(std::string_view message) { throw ProgramExit(2, std::string(message)); }

// The remainder of a negative number is negative in C++, so 256 is added before the second
// remainder: -2 gives -2, then 254, and 259 gives 3, then 259, then 3.
void Halt(int status) { throw ProgramExit(((status % 256) + 256) % 256); }

const std::string& CommandTail() { return g_tail; }

int RunProgram(Host& platform, int argc, char** argv,
               const std::function<bool(const std::string& tail)>& main_rule,
               const FailurePolicy& on_failure) {
  // Stays in force until the function returns, so the error message and the dropping of streams
  // below still use this platform.
  platform::ScopedPlatform in_use(platform);
  g_tail.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) g_tail.push_back(' ');
    g_tail.append(argv[i]);
  }
  int status = 0;
  std::string message;
  try {
    if (!main_rule(g_tail)) {
      if (on_failure.abnormal_message) {
        platform.Out("Abnormal termination.");
        platform.Out(kLineEnd);
        if (on_failure.empty_line_after) platform.Out(kLineEnd);
      }
      // A failed main rule is an ordinary result, not an exception: message stays empty and
      // nothing goes to the error output.
      status = on_failure.status;
    }
  } catch (const ProgramExit& e) {
    status = e.status();
    message = e.message();
  } catch (const std::bad_alloc&) {
    status = 2;
    message = "Out of memory for terms and facts";
  } catch (const std::length_error&) {
    // Standard containers throw length_error when asked to grow past their maximum size, so it is
    // reported just like a failed allocation.
    status = 2;
    message = "Out of memory for terms and facts";
  }
  // Written after the try block, so each kind of early end shares one path. A ProgramExit without
  // a message, as Halt throws, prints nothing.
  if (!message.empty()) WriteErrorMessage(message);
  DropFileStreams();  // what an early end left open
  platform.Flush();
  return status;
}

}  // namespace ul
