// The installer: its pages and questions, the confirmation list, the free-space check, and the
// disk steps that create the directories, unpack the archives, rewrite WIN.INI and write the
// batch file that starts the chain.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/dos_host.h"
#include "install/keys.h"
#include "install/screen.h"

namespace install {

// Texts of the product that the installer's maker fills in.
inline constexpr std::string_view kSupportPhoneUsCanada = "000-000-0000";
inline constexpr std::string_view kSupportPhoneElsewhere = "+00-000-000-0000";
inline constexpr std::string_view kSensorExampleAuthor = "the author";

// A row of a question's table: its number from 1, its text and its file.
struct TableRow {
  int row;
  std::string_view text;
  std::string_view file;
};

// The displays, with the WIN.INI section file of each.
inline constexpr std::array<TableRow, 9> monitors = {{
    {1, "Hercules display", "win_td.mga"},
    {2, "CGA on a CGA display", "win_td.cga"},
    {3, "CGA on an EGA display", "win_td.cge"},
    {4, "EGA color display", "win_td.ega"},
    {5, "VGA color display", "win_td.vga"},
    {6, "VGA mono display", "win_td.vbw"},
    {7, "Viking 1 mono display", "win_td.vik"},
    {8, "Wyse 700/Amdek 1280 display", "win_td.700"},
    {9, "VGA 1024x768 color display", "win_td.124"},
}};

// The ini file of the chain for each display, by the row of the display table.
inline constexpr std::array<std::string_view, 9> kDisplayIniFiles = {
    "hercules.ini", "cga.ini",    "cga.ini",     "ega.ini",     "vga.ini",
    "vga.ini",      "viking.ini", "wyse700.ini", "vgahires.ini"};

// The Windows versions, with the PIF file of each.
inline constexpr std::array<TableRow, 3> windows = {{
    {1, "Windows Ver. 1.x", "kodrin.pif"},
    {2, "Windows Ver 2.03, 2.1 ", "kodrinn.pif"},
    {3, "Windows 386 ", "kodrin3.pif"},
}};

inline constexpr std::array<TableRow, 2> sensorexq = {{
    {1, "No Sensor Example", "y"},
    {2, "Install Sensor Example", "y"},
}};

// The answers of the six questions.
struct Answers {
  std::string tandol = "C:\\TANDOL";
  std::string windir = "C:\\WINDOWS";
  std::string winsavedir;  // empty: the old WIN.INI is kept as win.old in windir
  int winver = 0;  // row of `windows`, from 0
  int monnum = 0;  // row of `monitors`, from 0
  int sensorex = 0;  // 1: install the Sensor Example
};

// Thrown to end the installer with an exit status.
struct InstallEnd {
  int status;
};

class Installer {
 public:
  explicit Installer(DosHost& host);

  // The whole run; gives the exit status.
  int run();

  // The parts of the run, in their order.
  bool GetInfo();
  void CheckTargets();
  void CopyFiles();

  // Pages and questions.
  void DisplayIntro();
  void ShowFirstScreen();
  void GetDriveForTandol();
  void GetWinDirectory();
  void GetWinSaveDirectory();
  void GetWindowsVer();
  void GetMonitorType();
  void GetSensorex();
  int ConfirmChoices();
  bool EnoughDiskSpace();
  bool FoundFontFile();

  // Screen mechanics, menus and the line editor.
  void NewScreen();
  void putheader();
  void putstring(std::string_view text);
  void Beep();
  void RorivizText(std::string_view text);
  void RestoreRorivizText(std::string_view text);
  void RorivizMenuLine(int list, int item, int index);
  void RestoreMenuLine(int list, int item, int index);
  int GetChoice(int list, int first_row);
  int GetValidInput(int count, int list, int first_row);
  std::string GetString(const std::string& default_text, int row);

  // Directories.
  void mkdir2(const std::string& path);
  void chdir2(const std::string& drive);
  void makedirrecursively(std::string rest);

  // Disks, archives and the files written.
  void MakeDisk1();
  void MakeDisk2();
  void VerifyCorrectDisk(std::string_view disk, const std::string& marker);
  void ExtractFilesFromDisk(std::string_view archive, std::string_view subdirectory, int kind);
  void ShowStatus(std::string_view directory);
  void call_zip(const std::optional<std::string>& member);
  bool copy(const std::string& source, const std::string& destination);
  void copyPif();
  void copyWin();
  int UpdateRorivizBat();

  Answers answers;
  const Screen& screen() const { return screen_; }
  const std::string& current_directory() const { return cwd_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::string menu_text(int list, int item) const;
  void text_question(std::string_view text, int row, std::string_view shown, std::string& answer);
  int list_question(std::string_view text, int list, int first_row);
  void blank_field(int row);
  [[noreturn]] void drive_failure(std::string_view path);
  [[noreturn]] void errormsg(std::string_view component);
  void check_target(const std::string& path);
  void warn(const std::string& text);
  std::string read_line();

  DosHost& host_;
  Screen screen_;
  KeyReader keys_;
  std::string inputbuffer_;  // the text of the line editor
  std::string cwd_;  // the current directory, as a DOS path
  std::string zipname_;  // the archive that the extractor is given
  std::vector<std::string> warnings_;  // what went wrong without stopping the install
  bool checking_ = false;  // checking the answers: a failure is shown on a page of its own
};

}  // namespace install
