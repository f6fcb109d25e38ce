// Whole runs of the installer on a machine in memory: the pages, the answers, the files written
// and every way the run can stop.
#include "install/installer.h"

#include <gtest/gtest.h>

#include "install/install_files.h"
#include "install/test_support.h"

namespace install {
namespace {

using install_test::add_product_disks;
using install_test::InstallRun;
using install_test::kAllDefaults;
using install_test::kDown;
using install_test::run_install;

// Screen rows are compared as whole strings, so the tests spell out leading and inner padding with
// this.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Keys that answer the first pass: the introduction, the three directories as typed (empty:
// the default), then the rows of the three menus (from 1), and "NO CHANGE".
std::string answers_keys(const std::string& tandol, const std::string& windir,
                         const std::string& winsave, int winver, int monitor, int sensor) {
  // The "x" answers the introduction, which goes on at any key but ctrl+c.
  std::string keys = "x";
  // One backspace is sent before a typed directory, and the answer checked for "c:\APPS/tandol\"
  // holds nothing of the default, so that single key has to clear the whole line. An empty text
  // sends Enter alone and keeps what the page offers; for the third directory that is blank.
  for (const std::string& text : {tandol, windir, winsave})
    keys += (text.empty() ? std::string() : "\b" + text) + "\r";
  // Each menu is taken to open on its first row, so row n needs n - 1 presses of the down arrow:
  // row 5 is four presses and then Enter. The answers count from 0, so that row comes back as 4.
  for (int row : {winver, monitor, sensor}) {
    for (int i = 1; i < row; ++i) keys += kDown;
    keys += "\r";
  }
  // The last Enter takes item 1 of the confirmation page, "NO CHANGE", on which the page opens.
  return keys + "\r";
}

TEST(InstallerRun, DefaultsInstallTheWholeProduct) {
  MemoryHost host;
  add_product_disks(host);
  InstallRun run = run_install(host, kAllDefaults);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.answers.tandol, "C:\\TANDOL");
  EXPECT_EQ(run.answers.windir, "C:\\WINDOWS");
  // Blank means that no separate directory was named for the old WIN.INI, in which case a WIN.INI
  // found in the Windows directory is saved beside itself as WIN.OLD.
  EXPECT_EQ(run.answers.winsavedir, "");
  EXPECT_EQ(run.answers.winver, 0);
  EXPECT_EQ(run.answers.monnum, 0);
  EXPECT_EQ(run.answers.sensorex, 0);

  // The section is written with a blank line before it even when no other text stands above it.
  // The font follows the display answer: mga for the Hercules row, vga for the VGA rows tried in
  // the later tests.
  EXPECT_EQ(host.file("C:\\WINDOWS\\WIN.INI"),
            "\r\n[Tandol]\r\ncontextdir=C:\\TANDOL\\td-cntx\r\nhelpdir=C:\\TANDOL\\td-help\r\n"
            "commanddir=C:\\TANDOL\\commands\r\nfont=mga\r\n");
  // The display answer also picks the .ini file named in the batch file, here hercules.ini for
  // answer 0.
  EXPECT_EQ(host.file("C:\\TANDOL\\roriviz\\roriviz.bat"),
            "@echo off\r\nchainrun -i=C:\\TANDOL\\roriviz\\hercules.ini %1 %2 %3 %4 %5 %6 %7\r\n"
            "rem end\r\n");
  // The text inside tells which PIF was installed: "pif 1" belongs to the first Windows row and
  // "pif 2" to the second, while the installed name stays kodrin.pif.
  EXPECT_EQ(host.file("C:\\WINDOWS\\pif\\kodrin.pif"), "pif 1");
  EXPECT_EQ(host.file("C:\\WINDOWS\\pif\\chainrun.pif"), "chainrun");
  EXPECT_EQ(host.file("C:\\WINDOWS\\pif\\td_proj.pif"), "td_proj");
  EXPECT_EQ(host.file("C:\\TANDOL\\exe.txt"), "exe");
  // Each archive is expected to unpack one file, named after the archive and holding its name,
  // into a directory of that name: C:\TANDOL\sample\sample.txt holds "sample".
  for (const char* name : {"td-help", "sample", "td-cntx", "commands"})
    EXPECT_EQ(host.file("C:\\TANDOL\\" + std::string(name) + "\\" + name + ".txt"), name);
  // The archive copies and the section file are gone; nothing was put on drive D.
  for (const auto& [path, contents] : host.files()) {
    // files() gives its paths in upper case, so ".ZIP" also matches a copy written as ".zip". The
    // test is limited to C: because the archives on the product disk in A: stay where they are.
    EXPECT_FALSE(path.starts_with("C:") && path.ends_with(".ZIP")) << path;
    EXPECT_FALSE(path.starts_with("D:")) << path;
  }
  EXPECT_FALSE(host.file("C:\\WINDOWS\\win_td.mga"));

