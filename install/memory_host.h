// A machine held in memory, for tests: drives with their files and directories, keys typed in
// advance, a terminal that keeps what it was sent, and an extractor given by the test.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "install/dos_host.h"

namespace install {

class MemoryHost : public DosHost {
 public:
  // Adds a drive, with its root directory and the free bytes it reports (none: unreadable).
  void add_drive(char letter, std::optional<std::uint64_t> free = 100000000);
  // Adds a file, and the directories above it.
  void add_file(const std::string& path, std::string contents);
  void add_directory(const std::string& path);
  // What a file holds; nothing when there is no such file.
  std::optional<std::string> file(const std::string& path) const;
  // Every file, by its path in upper case.
  const std::map<std::string, std::string>& files() const { return files_; }
  // Writes to the file fail.
  void fail_writes_to(const std::string& path) { failing_.insert(key(path)); }
  // Bytes typed; after them the input ends.
  void type(std::string_view bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

  // The extractor, called as run_extractor is; none: the program cannot be started.
  std::function<ExtractResult(MemoryHost&, const std::string& directory, const std::string& archive,
                              const std::optional<std::string>& member)>
      extractor;
  // Called before each byte is read, so that a test can look at the screen then.
  std::function<void()> before_read;
  std::string terminal;  // every byte sent to the terminal

  bool drive_exists(char letter) override;
  std::optional<std::uint64_t> free_bytes(char letter) override;
  bool path_allowed(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  bool is_file(const std::string& path) override;
  bool make_directory(const std::string& path) override;
  std::optional<std::string> read_file(const std::string& path) override;
  bool replace_file(const std::string& path, std::string_view contents) override;
  bool remove_file(const std::string& path) override;
  bool rename_file(const std::string& from, const std::string& to) override;
  bool same_file(const std::string& a, const std::string& b) override;
  ExtractResult run_extractor(const std::string& directory, const std::string& archive,
                              const std::optional<std::string>& member) override;
  void terminal_write(std::string_view bytes) override { terminal.append(bytes); }
  int read_byte(int timeout_ms) override;

  // The path in the form the host keeps it ("C:\TANDOL\SAMPLE"); empty for a path without a
  // drive letter.
  static std::string key(const std::string& path);

 private:
  bool parent_exists(const std::string& k) const;

  std::map<char, std::optional<std::uint64_t>> drives_;
  std::set<std::string> directories_;
  std::map<std::string, std::string> files_;
  std::set<std::string> failing_;
  std::deque<char> input_;
};

}  // namespace install
