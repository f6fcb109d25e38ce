// The platform of the running machine.
#pragma once

#include "platform/platform.h"
#include "platform/posix.h"

namespace platform {

class PosixPlatform : public Platform {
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
  void Out(std::string_view text) override { console_.Out(text); }
  void Err(std::string_view text) override { console_.Err(text); }
  void Flush() override { console_.Flush(); }

 private:
  posix::Console console_{1 << 16};
};

}  // namespace platform
