/*
 * Turns DOS text into lines and back, and edits such lines in between. An ini file's product
 * section can be dropped and a new one built to follow the kept lines, and a placeholder line can
 * be swapped for a driver line. The functions work on copies in memory and leave reading and
 * writing files to their callers.
 */
#include "install/install_files.h"

#include "install/dos_path.h"

namespace install {

std::vector<std::string> dos_lines(std::string_view text) {
  std::size_t end_of_file = text.find('\x1A');
  if (end_of_file != std::string_view::npos) text = text.substr(0, end_of_file);
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A carriage return goes only when a line feed follows it: "a\r\nb\r" gives "a" and "b\r".
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos)
      line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string dos_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> without_product_section(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  bool in_section = false;
  for (const std::string& line : lines) {
    // The header must match exactly, letter case included. It is tested before the "[" rule, so a
    // second such header keeps the section open instead of ending it.
    if (line == "[Tandol]") {
      in_section = true;
    } else if (in_section && line.starts_with('[')) {
      in_section = false;
    }
    if (!in_section) kept.push_back(line);
  }
  return kept;
}

std::vector<std::string> product_section(const std::string& tandol,
                                         const std::vector<std::string>& section_file) {
  // The empty first string sets the section off from the lines before it.
  std::vector<std::string> lines = {"", "[Tandol]", "contextdir=" + join_dos(tandol, "td-cntx"),
                                    "helpdir=" + join_dos(tandol, "td-help"),
                                    "commanddir=" + join_dos(tandol, "commands")};
  lines.insert(lines.end(), section_file.begin(), section_file.end());
  return lines;
}

std::string PrintChainrunEtc(const std::string& tandol, const std::string& ini_file) {
  return "chainrun -i=" + join_dos(tandol, "roriviz\\" + ini_file) + " %1 %2 %3 %4 %5 %6 %7";
}

std::vector<std::string> with_driver_line(const std::vector<std::string>& lines,
                                          const std::string& driver_line) {
  std::vector<std::string> result = lines;
  for (std::string& line : result)
    if (line == "replace-line") line = driver_line;
  return result;
}

}  // namespace install
