// The outside world of the compiled-rule programs: disk, environment and console, behind one
// small interface that tests replace (see MemoryHost in host_memory.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ul {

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
};

class Host {
 public:
  virtual ~Host() = default;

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

// The host in use; the real one unless a test installed another.
Host& CurrentHost();
// Installs a host (nullptr restores the real one). The caller keeps ownership.
void SetHost(Host* host);

// The host of the running machine.
class RealHost : public Host {
 public:
  IoError ReadFile(const std::string& path, std::string& out) override;
  IoError ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                    std::string& out) override;
  IoError WriteFile(const std::string& path, std::string_view data, WriteMode mode) override;
  IoError RemoveFile(const std::string& path) override;
  bool Stat(const std::string& path, FileInfo& info) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  std::string CurrentDirectory() override;
  std::string ProgramDirectory() override;
  std::optional<std::string> GetEnv(const std::string& name) override;
  void Out(std::string_view text) override;
  void Err(std::string_view text) override;
  void Flush() override;

 private:
  std::string out_buffer_;
};

}  // namespace ul
