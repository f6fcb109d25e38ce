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

struct FileInfo {
  bool is_directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
  std::uint32_t mode = 0;  // permission bits as the host gives them
  bool is_regular = false;  // a regular file (not a directory, FIFO, device or socket)
};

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
  virtual bool Stat(const std::string& path, FileInfo& info) = 0;
  // Names of the entries of a directory ("" is the current directory), "." and ".." left out,
  // in byte order. False when the directory cannot be read.
  virtual bool ListDirectory(const std::string& dir, std::vector<std::string>& names) = 0;
  virtual std::string CurrentDirectory() = 0;
  // The directory of the running program, without a trailing "/".
  virtual std::string ProgramDirectory() = 0;

  // Environment.
  virtual std::optional<std::string> GetEnv(const std::string& name) = 0;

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
// Installs a platform (nullptr: the running machine's again). The caller keeps ownership.
void Install(Platform* platform);

// Installs a platform for the lifetime of this object.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& p) { Install(&p); }
  ~ScopedPlatform() { Install(nullptr); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;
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

}  // namespace platform
