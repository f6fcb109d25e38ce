// The platform held in memory, for tests: files in a map, captured console output, a fixed
// environment, programs given as functions, standard input given in advance. Paths are used as
// given; "dir/name" entries make up the directories, besides those listed as directories.
// Symbolic links are listed in links; writes to open files and their closes can be made to fail.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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
  std::set<std::string> directories;  // directories besides those that hold a file
  std::set<std::string> unwritable;  // files that the user may not write: writes are refused
  // Symbolic links: absolute path -> the path it names (relative ones taken against cwd).
  std::map<std::string, std::string> links;
  int writes_before_failure = -1;  // writes to open files that succeed before all others fail
  bool fail_close = false;  // closing an open file reports an error
  // Called with each text written to the standard output, after it is taken.
  std::function<void(std::string_view)> on_out;
  // Free bytes by directory: a directory has those of the nearest one at or above it, and none
  // (they cannot be read) when no such directory is listed.
  std::map<std::string, std::uint64_t> free_space;
  // Programs: regular files whose run is the function, given the arguments and the setup.
  using Program =
      std::function<ChildResult(const std::vector<std::string>& arguments, const ChildSetup&)>;
  std::map<std::string, Program> programs;
  std::string input;  // what standard input still holds; it ends after that
  // Called before a read without a time limit takes a byte: when the program waits for a key.
  std::function<void()> before_read;
  bool raw_input = false;

  IoError ReadFile(const std::string& path, std::string& data) override;
  IoError ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                    std::string& data) override;
  IoError WriteFile(const std::string& path, std::string_view data, WriteMode mode) override;
  IoError RemoveFile(const std::string& path) override;
  int OpenFile(const std::string& path, OpenMode mode, bool& exists) override;
  IoError WriteOpenFile(int file, std::string_view data) override;
  IoError CloseFile(int file) override;
  bool Stat(const std::string& path, FileInfo& info) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  IoError MakeDirectory(const std::string& path) override;
  IoError RenameFile(const std::string& from, const std::string& to) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::optional<std::string> RealPath(const std::string& path) override;
  std::optional<std::uint64_t> FreeSpace(const std::string& dir) override;
  std::string CurrentDirectory() override { return cwd; }
  std::string ProgramDirectory() override { return program_dir; }
  std::optional<std::string> GetEnv(const std::string& name) override;
  ChildResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const ChildSetup& setup) override;
  void BeginRawInput(std::string_view) override { raw_input = true; }
  void EndRawInput() override { raw_input = false; }
  bool RawInputOn() override { return raw_input; }
  int ReadByte(int timeout_ms) override;
  void Out(std::string_view text) override {
    out.append(text);
    if (on_out) on_out(text);
  }
  void Err(std::string_view text) override { err.append(text); }
  void Flush() override {}

  // Relative paths are taken against cwd.
  std::string Absolute(const std::string& path) const;
  // The absolute path with "." and ".." resolved and without repeated or final "/".
  std::string Normal(const std::string& path) const;
  // The absolute path, or the one that a symbolic link there names.
  std::string Resolved(const std::string& path) const;

 private:
  std::string* OpenPath(int file);  // nullptr when the handle is not open
  std::vector<std::string> open_;  // the path of each open file by handle; empty once closed
};

}  // namespace platform
