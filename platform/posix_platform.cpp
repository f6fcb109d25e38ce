/*
 * Carries out the file operations of the platform interface by handing each to a posix call and
 * turning its errno into an IoError. An open file is a plain descriptor that goes through
 * OpenFile, WriteOpenFile and CloseFile. One created exclusively is also registered in partial_,
 * so an ending signal removes it until CloseFile takes the entry out.
 */
#include "platform/posix_platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

IoError PosixPlatform::ReadFile(const std::string& path, std::string& out) {
  // The length is the largest possible, so the end of the file is what stops the read.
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
    // Append leaves the switch for the return below, so every path through the function returns a
    // value.
    case WriteMode::kAppend: break;
  }
  return posix::ErrorOf(posix::AppendFile(path, data), path);
}

IoError PosixPlatform::RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? IoError::kNone : posix::ErrorOf(errno, path);
}

int PosixPlatform::OpenFile(const std::string& path, OpenMode mode, bool& exists) {
  exists = false;
  // A truncated file is not registered: an ending signal leaves it in place, and exists stays
  // false.
  if (mode == OpenMode::kTruncate) return posix::CreateOrTruncate(path);
  // A signal between creation and registration would leave the new file behind. PartialFile holds
  // the signals again inside; its release restores the mask it found, so they stay blocked until
  // this function returns.
  SignalsHeld held;  // created and registered as one step
  int fd = posix::CreateExclusive(path);
  // errno counts only after a failure, and is read before another call can change it.
  exists = fd < 0 && errno == EEXIST;
  if (fd >= 0) partial_[fd] = std::make_unique<PartialFile>(path);
  return fd;
}

IoError PosixPlatform::WriteOpenFile(int file, std::string_view data) {
  const int error = posix::WriteAll(file, data);
  return error == 0 ? IoError::kNone : posix::ErrorOf(error, "");
}

IoError PosixPlatform::CloseFile(int file) {
  // Unregisters the file; for a handle from kTruncate there is no entry and nothing happens.
  partial_.erase(file);
  // On Linux the descriptor is gone even after EINTR, so the close counts as done and is not
  // repeated.
  return ::close(file) == 0 || errno == EINTR ? IoError::kNone : posix::ErrorOf(errno, "");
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
  // An unknown directory becomes ".", so callers never get an empty path.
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
