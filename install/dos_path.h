// DOS paths as the installer's answers hold them ("C:\TANDOL", "c:tandol", "D:/sensorex").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// A path taken apart: its drive letter (upper case) and its components from the drive's root,
// with "." dropped and ".." going one up (never above the root).
struct DosPath {
  char letter = 0;
  std::vector<std::string> components;
};

inline bool is_separator(char c) { return c == '\\' || c == '/'; }

// The characters up to and including the first ":"; empty when the path holds none.
std::string drive_text(std::string_view path);

// The drive letter of a path whose drive text is one letter and ":", in upper case; 0 otherwise.
char drive_letter(std::string_view path);

// Nothing when the path has no drive letter of its own.
std::optional<DosPath> parse_dos_path(std::string_view path);

// The path without one trailing separator, unless that separator follows the drive text
// directly ("C:\" stays).
std::string without_trailing_separator(std::string_view path);

std::string upper_ascii(std::string_view text);
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace install

namespace install {

// The directory and a name below it ("C:\TANDOL" and "td-help"), with one separator between
// them also when the directory is a drive's root ("C:\").
std::string join_dos(std::string_view directory, std::string_view name);

}  // namespace install
