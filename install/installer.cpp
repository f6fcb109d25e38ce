/*
 * Asks six questions, checks the answers and then installs from two disks, reaching screen, keys
 * and files through one DosHost. The answers collect in `answers`, which the confirmation list
 * shows and lets the user change until item 1 is chosen. CheckTargets walks the target directories
 * before CopyFiles changes anything, so run must keep that order. The disk steps share two fields:
 * mkdir2 leaves its directory in cwd_, the callers set zipname_, and call_zip hands both to the
 * extractor. A failure that must stop the install is thrown as InstallEnd and becomes run's exit
 * status.
 */
#include "install/installer.h"

#include <cstring>

#include "install/dos_path.h"
#include "install/install_files.h"

namespace install {

namespace {

constexpr int kFieldColumn = 27;
constexpr int kFieldWidth = 60;
constexpr std::size_t kFieldCapacity = 63;
// In bytes. The comparison is strict, so a drive with exactly 1600000 free bytes is refused.
constexpr std::uint64_t kSpaceNeeded = 1600000;
// An archive of this kind goes to drive D: instead of below the Tandol directory.
constexpr int kSensorKind = 8;

// The menu lists by number and their item counts.
constexpr int kWindowsList = 5, kMonitorsList = 6, kSensorList = 7, kConfirmList = 8;

// The menu bar wraps at this count. The confirmation list has No Change and the six answers; an
// eighth item would collide with the 8 by which GetInfo asks every question.
int item_count(int list) {
  switch (list) {
    case kWindowsList: return static_cast<int>(windows.size());
    case kMonitorsList: return static_cast<int>(monitors.size());
    case kSensorList: return static_cast<int>(sensorexq.size());
    case kConfirmList: return 7;
    default: return 0;
  }
}

// One numbered line per table row: "%2d. %s" or "%2d) %s".
template <std::size_t N>
std::string numbered_rows(const std::array<TableRow, N>& table, char mark) {
  // The prefix is four characters wide for numbers of one or two digits, so the texts line up and
  // GetValidInput can rewrite each of them at one fixed column.
  std::string text;
  for (const TableRow& row : table) {
    if (row.row < 10) text += ' ';
    text += std::to_string(row.row);
    text += mark;
    text += ' ';
    text += row.text;
    text += '\n';
  }
  return text;
}

std::string sensor_label() {
  return "(Sensor Example by " + std::string(kSensorExampleAuthor) + ")";
}

// The directory of the backup of WIN.INI was given: not empty and not beginning with a blank.
bool save_directory_given(const std::string& winsavedir) {
  return !winsavedir.empty() && winsavedir[0] != ' ';
}

}  // namespace

Installer::Installer(DosHost& host) : host_(host), screen_(host), keys_(host) {}

// GetInfo gives false only for too little space; an unusable drive arrives as InstallEnd. A
// refusal, a thrown status and ended input all go on to screen_.end() before the status is
// returned.
int Installer::run() {
  screen_.begin();
  int status = 0;
  try {
    if (GetInfo()) {
      CheckTargets();
      CopyFiles();
    } else {
      NewScreen();
      putstring("\nNot enough disk space to load Tandol files\n");
      status = 1;
    }
  } catch (const InstallEnd& end) { status = end.status; } catch (const InputEnded&) {
    // The input can end while a field or menu line is highlighted, so the normal colours are set
    // before the message.
    RestoreRorivizText("");
    putstring("\nThe input ended before the installation was complete.\n");
    status = 1;
  }
  screen_.end();
  return status;
}

// ---- The run and its questions ----

bool Installer::GetInfo() {
  DisplayIntro();
  // 8 is no item of the confirmation list; it makes the first pass ask all six questions. Later
  // passes repeat only the chosen one: item 6 runs GetMonitorType and then shows the list again.
  int choice = 8;
  for (;;) {
    if (choice == 2 || choice == 8) GetDriveForTandol();
    if (choice == 3 || choice == 8) GetWinDirectory();
    if (choice == 4 || choice == 8) GetWinSaveDirectory();
    if (choice == 5 || choice == 8) GetWindowsVer();
    if (choice == 6 || choice == 8) GetMonitorType();
    if (choice == 7 || choice == 8) GetSensorex();
    choice = ConfirmChoices();
    if (choice == 1) break;
  }
  return EnoughDiskSpace();
}

void Installer::DisplayIntro() {
  NewScreen();
  ShowFirstScreen();
  putstring("\nPress ctrl+c to abort, or any other key to continue");
  keys_.next();
}

void Installer::ShowFirstScreen() {
  putstring(
      "This is Tandol 1.7, which has important differences from Tandol 1.6.\n"
      "The menu files in the td-cntx subdirectories are different.  You may\n"
      "want to keep the last version.  To install Tandol properly, you should\n"
      "know the following about your system:\n"
      "\n"
      "      * where you want the new version of Tandol placed\n"
      "      * which directory on your hard disk holds Microsoft Windows\n"
      "      * whether and where there is an older version of Tandol\n"
      "      * what version of Microsoft Windows you are running\n"
      "      * what kind of display monitor resolution you have\n"
      "\n"
      "To ascertain correct operation of Tandol, you must complete the\n"
      "installation program.  If you can use assistance please call us at\n");
  putstring(std::string(kSupportPhoneUsCanada) + " (US, Canada) or " +
            std::string(kSupportPhoneElsewhere) + " (elsewhere). You may\n");
  putstring(
      "abort Install at any time by pressing CONTROL+C; however, please be\n"
      "aware that if you abort Install before it is complete, you may have\n"
      "to double check if you were saving win.ini files from a previous\n"
      "version and run Install again possibly with different answers to its\n"
      "old-version win.ini-saving question.\n");
}

// `shown` is only painted in the field. The editor starts from `answer`, so pressing ENTER at once
// gives back `answer`, whatever the field shows.
void Installer::text_question(std::string_view text, int row, std::string_view shown,
                              std::string& answer) {
  NewScreen();
  putstring(text);
  screen_.set_position(row, 20);
  putstring("PATH: ");
  screen_.set_position(row, kFieldColumn);
  RorivizText(shown);
  RestoreRorivizText("");
  screen_.set_position(row, kFieldColumn);
  // One trailing separator is dropped, so that no directory below it gets an empty component.
  answer = without_trailing_separator(GetString(answer, row));
}

void Installer::GetDriveForTandol() {
  text_question(
      "Tandol will have a tree of subdirectories containing its executable\n"
      "files at the top, and subdirectories for menus and rules (td-cntx and\n"
      "subdirectories), help, reverse and samples.  If you are installing\n"
      "into the same directory which previously contained Tandol files you will\n"
      "be asked one file-at-a-time before any old files are overwritten.  (The\n"
      "install disk contains a utility to obliterate old Tandol files, to run\n"
      "it, run \"a:wipeold your-tandol-directory-name\" first).\n"
      "\n"
      "Enter full pathname for top-level Tandol directory.\n"
      "\n",
      16, answers.tandol, answers.tandol);
}

void Installer::GetWinDirectory() {
  text_question(
      "The Microsoft Windows directory contains a file, called win.ini, which\n"
      "has initialization parameters for Tandol, and a subdirectory called pif\n"
      "which contains pif files for Tandol's non-windows mode programs.  Install\n"
      "will find the win.ini file in that directory and insert (or replace) a\n"
      "section called [Tandol] with parameters for this version.\n"
      "\n"
      "Enter the full path of the Microsoft Windows directory.",
      14, answers.windir, answers.windir);
}

void Installer::GetWinSaveDirectory() {
  text_question(
      "If you are upgrading from a previous Tandol version you may want to save\n"
      "the old win.ini (from the Windows directory) in the directory where you\n"
      "installed that last version of Tandol.  Please, please, do not do\n"
      "this if you are repeating installation of the new version (because you\n"
      "would clobber the saved win.ini).  If you don't answer this question\n"
      "the old win.ini will be saved in the Microsoft Windows directory under\n"
      "the filename win.old.  If you did elect to have the old win.ini saved\n"
      "then to run the old version first change to that directory where you\n"
      "had saved the old win.ini before starting up windows.\n"
      "\n"
      "Leave blank or specify directory where win.ini is to be saved:\n",
      17, "        ", answers.winsavedir);
}

// Menu items count from 1 and table rows from 0. Item 5 of the display list becomes row 4, where
// monitors holds win_td.vga and kDisplayIniFiles holds vga.ini.
int Installer::list_question(std::string_view text, int list, int first_row) {
  NewScreen();
  putstring(text);
  return GetChoice(list, first_row) - 1;
}

// The menu's first row depends on the length of the text above it. In each list it is the number
// of lines before item 1 plus 4: eight lines here, so row 12. A line added to the text must raise
// that number too.
void Installer::GetWindowsVer() {
  answers.winver = list_question(
      "The specific version of Microsoft Windows which you have affects the\n"
      "choice of initialization parameters and pif files.  Please be aware\n"
      "that Microsoft Windows versions earlier than 2.03 may not support many\n"
      "of the underlying system capabilities required by the current version\n"
      "of Tandol.\n"
      "\n"
      "Specify your current Microsoft Windows version.\n"
      "\n" +
          numbered_rows(windows, '.'),
      kWindowsList, 12);
}

void Installer::GetSensorex() {
  answers.sensorex =
      list_question("The Sensor Example shows use of " + std::string(kSensorExampleAuthor) +
                        "'s object-oriented requirements\n"
                        "analysis and design approach.  If you wish it can be added but it will\n"
                        "be put into D:\\SENSOREX on the D: drive.\n"
                        "\n"
                        "\n"
                        "Specify if you want the sensor example extracted.\n"
                        "\n" +
                        numbered_rows(sensorexq, '.'),
                    kSensorList, 11);
}

// The answer is the row in both monitors and kDisplayIniFiles, so the two must keep the same
// order. The nine items fill rows 9 to 17, above the key help at row 22.
void Installer::GetMonitorType() {
  answers.monnum = list_question(
      "Tandol's installation parameters need to know your screen dimensions in\n"
      "order to select correct fonts and know whether to use color for the pens\n"
      "brushes, and fonts.  Select a monitor type which is close to your actual\n"
      "monitor from the following list.\n"
      "\n" +
          numbered_rows(monitors, ')'),
      kMonitorsList, 9);
}

// The item numbers are the ones GetInfo tests, and the labels follow the same order from item 2
// on. Changing the order here means changing GetInfo and menu_text as well.
int Installer::ConfirmChoices() {
  NewScreen();
  putstring("\nSelect Item to change, or NO CHANGE to continue\n\n\n\n");
  putstring(" 1. No Change\n");
  const std::string labels[] = {"(Directory for this version of Tandol)",
                                "(Microsoft Windows directory)",
                                "(Old Tandol directory if saving win.ini)",
                                "(Windows Version)",
                                "(Display type)",
                                sensor_label()};
  for (int item = 2; item <= 7; ++item) {
    putstring(std::string(" ")
                  .append(std::to_string(item))
                  .append(". ")
                  .append(menu_text(kConfirmList, item)));
    screen_.set_position(screen_.row(), 40);
    putstring(labels[item - 2]);
    putstring("\n");
  }
  return GetChoice(kConfirmList, 9);
}

// Only the drive of the Tandol directory is measured. A missing drive and an unknown free space
// both leave `free` empty, and drive_failure does not return, so the final dereference has a
// value.
bool Installer::EnoughDiskSpace() {
  checking_ = true;
  char letter = drive_letter(answers.tandol);
  std::optional<std::uint64_t> free =
      letter != 0 && host_.drive_exists(letter) ? host_.free_bytes(letter) : std::nullopt;
  if (!free) drive_failure(answers.tandol);
  checking_ = false;
  return *free > kSpaceNeeded;
}

bool Installer::FoundFontFile() {
  return host_.is_file(join_dos(answers.windir, "HELVA.FON")) &&
         host_.is_file(join_dos(answers.windir, "HELVB.FON"));
}

// ---- Screen mechanics ----

void Installer::NewScreen() {
  screen_.clear();
  putheader();
}

void Installer::putheader() {
  putstring("\t\tTandol(tm) Installation Program \n");
  putstring(std::string(Screen::kColumns, kLineCharacter));
  putstring("\n");
}

void Installer::putstring(std::string_view text) { screen_.write(text); }

void Installer::Beep() { putstring("\a"); }

// Writes in reverse colours and leaves them set, so a caller must follow with RestoreRorivizText;
// an empty text there resets the colours without writing anything.
void Installer::RorivizText(std::string_view text) {
  screen_.set_background(7);
  screen_.set_text_colour(0);
  screen_.write(text);
}

void Installer::RestoreRorivizText(std::string_view text) {
  screen_.set_background(0);
  screen_.set_text_colour(7);
  screen_.write(text);
}

// A table item outside its range gives an empty text. The confirmation items are read from
// `answers` at each call, so a changed answer appears as soon as the list is drawn again.
std::string Installer::menu_text(int list, int item) const {
  auto row_text = [item](const auto& table) {
    return item >= 1 && item <= static_cast<int>(table.size()) ? std::string(table[item - 1].text)
                                                               : std::string();
  };
  switch (list) {
    case kWindowsList: return row_text(windows);
    case kMonitorsList: return row_text(monitors);
    case kSensorList: return row_text(sensorexq);
    case kConfirmList:
      switch (item) {
        case 1: return "NO CHANGE";
        case 2: return answers.tandol;
        case 3: return answers.windir;
        case 4: return answers.winsavedir;
        case 5: return std::string(windows[answers.winver].text);
        case 6: return std::string(monitors[answers.monnum].text);
        case 7: return std::string(sensorexq[answers.sensorex].text);
        default: return "";
      }
    default: return "";
  }
}

void Installer::RorivizMenuLine(int list, int item, int /*index*/) {
  RorivizText(menu_text(list, item));
}

void Installer::RestoreMenuLine(int list, int item, int /*index*/) {
  RestoreRorivizText(menu_text(list, item));
}

int Installer::GetChoice(int list, int first_row) {
  screen_.set_position(22, 12);
  putstring("Use Arrow Keys to Select Item, and press ENTER  ");
  screen_.set_position(first_row, 2);
  return GetValidInput(item_count(list), list, first_row);
}

int Installer::GetValidInput(int count, int list, int first_row) {
  int item = 1;
  for (;;) {
    screen_.set_position(first_row + item - 1, 5);
    RorivizMenuLine(list, item, item - 1);
    for (;;) {
      Key key = keys_.next();
      if (key.code == kEnter) {
        RestoreRorivizText("");
        return item;
      }
      // A nonzero code is an ordinary character: it beeps and stays in the inner loop, since no
      // line has to be redrawn. Arrow keys come with code 0 and are told apart by `extended`.
      if (key.code != 0) {
        Beep();
        continue;
      }
      int old = item;
      if (key.extended == kUp) {
        // The bar wraps at both ends: with nine displays, up from item 1 goes to 9 and down from 9
        // goes to 1.
        item = item == 1 ? count : item - 1;
      } else if (key.extended == kDown) {
        item = item == count ? 1 : item + 1;
      } else {
        Beep();
      }
      // The old line loses its highlight before the outer loop marks the new one. After an unknown
      // extended key both are the same line, which is simply drawn again.
      screen_.set_position(first_row + old - 1, 5);
      RestoreMenuLine(list, old, old - 1);
      break;
    }
  }
}

// Needed before a shorter text is written, since writing does not erase what stands to the right
// of it.
void Installer::blank_field(int row) {
  screen_.set_position(row, kFieldColumn);
  RestoreRorivizText(std::string(kFieldWidth, ' '));
  screen_.set_position(row, kFieldColumn);
}

// Edits one line until ENTER is pressed. The buffer starts with the default, so ENTER at once
// returns it. The first character typed replaces the whole default, and a first Backspace clears
// it. With C:\TANDOL as the default, typing D and : and then ENTER gives D:, while Backspace and
// ENTER give an empty text.
std::string Installer::GetString(const std::string& default_text, int row) {
  enum class State { untouched, cleared, typing };
  enum class Class { end, erase, character, refused };
  auto classify = [](const Key& key) {
    int c = key.code;
    if (c == kEnter) return Class::end;
    if (c == kBackspace) return Class::erase;
    // Only ASCII letters, digits and the three path characters are taken; a dot, a blank or a
    // hyphen beeps, and so does an arrow key.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\\' ||
        c == ':' || c == '/')
      return Class::character;
    return Class::refused;
  };
  auto clear_line = [&] {
    blank_field(row);
    inputbuffer_.clear();
  };
  auto redraw = [&] {
    blank_field(row);
    RorivizText(inputbuffer_);
  };
  auto put_char = [&](int c) {
    if (inputbuffer_.size() >= kFieldCapacity) {
      Beep();  // the field holds no more
      return;
    }
    inputbuffer_ += static_cast<char>(c);
    redraw();
  };

