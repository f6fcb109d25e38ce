// The platform of the running machine.
#pragma once

#include <map>
#include <memory>

#include "platform/platform.h"
#include "platform/posix.h"
#include "platform/signals.h"

namespace platform {

// Forwards the platform interface to the posix functions and adds two pieces of state of its own:
// the console buffer and the registrations of newly created open files. Destroying the object
// unregisters files still open, without closing or deleting them, and then flushes the console,
// since members go in reverse order.
class PosixPlatform : public Platform {
 public:
  IoError ReadFile(const std::string& path, std::string& out) override;
  IoError ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                    std::string& out) override;
  IoError WriteFile(const std::string& path, std::string_view data, WriteMode mode) override;
  IoError RemoveFile(const std::string& path) override;
  int OpenFile(const std::string& path, OpenMode mode, bool& exists) override;
  IoError WriteOpenFile(int file, std::string_view data) override;
  // Every handle from OpenFile needs this call: it ends the registration as well as closing the
  // descriptor.
  IoError CloseFile(int file) override;
  bool Stat(const std::string& path, FileInfo& info) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  IoError MakeDirectory(const std::string& path) override;
  IoError RenameFile(const std::string& from, const std::string& to) override;
  bool SameFile(const std::string& a, const std::string& b) override {
    return posix::SameFile(a, b);
  }
  std::optional<std::string> RealPath(const std::string& path) override {
    return posix::RealPath(path);
  }
  std::optional<std::uint64_t> FreeSpace(const std::string& dir) override {
    return posix::FreeSpace(dir);
  }
  std::string CurrentDirectory() override;
  std::string ProgramDirectory() override;
  std::optional<std::string> GetEnv(const std::string& name) override;
  ChildResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const ChildSetup& setup) override {
    return posix::RunProgram(path, arguments, setup);
  }
  // Raw input is state of the whole process, not of this object: two platforms would share one
  // terminal state and one leave text.
  void BeginRawInput(std::string_view leave_text) override { posix::BeginRawInput(leave_text); }
  void EndRawInput() override { posix::EndRawInput(); }
  bool RawInputOn() override { return posix::RawInputOn(); }
  int ReadByte(int timeout_ms) override { return posix::ReadByte(timeout_ms); }
  void Out(std::string_view text) override { console_.Out(text); }
  void Err(std::string_view text) override { console_.Err(text); }
  void Flush() override { console_.Flush(); }

 private:
  // The limit is 65536. An ending signal that leaves through _exit runs no destructor, so text
  // still buffered then is not written.
  posix::Console console_{1 << 16};
  // Held by pointer because a PartialFile can be neither copied nor moved; erasing an entry
  // unregisters its path.
  std::map<int, std::unique_ptr<PartialFile>> partial_;  // new open files, by handle
};

}  // namespace platform
