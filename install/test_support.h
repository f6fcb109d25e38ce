// What the installer's tests share: a machine in memory with the two product disks in drive A,
// an extractor that unpacks the disks' archives there, and a run of the installer that keeps the
// screen as it was at every key the installer waited for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "install/dos_path.h"
#include "install/installer.h"
#include "install/memory_host.h"

namespace install_test {

using install::MemoryHost;

inline constexpr char kEnter[] = "\r";
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kDown[] = "\x1b[B";
inline constexpr char kLeft[] = "\x1b[D";
// The keys that take every default: a key for the introduction, Enter on the six questions and
// Enter on "NO CHANGE".
inline constexpr char kAllDefaults[] = "x\r\r\r\r\r\r\r";

// An archive in memory: one member a line, its name, a tab and its text, in which "|" stands
// for a CR LF line end.
inline std::string archive(const std::map<std::string, std::string>& members) {
  std::string text;
  for (const auto& [name, contents] : members) text += name + "\t" + contents + "\n";
  return text;
}

// Unpacks the archive given (all members, or the one named) into the directory. Like the real
// extractor it fails with status 9 when the archive is missing or lacks the member.
inline install::ExtractResult unpack(MemoryHost& host, const std::string& directory,
                                     const std::string& archive_path,
                                     const std::optional<std::string>& member) {
  std::optional<std::string> text = host.file(archive_path);
  if (!text) return {true, 0, false, 9};
  bool found = false;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    std::string line = text->substr(at, end - at);
    at = end + 1;
    std::size_t tab = line.find('\t');
    std::string name = line.substr(0, tab), contents = line.substr(tab + 1);
    if (member && !install::equal_ignoring_case(*member, name)) continue;
    found = true;
    std::string unpacked;
    for (char c : contents) unpacked += c == '|' ? std::string("\r\n") : std::string(1, c);
    host.replace_file(install::join_dos(directory, name), unpacked);
  }
  return {true, 0, false, member && !found ? 11 : 0};
}

// The product disks: both markers, and every archive with small members, among them a batch
// file template with its marker line and one section file per display.
inline void add_product_disks(MemoryHost& host) {
  host.add_drive('A');
  host.add_drive('C');
  host.add_file("A:\\TANDOL.1", "");
  host.add_file("A:\\TANDOL.2", "");
  host.add_file("A:\\pif.zip", archive({{"kodrin.pif", "pif 1"},
                                        {"kodrinn.pif", "pif 2"},
                                        {"kodrin3.pif", "pif 3"},
                                        {"chainrun.pif", "chainrun"},
                                        {"td_proj.pif", "td_proj"}}));
  std::map<std::string, std::string> sections;
  for (const install::TableRow& row : install::monitors)
    sections[std::string(row.file)] = "font=" + std::string(row.file.substr(7));
  host.add_file("A:\\win_td.zip", archive(sections));
  for (const char* name : {"td-help", "sample", "sensorex", "td-cntx", "commands", "exe"})
    host.add_file(std::string("A:\\") + name + ".zip",
                  archive({{std::string(name) + ".txt", name}}));
  host.add_file("A:\\rev1.zip",
                archive({{"roriviz.bat", "@echo off|replace-line|rem end|"}, {"vga.ini", "ini"}}));
  host.extractor = unpack;
}

struct InstallRun {
  int status = 0;
  // The screen, rows 1 to 25, each time the installer began to wait for a key.
  std::vector<std::vector<std::string>> screens;
  std::vector<std::string> last;  // the screen at the end
  install::Answers answers;
  int bells = 0;
};

inline std::vector<std::string> rows_of(const install::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= install::Screen::kRows; ++row) rows.push_back(screen.row_text(row));
  return rows;
}

// Runs the installer on the machine with the keys typed.
inline InstallRun run_install(MemoryHost& host, std::string_view keys) {
  InstallRun run;
  host.type(keys);
  install::Installer installer(host);
  host.before_read = [&] { run.screens.push_back(rows_of(installer.screen())); };
  run.status = installer.run();
  host.before_read = nullptr;
  run.last = rows_of(installer.screen());
  run.answers = installer.answers;
  run.bells = installer.screen().bells();
  return run;
}

}  // namespace install_test