  inputbuffer_ = default_text.substr(0, kFieldCapacity);
  State state = State::untouched;
  for (;;) {
    Key key = keys_.next();
    switch (classify(key)) {
      case Class::end: RestoreRorivizText(""); return inputbuffer_;
      case Class::refused: Beep(); break;
      case Class::erase:
        // Once characters have been typed, Backspace takes off one and beeps on an empty text.
        // Before that it clears the whole field, without a beep even when repeated.
        if (state == State::typing) {
          if (inputbuffer_.empty()) {
            Beep();
          } else {
            inputbuffer_.pop_back();
            redraw();
          }
        } else {
          clear_line();
          state = State::cleared;
        }
        break;
      case Class::character:
        if (state == State::untouched) clear_line();
        put_char(key.code);
        state = State::typing;
        break;
    }
  }
}

// ---- Directories ----

void Installer::drive_failure(std::string_view path) {
  if (checking_) NewScreen();
  std::string drive = drive_text(path);
  if (drive.empty()) drive = path;
  if (!drive.empty() && drive[0] >= 'a' && drive[0] <= 'z') drive[0] = upper_ascii(drive)[0];
  putstring("Could not change to " + drive + " drive. Aborting install\n");
  throw InstallEnd{255};
}

void Installer::errormsg(std::string_view component) {
  if (checking_) NewScreen();
  putstring("\nERROR creating " + std::string(component) + ": Aborting Install\n");
  throw InstallEnd{255};
}

