// The installer's machine on a POSIX host: the drives of INSTALL_DRIVES, the terminal in raw
// mode with its state restored on every exit and on SIGINT, SIGTERM and SIGHUP, and the
// extractor started with an argument vector and an empty environment. All the host calls of the
// installer are in posix_host.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "install/dos_host.h"
#include "install/drive_map.h"

namespace install {

class PosixHost : public DosHost {
 public:
  // The host of the drive map; nothing, and the reason in error, when a drive's directory is
  // not one.
  static std::unique_ptr<PosixHost> create(const DriveMap& map, std::string& error);
  ~PosixHost() override;

  // Puts the terminal into raw mode without echo (when standard input is one) and installs the
  // signal handlers that put it back.
  void begin_terminal();
  // Puts the terminal back as it was.
  void end_terminal();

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
  void terminal_write(std::string_view bytes) override;
  int read_byte(int timeout_ms) override;

  // The host path of a DOS path: each component matched ignoring case against what exists;
  // nothing for a path without a mapped drive or one that leads out of its drive's root.
  std::optional<std::string> host_path(const std::string& path) const;

 private:
  explicit PosixHost(std::map<char, std::string> roots) : roots_(std::move(roots)) {}

  std::map<char, std::string> roots_;  // the real paths of the drives' directories
};

}  // namespace install
