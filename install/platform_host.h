// The installer's machine on the platform seam: the DOS drives of a drive map, each a directory
// of the platform, with DOS paths matched ignoring case and kept inside their drive, and the
// extractor, the terminal and its keys taken from the platform. The real installer has it on
// the running machine (posix_host.h), its tests on the platform's stand-in (memory_host.h).
#pragma once

#include <map>
#include <string>

#include "install/dos_host.h"
#include "install/drive_map.h"
#include "platform/platform.h"

namespace install {

class PlatformHost : public DosHost {
 public:
  explicit PlatformHost(platform::Platform& platform) : platform_(platform) {}
  ~PlatformHost() override;

  // Maps every drive of the map; false, and the reason in error, when a drive's directory is
  // not one.
  bool map_drives(const DriveMap& map, std::string& error);

  // Puts the terminal into raw mode without echo (when standard input is one).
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
  // The DOS path of a host path inside a drive ("C:\TANDOL"); nothing for one outside them.
  std::optional<std::string> dos_path(const std::string& host) const;

 protected:
  platform::Platform& platform_;

 private:
  std::map<char, std::string> roots_;  // the real paths of the drives' directories
};

}  // namespace install