void Installer::chdir2(const std::string& drive) {
  char letter = drive_letter(drive);
  if (letter == 0 || !host_.drive_exists(letter)) drive_failure(drive);
  cwd_ = std::string(1, letter) + ":\\";
}

// Takes the next component of the rest of a path: skips one leading separator and takes the
// characters up to the next separator, which stays in the rest.
static std::string GetHeadDirectory(std::string& rest) {
  // For \TANDOL\td-help the first call gives TANDOL and leaves \td-help, the second gives td-help
  // and leaves nothing. A doubled separator gives an empty component, which the callers treat as
  // an error.
  std::size_t start = !rest.empty() && is_separator(rest[0]) ? 1 : 0;
  std::size_t end = start;
  while (end < rest.size() && !is_separator(rest[end])) ++end;
  std::string component = rest.substr(start, end - start);
  rest.erase(0, end);
  return component;
}

// Walks down from cwd_, creating what is missing, so cwd_ must already be the root of the right
// drive. The loop uses up its own copy of the path.
void Installer::makedirrecursively(std::string rest) {
  // The root itself ("C:\") is entered by the drive step.
  if (rest.size() == 1 && is_separator(rest[0])) return;
  while (!rest.empty()) {
    std::string component = GetHeadDirectory(rest);
    if (component.empty()) errormsg(component);
    std::string next = join_dos(cwd_, component);
    // A new directory counts only when the host also finds it afterwards; until then cwd_ stays at
    // the parent.
    if (!host_.is_directory(next) && (!host_.make_directory(next) || !host_.is_directory(next)))
      errormsg(component);
    cwd_ = next;
  }
}

