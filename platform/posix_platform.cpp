#include "platform/posix_platform.h"

#include <unistd.h>

#include <cstdint>

namespace platform {

IoError PosixPlatform::ReadFile(const std::string& path, std::string& out) {
  return ReadRange(path, 0, UINT64_MAX, out);
}

IoError PosixPlatform::ReadRange(const std::string& path, std::uint64_t offset,
                                 std::uint64_t length, std::string& out) {
  return posix::ErrorOf(posix::ReadRange(path, offset, length, out), path);
}

IoError PosixPlatform::WriteFile(const std::string& path, std::string_view data, WriteMode mode) {
  switch (mode) {
    case WriteMode::kReplace: return posix::ErrorOf(posix::ReplaceFile(path, data), path);
    case WriteMode::kExclusive: return posix::ErrorOf(posix::WriteNewFile(path, data), path);
    case WriteMode::kAppend: break;
  }
  return posix::ErrorOf(posix::AppendFile(path, data), path);
}

IoError PosixPlatform::RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? IoError::kNone : posix::ErrorOf(errno, path);
}

IoError PosixPlatform::MakeDirectory(const std::string& path) {
  return posix::ErrorOf(posix::MakeDirectory(path), path);
}

IoError PosixPlatform::RenameFile(const std::string& from, const std::string& to) {
  return posix::ErrorOf(posix::Rename(from, to), to);
}

bool PosixPlatform::Stat(const std::string& path, FileInfo& info) {
  return posix::Stat(path, info);
}

bool PosixPlatform::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  return posix::ListDirectory(dir, names);
}

std::string PosixPlatform::CurrentDirectory() {
  std::string dir = posix::CurrentDirectory();
  return dir.empty() ? "." : dir;
}

std::string PosixPlatform::ProgramDirectory() {
  std::string dir = posix::ProgramDirectory();
  return dir.empty() ? "." : dir;
}

std::optional<std::string> PosixPlatform::GetEnv(const std::string& name) {
  return posix::GetEnv(name);
}

}  // namespace platform
