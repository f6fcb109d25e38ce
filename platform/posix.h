// The POSIX calls behind every program's host layer, written once: files created exclusively or
// replaced through a temporary, whole and partial reads, the program's own directory, the key
// wait, children started with an argument vector, and the console. Calls cut short by a signal
// are retried, unless a Ctrl-C is pending (signals.h), so that a blocked run notices it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform::posix {

// The file error of an errno; ENOENT is told apart by whether the directory exists.
IoError ErrorOf(int error, const std::string& path);

// open(2), retried after EINTR. Gives the descriptor, or -1 with errno set.
int Open(const std::string& path, int flags, mode_t mode = 0);
// Writes all of data. Gives 0 or the errno of the failure.
int WriteAll(int fd, std::string_view data);
// Reads length bytes from offset (fewer at the end) of a file that can be read at an offset.
// Gives 0 or the errno of the failure.
int ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
              std::string& out);
// Reads the whole file from its start to its end, whatever kind it is. Gives 0 or errno.
int ReadAll(const std::string& path, std::string& out);

// Creates a file that must not exist yet, never through a symbolic link: the descriptor, or -1
// with errno set (EEXIST when the name is taken).
int CreateExclusive(const std::string& path);
// Creates a file or empties an existing one: the descriptor, or -1 with errno set.
int CreateOrTruncate(const std::string& path);
// Writes the whole file under a temporary name in its directory and renames it over the old
// one when complete; nothing is left under the temporary name on failure or on an ending
// signal. The replacement keeps what the user set: a symbolic link is followed and its target
// replaced (the temporary lies in the target's directory), the old file's permission bits are
// kept, and a file that the user may not write is refused (EACCES) and left as it is.
// Gives 0 or errno.
int ReplaceFile(const std::string& name, std::string_view data);
// Appends to the file, created when missing. Gives 0 or errno.
int AppendFile(const std::string& path, std::string_view data);
// Exclusive create and write; the file is removed again when the write fails. Gives 0 or errno.
int WriteNewFile(const std::string& path, std::string_view data);

// What lies at a path, without following a final symbolic link.
enum class PathKind { kMissing, kRegular, kOther };
PathKind KindOf(const std::string& path);
bool Exists(const std::string& path);  // links followed
// A regular file that may be executed (links followed).
bool IsExecutable(const std::string& path);
// Opens an existing regular file for writing without truncating it and without following a
// symbolic link, then closes it. Gives 0 or errno (EINVAL for a file that is not regular).
int TryWriteExisting(const std::string& path);
bool Stat(const std::string& path, FileInfo& info);
bool ListDirectory(const std::string& dir, std::vector<std::string>& names);
// mkdir(2) with mode 0777 (less the umask). Gives 0 or errno.
int MakeDirectory(const std::string& path);
// rename(2). Gives 0 or errno.
int Rename(const std::string& from, const std::string& to);
// The device and inode of the file a path leads to (links followed); nothing when there is none.
struct FileId {
  std::uint64_t device = 0, inode = 0;
};
std::optional<FileId> IdOf(const std::string& path);
// Both paths lead to one existing file (one device and inode).
bool SameFile(const std::string& a, const std::string& b);
// realpath(3); nothing when the path does not lead to something that exists.
std::optional<std::string> RealPath(const std::string& path);
// statvfs(3): the blocks free for unprivileged users times the fragment size, in 64 bits.
std::optional<std::uint64_t> FreeSpace(const std::string& dir);

// The absolute current directory; empty when it cannot be determined.
std::string CurrentDirectory();
// The directory of the running executable, without a final "/"; empty when unknown.
std::string ProgramDirectory();
std::optional<std::string> GetEnv(const std::string& name);

// Waits for one key, read from the terminal without echo. When standard input is not a
// terminal, is at its end or the wait is cut by a signal, that counts as the key.
void WaitForKey();

// Raw input and its byte reads, as Platform gives them (posix_terminal.cpp). BeginRawInput
// also makes the ending signals (signals.h) and the end of the process put the terminal back.
void BeginRawInput(std::string_view leave_text);
void EndRawInput();
bool RawInputOn();
int ReadByte(int timeout_ms);

using platform::ChildResult;
using platform::ChildSetup;
// Starts the program file with the argument vector (the first element is the name the child
// sees) and waits for its end. While the child runs, Ctrl-C is the child's: the caller ignores
// it and the child starts with the default action for it. An ending signal recorded by
// InstallEndingFlags is passed on to the child; none is started once one has come.
// The setup gives the child's working directory, an empty environment and Ctrl-\ as the
// child's too (ignored here, the default action there) where it asks for them.
ChildResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                       const ChildSetup& setup = {});

// Standard output through a buffer; the error output at once, after the buffer, so that the
// two keep their order.
class Console {
 public:
  explicit Console(std::size_t limit) : limit_(limit) {}
  ~Console() { Flush(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  void Out(std::string_view text);
  void Err(std::string_view text);
  void Flush();

 private:
  std::size_t limit_;
  std::string buffer_;
};

}  // namespace platform::posix
