// The platform held in memory, for tests: files in a map, captured console output, a fixed
// environment. Paths are used as given; "dir/name" entries make up the directories.
#pragma once

#include <map>
#include <string>

#include "platform/platform.h"

namespace platform {

class MemoryPlatform : public Platform {
 public:
  std::map<std::string, std::string> files;  // path -> content
  std::map<std::string, std::string> env;
  std::string cwd = "/work";
  std::string program_dir = "/opt/bin";
  std::string out;  // everything written to the standard output
  std::string err;  // everything written to the error output

  IoError ReadFile(const std::string& path, std::string& data) override;
  IoError ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                    std::string& data) override;
  IoError WriteFile(const std::string& path, std::string_view data, WriteMode mode) override;
  IoError RemoveFile(const std::string& path) override;
  bool Stat(const std::string& path, FileInfo& info) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  std::string CurrentDirectory() override { return cwd; }
  std::string ProgramDirectory() override { return program_dir; }
  std::optional<std::string> GetEnv(const std::string& name) override;
  void Out(std::string_view text) override { out.append(text); }
  void Err(std::string_view text) override { err.append(text); }
  void Flush() override {}

  // Relative paths are taken against cwd.
  std::string Absolute(const std::string& path) const;
};

}  // namespace platform