  // The rows of a screen are indexed from 0, so last[3] is row 4 of the closing page.
  EXPECT_EQ(run.last[3], "Tandol installation is COMPLETE");
  EXPECT_EQ(run.last[7], "Make sure to include the full path of TANDOL and");
  EXPECT_EQ(run.last[8], "TANDOL\\RORIVIZ in your AUTOEXEC.BAT file");
  // Neither font file was put into C:\WINDOWS here, which is what brings up these three rows; a
  // later test supplies both and expects the rows to be blank.
  EXPECT_EQ(run.last[10], " You are missing one of the files HELVA.FON");
  EXPECT_EQ(run.last[11], "or HELVB.FON in your windows directory");
  EXPECT_EQ(run.last[12], "Consult your Microsoft Windows manual on installing font files");
}

TEST(InstallerRun, EachPageShowsItsTextsAndDefaults) {
  MemoryHost host;
  add_product_disks(host);
  InstallRun run = run_install(host, kAllDefaults);
  // One screen is kept for each key waited for: the introduction, three directories, three menus
  // and the confirmation make eight. The index of a screen is therefore the number of keys taken
  // before it.
  ASSERT_EQ(run.screens.size(), 8u);
  struct Row {
    std::size_t page;
    int row;
    std::string text;
  };
  // Pages count from 0 and rows from 1. In the confirmation list the notes in parentheses begin in
  // column 40, so the blanks depend on the length of the value: " 2. C:\TANDOL" is 13 characters
  // and takes 26 blanks, " 3. C:\WINDOWS" is 14 and takes 25.
  const Row rows[] = {
      {0, 4, "This is Tandol 1.7, which has important differences from Tandol 1.6."},
      {0, 17, "000-000-0000 (US, Canada) or +00-000-000-0000 (elsewhere). You may"},
      {0, 22, "old-version win.ini-saving question."},
      {0, 24, "Press ctrl+c to abort, or any other key to continue"},
      {1, 10, "it, run \"a:wipeold your-tandol-directory-name\" first)."},
      {1, 12, "Enter full pathname for top-level Tandol directory."},
      {1, 16, blanks(19) + "PATH:  C:\\TANDOL"},
      {2, 10, "Enter the full path of the Microsoft Windows directory."},
      {2, 14, blanks(19) + "PATH:  C:\\WINDOWS"},
      {3, 14, "Leave blank or specify directory where win.ini is to be saved:"},
      {3, 17, blanks(19) + "PATH:"},
      {4, 10, "Specify your current Microsoft Windows version."},
      {4, 12, " 1. Windows Ver. 1.x"},
      {4, 13, " 2. Windows Ver 2.03, 2.1"},
      {4, 14, " 3. Windows 386"},
      {4, 22, blanks(11) + "Use Arrow Keys to Select Item, and press ENTER"},
      {5, 7, "monitor from the following list."},
      {5, 9, " 1) Hercules display"},
      {5, 17, " 9) VGA 1024x768 color display"},
      {6, 4, "The Sensor Example shows use of the author's object-oriented requirements"},
      {6, 6, "be put into D:\\SENSOREX on the D: drive."},
      {6, 9, "Specify if you want the sensor example extracted."},
      {6, 11, " 1. No Sensor Example"},
      {6, 12, " 2. Install Sensor Example"},
      {7, 5, "Select Item to change, or NO CHANGE to continue"},
      {7, 9, " 1. NO CHANGE"},
      {7, 10, " 2. C:\\TANDOL" + blanks(26) + "(Directory for this version of Tandol)"},
      {7, 11, " 3. C:\\WINDOWS" + blanks(25) + "(Microsoft Windows directory)"},
      {7, 12, " 4." + blanks(36) + "(Old Tandol directory if saving win.ini)"},
      {7, 13, " 5. Windows Ver. 1.x" + blanks(19) + "(Windows Version)"},
      {7, 14, " 6. Hercules display" + blanks(19) + "(Display type)"},
      {7, 15, " 7. No Sensor Example" + blanks(18) + "(Sensor Example by the author)"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(run.screens[r.page][r.row - 1], r.text) << "page " << r.page << " row " << r.row;
}

TEST(InstallerRun, ConfirmationAsksOnlyThePickedQuestion) {
  MemoryHost host;
  add_product_disks(host);
  // Six Enters answer the three directories and the three menus. The seventh, which would accept
  // "NO CHANGE", is left out so that the confirmation page is still waiting.
  std::string keys = "x\r\r\r\r\r\r";  // the first pass
  for (int i = 0; i < 5; ++i) keys += kDown;  // item 6, the display
  keys += "\r";
  // Four presses from row 1 reach row 5, which is answer 4.
  for (int i = 0; i < 4; ++i) keys += kDown;  // the VGA color display
  // The first Enter takes the display and returns to the confirmation page; the second accepts "NO
  // CHANGE" there, so the page has to open on item 1 again.
  keys += "\r\r";
  InstallRun run = run_install(host, keys);
  EXPECT_EQ(run.status, 0);
  // The keys are 7 for the first pass, 5 downs, Enter, 4 downs and 2 Enters, 19 in all. Screen 7
  // is the first confirmation page, 8 follows the first down, 13 is the display page and 18 the
  // confirmation page shown again.
  ASSERT_EQ(run.screens.size(), 19u);
  // Moving away from item 1 leaves it reading "NO CHANGE".
  EXPECT_EQ(run.screens[8][8], " 1. NO CHANGE");
  EXPECT_EQ(run.screens[13][8], " 1) Hercules display");  // the display page, and no other
  EXPECT_EQ(run.screens[18][13], " 6. VGA color display" + blanks(18) + "(Display type)");
  EXPECT_EQ(run.answers.monnum, 4);
  EXPECT_EQ(dos_lines(*host.file("C:\\TANDOL\\roriviz\\roriviz.bat"))[1],
            "chainrun -i=C:\\TANDOL\\roriviz\\vga.ini %1 %2 %3 %4 %5 %6 %7");
}

TEST(InstallerRun, FreeSpaceMustExceed1600000Bytes) {
  struct Case {
    // No value stands for a drive whose free space cannot be read. The installer treats that like
    // a drive it cannot change to, not like a full one.
    std::optional<std::uint64_t> free;
    int status;
    std::string row5;
  };
  // The limit itself is refused and one byte more is enough. The third case is 8589934592 bytes,
  // whose low 32 bits are all zero, so a count cut to 32 bits would look like a full disk.
  const Case cases[] = {
      {1600000, 1, "Not enough disk space to load Tandol files"},
      {1600001, 0, ""},
      {std::uint64_t{1} << 33, 0, ""},  // more than 32 bits can hold
      {std::nullopt, 255, ""},
  };
  for (const Case& c : cases) {
    MemoryHost host;
    add_product_disks(host);
    // Adding a drive again keeps its files and only replaces the free space it reports.
    host.add_drive('C', c.free);
    // Taken after the whole machine is set up, so that a difference can come only from the
    // install.
    auto before = host.files();
    InstallRun run = run_install(host, answers_keys("c:\\tandol", "", "", 1, 1, 1));
    EXPECT_EQ(run.status, c.status);
    if (c.status == 1) { EXPECT_EQ(run.last[4], c.row5); }
    // The row of this message depends on what the screen already shows, so all rows are searched.
    if (c.status == 255) {
      EXPECT_NE(std::find(run.last.begin(), run.last.end(),
                          "Could not change to C: drive. Aborting install"),
                run.last.end());
    }
    if (c.status != 0) { EXPECT_EQ(host.files(), before); }
  }
}

TEST(InstallerRun, WhatWouldStopTheInstallIsFoundBeforeAnythingChanges) {
  struct Case {
    std::string tandol, windir;
    // The menu row for the Sensor Example: 1 leaves it out, 2 installs it and so needs drive D,
    // which this test does not add.
    int sensor;
    std::string message;
  };
  // The message names the part before the colon in upper case, or the whole text when there is no
  // colon. The sixth directory is typed as C:\A\\B: the level between the two separators is empty,
  // so the message has no name before its colon.
  const Case cases[] = {
      {"q:\\TANDOL", "", 1, "Could not change to Q: drive. Aborting install"},
      {"CC:\\TANDOL", "", 1, "Could not change to CC: drive. Aborting install"},
      {"TANDOL", "", 1, "Could not change to TANDOL drive. Aborting install"},
      {"", "", 2, "Could not change to D: drive. Aborting install"},  // the Sensor Example
      {"", "Q:\\WIN", 1, "Could not change to Q: drive. Aborting install"},
      {"C:\\A\\\\B", "", 1, "ERROR creating : Aborting Install"},
      {"C:\\README\\X", "", 1, "ERROR creating README: Aborting Install"},  // a file
  };
  for (const Case& c : cases) {
    MemoryHost host;
    add_product_disks(host);
    host.add_file("C:\\README", "a file");
    auto before = host.files();
    InstallRun run = run_install(host, answers_keys(c.tandol, c.windir, "", 1, 1, c.sensor));
    // A drive or directory that cannot be used ends with 255. Too little space, a failed extractor
    // and the end of the input end with 1.
    EXPECT_EQ(run.status, 255) << c.message;
    EXPECT_NE(std::find(run.last.begin(), run.last.end(), c.message), run.last.end()) << c.message;
    EXPECT_EQ(host.files(), before) << c.message;
  }
}

TEST(InstallerRun, DirectoriesAreEnteredOrCreatedOneLevelAtATime) {
  MemoryHost host;
  add_product_disks(host);
  host.add_directory("C:\\Apps");
  host.add_drive('D');
  // The two font names differ in case, so finding both shows that the search for them ignores it.
  host.add_file("C:\\WIN\\HELVA.FON", "");
  host.add_file("C:\\WIN\\helvb.fon", "");
  // A lower-case drive, an existing level in other case, a trailing "\" and a new level; "/" is
  // a separator too.
  InstallRun run = run_install(host, answers_keys("c:\\APPS/tandol\\", "C:\\WIN", "", 1, 1, 2));
  EXPECT_EQ(run.status, 0);
  // Only the trailing separator is dropped from the answer; the case and the "/" stay as typed,
  // and it is the path lookup that copes with them.
  EXPECT_EQ(run.answers.tandol, "c:\\APPS/tandol");
  EXPECT_TRUE(host.is_directory("C:\\APPS\\TANDOL\\TD-HELP"));
  EXPECT_EQ(host.file("C:\\APPS\\TANDOL\\EXE.TXT"), "exe");
  EXPECT_EQ(host.file("D:\\SENSOREX\\sensorex.txt"), "sensorex");
  EXPECT_FALSE(host.file("D:\\SENSOREX\\sensorex.zip"));
  // Both font files there: the closing page ends after the AUTOEXEC.BAT line.
  EXPECT_EQ(run.last[8], "TANDOL\\RORIVIZ in your AUTOEXEC.BAT file");
  // Indexes 9 to 24 are rows 10 to 25, where the font warning would otherwise stand.
  for (int row = 9; row < 25; ++row) EXPECT_EQ(run.last[row], "") << row;
}

TEST(InstallerRun, InstallIntoTheRootOfADrive) {
  MemoryHost host;
  add_product_disks(host);
  // The root already ends in a separator, so joining a name to it must not add another:
  // C:\roriviz, not C:\\roriviz. Display row 5 selects vga.ini.
  InstallRun run = run_install(host, answers_keys("C:\\", "", "", 1, 5, 1));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(host.file("C:\\exe.txt"), "exe");
  EXPECT_EQ(dos_lines(*host.file("C:\\roriviz\\roriviz.bat"))[1],
            "chainrun -i=C:\\roriviz\\vga.ini %1 %2 %3 %4 %5 %6 %7");
  EXPECT_EQ(dos_lines(*host.file("C:\\WINDOWS\\WIN.INI"))[2], "contextdir=C:\\td-cntx");
}

TEST(InstallerRun, ReinstallKeepsOneSectionAndReplacesThePif) {
  MemoryHost host;
  add_product_disks(host);
  // The old section stands between two others, so its removal has to stop at the next header,
  // [fonts], and leave that section whole.
  host.add_file("C:\\WINDOWS\\WIN.INI", "[windows]\r\nload=\r\n[Tandol]\r\nold=1\r\n[fonts]\r\n");
  ASSERT_EQ(run_install(host, answers_keys("", "", "", 1, 1, 1)).status, 0);
  // Kept for the second run, whose backup must be exactly this text.
  std::string first = *host.file("C:\\WINDOWS\\WIN.INI");
  EXPECT_EQ(host.file("C:\\WINDOWS\\WIN.OLD"),
            "[windows]\r\nload=\r\n[Tandol]\r\nold=1\r\n[fonts]\r\n");
  EXPECT_EQ(first,
            "[windows]\r\nload=\r\n[fonts]\r\n\r\n[Tandol]\r\ncontextdir=C:\\TANDOL\\td-cntx\r\n"
            "helpdir=C:\\TANDOL\\td-help\r\ncommanddir=C:\\TANDOL\\commands\r\nfont=mga\r\n");

  // Again, for Windows 2.03 and a VGA display: the backup is now the first run's WIN.INI.
  ASSERT_EQ(run_install(host, answers_keys("", "", "", 2, 5, 1)).status, 0);
  EXPECT_EQ(host.file("C:\\WINDOWS\\WIN.OLD"), first);
  // The section is cut from its header on, so the blank line put before it by the first run stays
  // with [fonts]. The second run adds its own, which makes two blank lines here.
  EXPECT_EQ(
      host.file("C:\\WINDOWS\\WIN.INI"),
      "[windows]\r\nload=\r\n[fonts]\r\n\r\n\r\n[Tandol]\r\ncontextdir=C:\\TANDOL\\td-cntx\r\n"
      "helpdir=C:\\TANDOL\\td-help\r\ncommanddir=C:\\TANDOL\\commands\r\nfont=vga\r\n");
  EXPECT_EQ(host.file("C:\\WINDOWS\\PIF\\KODRIN.PIF"), "pif 2");
  EXPECT_FALSE(host.file("C:\\WINDOWS\\PIF\\KODRINN.PIF"));
}

TEST(InstallerRun, OldWinIniGoesToTheGivenDirectory) {
  MemoryHost host;
  add_product_disks(host);
  // The directory has to exist beforehand: the installer does not create it, and a missing one
  // leaves WIN.INI unchanged, as the next test shows.
  host.add_directory("C:\\OLDTD");
  host.add_file("C:\\WINDOWS\\WIN.INI", "[windows]\r\n");
  ASSERT_EQ(run_install(host, answers_keys("", "", "C:\\OLDTD", 1, 1, 1)).status, 0);
  // In a directory of its own the copy keeps the name WIN.INI; the name WIN.OLD is used only
  // beside the original.
  EXPECT_EQ(host.file("C:\\OLDTD\\WIN.INI"), "[windows]\r\n");
  EXPECT_FALSE(host.file("C:\\WINDOWS\\WIN.OLD"));
}

TEST(InstallerRun, WinIniStaysAsItWasWhenItCannotBeSavedOrWritten) {
  struct Case {
    std::string winsave;
    std::string failing;  // a file whose writes fail
    std::string warning;
  };
  // The cases are a directory that does not exist, a copy that would land on the original, and a
  // save that works followed by a failing write of the new text.
  const Case cases[] = {
      {"C:\\NOWHERE", "", "WIN.INI is left unchanged: cannot save it as C:\\NOWHERE\\win.ini"},
      {"C:\\WINDOWS", "", "WIN.INI is left unchanged: it cannot be saved onto itself"},
      {"", "C:\\WINDOWS\\WIN.INI", "WIN.INI is left unchanged: cannot write C:\\WINDOWS\\win.ini"},
  };
  for (const Case& c : cases) {
    MemoryHost host;
    add_product_disks(host);
    host.add_file("C:\\WINDOWS\\WIN.INI", "[Tandol]\r\nkeep=1\r\n");
    if (!c.failing.empty()) host.fail_writes_to(c.failing);
    InstallRun run = run_install(host, answers_keys("", "", c.winsave, 1, 1, 1));
    // A WIN.INI that cannot be changed does not stop the install: it runs to its end with status
    // 0, and the warning is on the last screen.
    EXPECT_EQ(run.status, 0) << c.warning;
    EXPECT_EQ(host.file("C:\\WINDOWS\\WIN.INI"), "[Tandol]\r\nkeep=1\r\n") << c.warning;
    EXPECT_NE(std::find(run.last.begin(), run.last.end(), c.warning), run.last.end()) << c.warning;
  }
}

TEST(InstallerRun, ExtractorFailuresEndWithStatus1) {
  struct Case {
    bool present;
    // In order: whether it started, the system error, whether a signal ended it, and the exit
    // status or signal number.
    ExtractResult result;
    std::string message;
  };
  // The message gives the exit status, or -1 when the program did not start, then the error number
  // and its text. Exit status 255 and an end by a signal, here 2, both count as an interruption by
  // the user and get the other message.
  const Case cases[] = {
      {false, {}, "error -1 2 No such file or directory unzipping a:\\pif.zip"},
      {true, {true, 0, false, 3}, "error 3 0 Success unzipping a:\\pif.zip"},
      {true, {true, 0, false, 255}, "install process interrupted, bye"},
      {true, {true, 0, true, 2}, "install process interrupted, bye"},
  };
  for (const Case& c : cases) {
    MemoryHost host;
    add_product_disks(host);
    // Replaces the extractor set up with the disks; with none, starting the program fails as if it
    // were not there.
    host.extractor = nullptr;
    if (c.present) host.extractor = [&](auto&&...) { return c.result; };
    InstallRun run = run_install(host, kAllDefaults);
    EXPECT_EQ(run.status, 1) << c.message;
    // The PIF archive is the first one unpacked, so its heading is still on the screen with the
    // message right below it.
    EXPECT_EQ(run.last[3], "Copying PIF files...");
    EXPECT_EQ(run.last[4], c.message);
  }
}

TEST(InstallerRun, WrongDiskPromptsUntilTheMarkerIsThere) {
  MemoryHost host;
  add_product_disks(host);
  host.remove_file("A:\\TANDOL.1");
  int prompts = 0;
  InstallRun run;
  host.type(kAllDefaults);
  // Letters typed at the disk prompt are passed over. The first Enter is the try with the wrong
  // disk, the second the try with the right one.
  host.type("typed\r\r");
  Installer installer(host);
  // Set after the installer is made, because it looks at that installer's screen before each byte
  // is read.
  host.before_read = [&] {
    std::vector<std::string> rows = install_test::rows_of(installer.screen());
    // The other pages are skipped. Row 4 keeps the first prompt while the second is shown below
    // it, so both waits are counted.
    if (rows[3] != "Please insert Disk # 1 in drive A.") return;
    run.screens.push_back(rows);
    // The right disk goes in after the first wrong try.
    if (++prompts == 7) host.add_file("A:\\TANDOL.1", "");
  };
  EXPECT_EQ(installer.run(), 0);
  ASSERT_GE(run.screens.size(), 7u);
  EXPECT_EQ(run.screens[0][4], "Press [Enter] when ready.");
  std::vector<std::string> again = run.screens.back();
  EXPECT_EQ(again[4], "Press [Enter] when ready.You have entered the wrong disk.");
  EXPECT_EQ(again[5], "Please insert Disk # 1 in drive A.");
  EXPECT_EQ(again[6], "Press [Enter] when ready.");
}

TEST(InstallerRun, EndOfInputEndsTheInstallWithStatus1) {
  // The input ends at the introduction, at the third directory and at the second menu, all before
  // the answers are confirmed, so no file may have changed.
  for (std::string keys : {"", "x\r\r", "x\r\r\r\r"}) {
    MemoryHost host;
    add_product_disks(host);
    auto before = host.files();
    InstallRun run = run_install(host, keys);
    EXPECT_EQ(run.status, 1) << keys;
    EXPECT_NE(std::find(run.last.begin(), run.last.end(),
                        "The input ended before the installation was complete."),
              run.last.end());
    EXPECT_EQ(host.files(), before);
  }
}

}  // namespace
}  // namespace install