void Installer::mkdir2(const std::string& path) {
  std::string drive = drive_text(path);
  chdir2(drive.empty() ? path : drive);
  makedirrecursively(path.substr(drive.size()));
}

// Fails as mkdir2 would on the path, but changes nothing: the drive must exist, no component may
// be empty, and each existing component must be a directory.
void Installer::check_target(const std::string& path) {
  std::string drive = drive_text(path);
  char letter = drive_letter(path);
  if (letter == 0 || !host_.drive_exists(letter)) drive_failure(path);
  std::string rest = path.substr(drive.size());
  if (rest.size() == 1 && is_separator(rest[0])) return;
  std::string current = std::string(1, letter) + ":\\";
  bool exists = true;
  while (!rest.empty()) {
    std::string component = GetHeadDirectory(rest);
    if (component.empty()) errormsg(component);
    current = join_dos(current, component);
    if (!host_.path_allowed(current)) errormsg(component);
    // Below a missing component nothing can exist, so only the name is tested from there on. If
    // C:\TANDOL is missing, td-help must still be non-empty and allowed but is not looked up.
    if (!exists) continue;
    if (host_.is_directory(current)) continue;
    if (host_.is_file(current)) errormsg(component);
    exists = false;
  }
}

void Installer::CheckTargets() {
  checking_ = true;
  check_target("A:\\");
  for (std::string_view sub : {"", "td-help", "sample", "td-cntx", "commands", "roriviz"})
    check_target(sub.empty() ? answers.tandol : join_dos(answers.tandol, sub));
  check_target(join_dos(answers.windir, "pif"));
  // The old WIN.INI is saved there; without its drive it could not be saved.
  if (save_directory_given(answers.winsavedir)) {
    char letter = drive_letter(answers.winsavedir);
    if (letter == 0 || !host_.drive_exists(letter)) drive_failure(answers.winsavedir);
  }
  if (answers.sensorex == 1) check_target("D:\\sensorex");
  checking_ = false;
}

