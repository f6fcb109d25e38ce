/*
 * Takes DOS paths apart and joins them purely as text, without looking at a disk. The text up to
 * the first colon decides the drive, and only a valid letter there lets the rest be split into
 * components. Upper-casing changes ASCII letters only.
 */
#include "install/dos_path.h"

#include "platform/platform.h"

namespace install {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string drive_text(std::string_view path) {
  std::size_t colon = path.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon + 1));
}

char drive_letter(std::string_view path) {
  std::string drive = drive_text(path);
  // A letter and its colon make two characters, so "AB:\X" and ":X" give 0.
  if (drive.size() != 2) return 0;
  char letter = upper(drive[0]);
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::optional<DosPath> parse_dos_path(std::string_view path) {
  DosPath result;
  result.letter = drive_letter(path);
  if (result.letter == 0) return std::nullopt;
  // A nonzero letter proves that the drive text fills exactly two characters; "c:tandol" and
  // "C:\tandol" therefore give the same components.
  std::string_view rest = path.substr(2);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!result.components.empty()) result.components.pop_back();
      continue;
    }
    result.components.emplace_back(component);
  }
  return result;
}

std::string without_trailing_separator(std::string_view path) {
  std::size_t drive = drive_text(path).size();
  // For "C:\" the size 3 is not above 2 + 1, so it stays; "C:\A\" becomes "C:\A".
  if (path.size() > drive + 1 && is_separator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::string upper_ascii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upper(c);
  return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return platform::EqualIgnoringCase(a, b);
}

}  // namespace install

namespace install {

std::string join_dos(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // An empty directory also gets the backslash, which then leads the result.
  if (path.empty() || !is_separator(path.back())) path += '\\';
  path += name;
  return path;
}

}  // namespace install
