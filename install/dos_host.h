// Everything the installer needs from the machine it runs on: DOS drives and the files on them,
// free space, the archive extractor of drive A, the terminal and its keys. The installer reaches
// the world only through this class, so that tests can put a machine of their own in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace install {

// How a run of the archive extractor ended.
struct ExtractResult {
  bool started = false;  // false: the program could not be started (error tells why)
  int error = 0;  // errno of a start that failed
  bool signalled = false;  // ended by a signal
  int status = 0;  // exit code, or the number of the signal
};

// What read_byte gives besides a byte: the platform's values.
inline constexpr int kEndOfInput = platform::kInputEnded;
inline constexpr int kNoByteYet = platform::kNoInputYet;

class DosHost {
 public:
  virtual ~DosHost() = default;

  // Paths are absolute DOS paths: a drive letter, ":", then components separated by "\" or "/".
  // Names match ignoring letter case; ".." stops at the root of the drive.

  virtual bool drive_exists(char letter) = 0;
  // Free bytes on the drive; nothing when they cannot be read.
  virtual std::optional<std::uint64_t> free_bytes(char letter) = 0;

  // False when the path cannot be used: its drive is not mapped, or it leads out of the drive's
  // root through a symbolic link.
  virtual bool path_allowed(const std::string& path) = 0;
  virtual bool is_directory(const std::string& path) = 0;
  // True when something other than a directory lies at the path.
  virtual bool is_file(const std::string& path) = 0;
  virtual bool make_directory(const std::string& path) = 0;
  // The whole file; nothing when it cannot be read.
  virtual std::optional<std::string> read_file(const std::string& path) = 0;
  // Writes the file whole under a temporary name beside it and then renames it over the old one,
  // so that a failure leaves the old file as it was. False on any failure.
  virtual bool replace_file(const std::string& path, std::string_view contents) = 0;
  virtual bool remove_file(const std::string& path) = 0;
  // Renames a file, replacing a file that has the new name.
  virtual bool rename_file(const std::string& from, const std::string& to) = 0;
  // True when both paths name one existing file.
  virtual bool same_file(const std::string& a, const std::string& b) = 0;

  // Runs "pkunzip -d ARCHIVE [MEMBER]" in the directory: the extractor PKUNZIP.COM or
  // PKUNZIP.EXE of drive A's root, with no shell and an empty environment. The terminal is
  // the extractor's while it runs, Ctrl-C included.
  virtual ExtractResult run_extractor(const std::string& directory, const std::string& archive,
                                      const std::optional<std::string>& member) = 0;

  // Bytes for the terminal, written at once.
  virtual void terminal_write(std::string_view bytes) = 0;
  // The next byte typed, read raw and without echo; waits at most timeout_ms milliseconds
  // (for ever when negative). kEndOfInput at the end of the input, kNoByteYet when the time
  // ran out.
  virtual int read_byte(int timeout_ms) = 0;
};

}  // namespace install