// ---- Disks and archives ----

void Installer::CopyFiles() {
  MakeDisk1();
  MakeDisk2();
  NewScreen();
  putstring("Tandol installation is COMPLETE\n\n\n\n");
  putstring("Make sure to include the full path of TANDOL and \n");
  putstring("TANDOL\\RORIVIZ in your AUTOEXEC.BAT file\n");
  if (!FoundFontFile()) {
    putstring("\n You are missing one of the files HELVA.FON\n");
    putstring("or HELVB.FON in your windows directory\n");
    putstring("Consult your Microsoft Windows manual on installing font files\n");
  }
  // Each warning was shown when it arose, but later pages have cleared the screen, so they are
  // repeated at the end.
  if (!warnings_.empty()) {
    putstring("\n");
    for (const std::string& warning : warnings_) putstring(warning + "\n");
  }
  cwd_ = answers.tandol;
}

// Each step reads from drive A, so the disk is verified first. With no subdirectory, exe.zip goes
// into the Tandol directory itself.
void Installer::MakeDisk1() {
  VerifyCorrectDisk("1", "A:TANDOL.1");
  copyPif();
  copyWin();
  ExtractFilesFromDisk("td-help.zip", "td-help", 0);
  ExtractFilesFromDisk("sample.zip", "sample", 0);
  if (answers.sensorex == 1) ExtractFilesFromDisk("sensorex.zip", "sensorex", kSensorKind);
  ExtractFilesFromDisk("td-cntx.zip", "td-cntx", 0);
  ExtractFilesFromDisk("commands.zip", "commands", 0);
  ExtractFilesFromDisk("exe.zip", "", 0);
}

