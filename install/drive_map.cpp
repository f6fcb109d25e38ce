/*
 * Cuts the drive list at semicolons and checks it entry by entry, stopping at the first bad one.
 * Roots taken before that entry stay in the map, so a caller must look at the error first.
 */
#include "install/drive_map.h"

namespace install {

DriveMap parse_drive_map(std::string_view text) {
  DriveMap map;
  while (!text.empty()) {
    std::size_t end = text.find(';');
    std::string_view entry = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (entry.empty()) continue;
    char letter = entry[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // The minimum of three characters guarantees that root[0] exists below; "A=" is refused here.
    if (entry.size() < 3 || letter < 'A' || letter > 'Z' || entry[1] != '=') {
      // Built by appending: GCC 12 reports a false -Wrestrict on "literal" + std::string.
      map.error = std::string("\"").append(entry).append("\" is not of the form LETTER=/directory");
      return map;
    }
    std::string_view root = entry.substr(2);
    if (root[0] != '/') {
      map.error = "the directory of drive " + std::string(1, letter) + ": is not an absolute path";
      return map;
    }
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    // emplace does not overwrite, so "A=/x;a=/y" fails at its second entry.
    if (!map.roots.emplace(letter, std::string(root)).second) {
      map.error = "drive " + std::string(1, letter) + ": is given twice";
      return map;
    }
  }
  if (map.roots.empty()) map.error = "it names no drive";
  return map;
}

}  // namespace install
