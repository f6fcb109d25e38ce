// The one seam between the programs and the host: files, environment and console behind one
// interface. PosixPlatform (posix_platform.h) is the running machine; MemoryPlatform
// (memory_platform.h) the stand-in of the tests. A program is handed its platform at main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a file operation ended. The codes match the run-time file errors of the programs.
enum class IoError {
  kNone = 0,
  kFileNotFound = 1001,
  kPathNotFound = 1002,
  kTooManyOpenFiles = 1003,
  kAccessDenied = 1004,
  kInvalidHandle = 1005,
  kDiskFull = 1008,
};

// How WriteFile puts data on disk.
enum class WriteMode {
  kReplace,  // written under a temporary name beside it, renamed over the old file when complete
  kExclusive,  // created new (O_CREAT|O_EXCL, no symlink followed); fails when the name exists
  kAppend,  // appended to the file, which is created when missing
};

// How OpenFile creates the file that it opens for writing in pieces.
enum class OpenMode {
  kCreateNew,  // created new (O_CREAT|O_EXCL, no symlink followed); an ending signal removes it
               // until it is closed
  kTruncate,  // created, or an existing file emptied
};

struct FileInfo {
  bool is_directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
  std::uint32_t mode = 0;  // permission bits as the host gives them
  bool is_regular = false;  // a regular file (not a directory, FIFO, device or socket)
};

// How a child ended.
struct ChildResult {
  bool started = false;  // false: no child ran (error, or a Ctrl-C came first)
  bool interrupted = false;  // a Ctrl-C was pending, so the child was not started
  int error = 0;  // errno of a start that failed
  int status = 0;  // the child's exit code, or 128 + the signal that ended it
  int signal = 0;  // the signal that ended the child; 0 when it exited
};

// How a child starts, besides its argument vector.
struct ChildSetup {
  std::string directory;  // its working directory; empty: this process's
  bool empty_environment = false;  // no environment at all instead of this process's
  bool quit_too = false;  // Ctrl-\ too is the child's while it runs, as Ctrl-C always is
};

// What ReadByte gives besides a byte.
inline constexpr int kInputEnded = -1;
inline constexpr int kNoInputYet = -2;

class Platform {
 public:
  virtual ~Platform() = default;

  // Disk.
  virtual IoError ReadFile(const std::string& path, std::string& out) = 0;
  // length bytes from offset (fewer at the end of the file).
  virtual IoError ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                            std::string& out) = 0;
  virtual IoError WriteFile(const std::string& path, std::string_view data, WriteMode mode) = 0;
  virtual IoError RemoveFile(const std::string& path) = 0;
  // Opens a file to be written in pieces: a handle >= 0, or -1 with exists telling whether the
  // name was taken already.
  virtual int OpenFile(const std::string& path, OpenMode mode, bool& exists) = 0;
  // Writes all of data to an open file.
  virtual IoError WriteOpenFile(int file, std::string_view data) = 0;
  // Closes an open file; an error means that data may be lost.
  virtual IoError CloseFile(int file) = 0;
  virtual bool Stat(const std::string& path, FileInfo& info) = 0;
  // Names of the entries of a directory ("" is the current directory), "." and ".." left out,
  // in byte order. False when the directory cannot be read.
  virtual bool ListDirectory(const std::string& dir, std::vector<std::string>& names) = 0;
  // mkdir with the permissions that the umask leaves; fails when the name exists.
  virtual IoError MakeDirectory(const std::string& path) = 0;
  // Renames a file, replacing a file that has the new name.
  virtual IoError RenameFile(const std::string& from, const std::string& to) = 0;
  // True when both paths name one existing file.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // The absolute path with its symbolic links, "." and ".." resolved; nothing when it does not
  // lead to something that exists.
  virtual std::optional<std::string> RealPath(const std::string& path) = 0;
  // The bytes free for an unprivileged user on the file system that holds the directory,
  // counted in 64 bits; nothing when they cannot be read.
  virtual std::optional<std::uint64_t> FreeSpace(const std::string& dir) = 0;
  virtual std::string CurrentDirectory() = 0;
  // The directory of the running program, without a trailing "/".
  virtual std::string ProgramDirectory() = 0;

  // Environment.
  virtual std::optional<std::string> GetEnv(const std::string& name) = 0;

  // Children: the program file started with the argument vector (the first element is the name
  // the child sees) and no shell, awaited to its end. While it runs, Ctrl-C is the child's: this
  // process ignores it and the child starts with the default action for it.
  virtual ChildResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                                 const ChildSetup& setup) = 0;

  // Keys. Raw input: standard input without line editing and echo, a byte at a time, Ctrl-C
  // still a signal; nothing changes when it is no terminal. The state found before the first
  // BeginRawInput is put back by EndRawInput, at the end of the process and by an ending signal
  // (signals.h), which then also writes leave_text to standard output.
  virtual void BeginRawInput(std::string_view leave_text) = 0;
  virtual void EndRawInput() = 0;
  virtual bool RawInputOn() = 0;
  // The next byte of standard input, waiting at most timeout_ms milliseconds (for ever when
  // negative): kNoInputYet when the time ran out, kInputEnded at the end of the input, on an
  // error or when a Ctrl-C cut the wait short.
  virtual int ReadByte(int timeout_ms) = 0;

  // Console: standard output and error output. Texts are written as given (no formatting).
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
  virtual void Flush() = 0;
};

// Line ends. Every file the programs write ends its lines with CR LF, and so does the console
// of the compiled-rule programs (unitbank and the generators); td_syntax, chainrun and the
// installer end their console lines with LF.
inline constexpr std::string_view kFileLineEnd = "\r\n";
inline constexpr std::string_view kRuleConsoleLineEnd = "\r\n";
inline constexpr std::string_view kToolConsoleLineEnd = "\n";

// The platform in use: the one installed, else the running machine's.
Platform& Current();
// Installs a platform (nullptr: the running machine's again) and gives the one installed
// before. The caller keeps ownership.
Platform* Install(Platform* platform);

// Installs a platform for the lifetime of this object, then puts back the one before.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& p) : before_(Install(&p)) {}
  ~ScopedPlatform() { Install(before_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* before_;
};

// The directories of a PATH value in order. An empty entry names the current directory (".")
// for a program search, and nothing for a file search.
enum class EmptyEntry { kCurrentDirectory, kLeftOut };
std::vector<std::string> PathEntries(std::string_view path, EmptyEntry empty);
// Where a settings or predefined-unit file without a directory part is looked up when it is not
// found under its name: the program's own directory, then each directory of PATH.
std::vector<std::string> SettingsDirectories(Platform& platform);
// The directory part of a path without its final "/" ("." when it has none, "/" at the root).
std::string DirectoryOf(const std::string& path);
// The directory and the name joined by one "/".
std::string JoinPath(const std::string& directory, const std::string& name);

// Letters compared as equal in either case (ASCII).
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// The entry of the directory whose name is the given one ignoring case: the name itself when it
// exists, else the first such entry in byte order; nothing when there is none.
std::optional<std::string> FindEntryIgnoringCase(Platform& platform, const std::string& dir,
                                                 const std::string& name);

}  // namespace platform