// The archive comes first because UpdateRorivizBat rewrites a file in the directory filled here,
// and does nothing if that file is absent.
void Installer::MakeDisk2() {
  VerifyCorrectDisk("2", "A:TANDOL.2");
  ExtractFilesFromDisk("rev1.zip", "roriviz", 0);
  UpdateRorivizBat();
}

std::string Installer::read_line() {
  std::string line;
  for (Key key = keys_.next(); key.code != kEnter; key = keys_.next())
    if (key.code > 0 && key.code < 0x100) line += static_cast<char>(key.code);
  return line;
}

// A disk is recognised by its marker file being readable. If it is already in the drive, no page
// is drawn.
void Installer::VerifyCorrectDisk(std::string_view disk, const std::string& marker) {
  const std::string& path = marker;
  if (host_.read_file(path)) return;
  NewScreen();
  for (;;) {
    putstring("Please insert Disk # " + std::string(disk) + " in drive A.\n");
    putstring("Press [Enter] when ready.");
    read_line();
    if (host_.read_file(path)) return;
    putstring("You have entered the wrong disk.\n");
  }
}

// Unpacks from a copy on the hard disk. With C:\TANDOL, td-help.zip is copied to
// C:\TANDOL\td-help\td-help.zip, unpacked in that directory and the copy is then removed.
void Installer::ExtractFilesFromDisk(std::string_view archive, std::string_view subdirectory,
                                     int kind) {
  std::string target = kind == kSensorKind    ? join_dos("D:", subdirectory)
                       : subdirectory.empty() ? answers.tandol
                                              : join_dos(answers.tandol, subdirectory);
  // Must come before the copy and the extraction: it creates the target and makes it cwd_, where
  // the extractor is run.
  mkdir2(target);
  std::string copied = join_dos(target, archive);
  copy(join_dos("a:", archive), copied);
  NewScreen();
  ShowStatus(target);
  zipname_ = copied;
  call_zip(std::nullopt);
  host_.remove_file(copied);
}

