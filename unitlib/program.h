// How a compiled-rule program starts and ends: one exception type carries the exit status (and
// an optional message for the error output) from anywhere to RunProgram, which every program's
// main() calls.
//
//   Exit status 3: a file error ("ERR 1001 File not found" ...).
//   Exit status 2: other run-time errors (exhausted memory, nesting, ...).
//   halt_with(N): N modulo 256 (-2 gives 254).
//   Main rule fails: "Abnormal termination." as the program needs it, or status 1.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "unitlib/host.h"

namespace ul {

class ProgramExit : public std::exception {
 public:
  // message, when not empty, is written on the error output as two line ends, the message and
  // a line end.
  ProgramExit(int status, std::string message = {})
      : status_(status), message_(std::move(message)) {}
  int status() const { return status_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int status_;
  std::string message_;
};

// The message of a file error, e.g. "ERR 1001 File not found".
std::string FileErrorText(IoError e);
// Writes a message on the error output as an ending program does (two line ends, the message,
// a line end), after the standard output written so far.
void WriteErrorMessage(std::string_view message);
// Ends the program on a file error: status 3 with the file-error message.
[[noreturn]] void FileError(IoError e);
// Ends the program on another run-time error: status 2 with the message.
[[noreturn]] void RunTimeError(std::string_view message);
// Ends the program with the status taken modulo 256 (halt with status).
[[noreturn]] void Halt(int status);

// What RunProgram does when the main rule fails (returns false).
struct FailurePolicy {
  bool abnormal_message = false;  // write "Abnormal termination." (and a line end)
  bool empty_line_after = false;  // then an empty line
  int status = 1;  // exit status
};

// Runs a program's main rule on the platform given, which is the current one (CurrentHost())
// while it runs, with its command tail (every argument after the program name, joined by single
// blanks) and gives the exit status for main() to return. Catches ProgramExit and memory
// exhaustion; flushes the console before it returns.
int RunProgram(Host& platform, int argc, char** argv,
               const std::function<bool(const std::string& tail)>& main_rule,
               const FailurePolicy& on_failure = {});

// The command tail that RunProgram passed to the main rule ("" before that).
const std::string& CommandTail();

// Console lines end with CR LF.
inline constexpr std::string_view kLineEnd = platform::kRuleConsoleLineEnd;

}  // namespace ul
