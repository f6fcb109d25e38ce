// The drives of the installer: each DOS drive letter is a directory of the host, given in the
// environment as INSTALL_DRIVES="A=/some/dir;C=/other/dir". A letter that is not mapped is a
// drive that does not exist.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace install {

struct DriveMap {
  std::map<char, std::string> roots;  // upper-case letter to an absolute host directory
  std::string error;  // why the text is not a drive map; empty when it is one
};

// Reads the text of INSTALL_DRIVES: entries "LETTER=/absolute/dir" separated by ";", empty
// entries ignored. Letters are taken in either case; each may be given once.
DriveMap parse_drive_map(std::string_view text);

}  // namespace install