void Installer::ShowStatus(std::string_view directory) {
  putstring("\nExpanding" + std::string(23, ' ') + "  -->>      " + std::string(directory));
}

void Installer::call_zip(const std::optional<std::string>& member) {
  ExtractResult result = host_.run_extractor(cwd_, zipname_, member);
  if (result.started && !result.signalled && result.status == 0) return;
  // An extractor that did not start is reported as status -1 with the host's error number, and an
  // exit status below 255 with error 0. A signal or a status from 255 up counts as an
  // interruption. Each of them ends the install with status 1.
  if (!result.started || (!result.signalled && result.status < 255)) {
    int status = result.started ? result.status : -1;
    int error = result.started ? 0 : result.error;
    putstring("\nerror " + std::to_string(status) + " " + std::to_string(error) + " " +
              std::strerror(error) + " unzipping " + zipname_ + "\n");
  } else {
    putstring("\ninstall process interrupted, bye\n");
  }
  throw InstallEnd{1};
}

// The test is whether the source could be read, not whether it holds anything: an empty file is
// copied, and an unreadable one leaves the destination alone.
bool Installer::copy(const std::string& source, const std::string& destination) {
  std::optional<std::string> contents = host_.read_file(source);
  return contents && host_.replace_file(destination, *contents);
}

void Installer::warn(const std::string& text) {
  putstring(text + "\n");
  warnings_.push_back(text);
}

// ---- PIF files, WIN.INI and the batch file ----

void Installer::copyPif() {
  // All three extractions below use this archive and the pif directory that mkdir2 leaves in cwd_.
  zipname_ = "a:\\pif.zip";
  mkdir2(join_dos(answers.windir, "pif"));
  NewScreen();
  putstring("Copying PIF files...  ");
  // Row 1 gives kodrinn.pif, which is unpacked and then renamed to kodrin.pif. Row 0 already has
  // that name and needs no rename.
  std::string version_pif(windows[answers.winver].file);
  call_zip(version_pif);
  // A reinstall replaces the kodrin.pif of the last one.
  if (version_pif != "kodrin.pif" &&
      !host_.rename_file(join_dos(cwd_, version_pif), join_dos(cwd_, "kodrin.pif")))
    warn("Could not rename " + join_dos(cwd_, version_pif) + " to kodrin.pif");
  call_zip("chainrun.pif");
  call_zip("td_proj.pif");
}

// The display's section file is unpacked into the Windows directory, read, and removed at the end.
// `lines` carries the decision: it stays without a value when the old WIN.INI cannot be read or
// saved, and then nothing is written.
void Installer::copyWin() {
  NewScreen();
  putstring("Saving and stripping old [Tandol] section of WIN.INI\n");
  zipname_ = "a:\\win_td.zip";
  mkdir2(answers.windir);
  std::string section_file = join_dos(answers.windir, monitors[answers.monnum].file);
  call_zip(std::string(monitors[answers.monnum].file));
  NewScreen();
  putstring("Updating WIN.INI for Tandol\n");
  putstring("  ... removing old [Tandol] section\n");

  // The new WIN.INI is put together whole and written once; until then the old one stays.
  std::string win_ini = join_dos(answers.windir, "win.ini");
  std::optional<std::vector<std::string>> lines;
  if (!host_.is_file(win_ini)) {
    lines.emplace();  // a new WIN.INI that holds only the product section
  } else if (std::optional<std::string> old = host_.read_file(win_ini); !old) {
    warn("WIN.INI is left unchanged: cannot read " + win_ini);
  } else {
    std::string backup = save_directory_given(answers.winsavedir)
                             ? join_dos(answers.winsavedir, "win.ini")
                             : join_dos(answers.windir, "win.old");
    // Tested before copying: if the save directory is the Windows directory, the backup would be
    // WIN.INI itself and the old text would be lost with the rewrite.
    if (host_.same_file(backup, win_ini)) {
      warn("WIN.INI is left unchanged: it cannot be saved onto itself");
    } else if (!copy(win_ini, backup)) {
      warn("WIN.INI is left unchanged: cannot save it as " + backup);
    } else {
      // Reached only after the backup is written, so the old text is kept before anything replaces
      // it.
      lines = without_product_section(dos_lines(*old));
    }
  }

  putstring("  ... appending new [Tandol] section\n");
  if (lines) {
    if (std::optional<std::string> section = host_.read_file(section_file)) {
      std::vector<std::string> added = product_section(answers.tandol, dos_lines(*section));
      lines->insert(lines->end(), added.begin(), added.end());
    }
    if (!host_.replace_file(win_ini, dos_text(*lines))) {
      putstring(" ERROR output file\n");
      warn("WIN.INI is left unchanged: cannot write " + win_ini);
    }
  }
  putstring("  ... cleaning up\n");
  host_.remove_file(section_file);
}

// Gives -1 if the batch file cannot be read and otherwise 0, even when the write fails with a
// warning. For display row 8 and C:\TANDOL, a marker line becomes chainrun
// -i=C:\TANDOL\roriviz\vgahires.ini followed by %1 to %7.
int Installer::UpdateRorivizBat() {
  std::string batch = join_dos(answers.tandol, "roriviz\\roriviz.bat");
  std::optional<std::string> text = host_.read_file(batch);
  if (!text) return -1;
  std::string driver =
      PrintChainrunEtc(answers.tandol, std::string(kDisplayIniFiles[answers.monnum]));
  if (!host_.replace_file(batch, dos_text(with_driver_line(dos_lines(*text), driver))))
    warn("The batch file keeps its template: cannot write " + batch);
  return 0;
}

}  // namespace install
