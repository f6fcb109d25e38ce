// The installer program end to end on a terminal: a detached tmux server of 80 x 25 runs it on a
// drive map of test directories, with product disks made by zip and an extractor that calls
// unzip; keys go in by send-keys and the screen is read by capture-pane.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "testing/tandol_test.h"

namespace {

namespace fs = std::filesystem;
using tandol_test::read_file;
using tandol_test::ScratchDir;
using tandol_test::write_file;

// The program's file found along PATH; empty when there is none.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    std::string_view dir = rest.substr(0, rest.find(':'));
    // Drops the entry and its colon; the last entry has no colon, so the minimum keeps the count
    // within the string. For "/bin:/usr/bin" it drops 5 characters, then 8 rather than 9.
    rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
    fs::path candidate = fs::path(dir) / name;
    // An empty entry, which a shell takes as the current directory, is passed over.
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// The line across all 80 columns, in the UTF-8 form in which the screen draws kLineCharacter.
std::string rule() {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "\u2500";
  return text;
}

// Runs the installer under run.sh in a tmux pane. A test calls start, then alternates wait_for,
// which polls until the expected text is shown, with keys; ended waits for the script's last
// output and reads the exit status from its file.
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The full path goes into the extractor's script, because the extractor is run with an empty
    // environment and so has no PATH to search.
    unzip = on_path("unzip");
    if (on_path("tmux").empty() || on_path("zip").empty() || unzip.empty())
      GTEST_SKIP() << "needs tmux, zip and unzip (scripts/install-deps installs them)";
    for (const char* dir : {"A", "C", "D", "src"}) fs::create_directories(scratch / dir);
    fs::path src = scratch / "src";
    // Each file holds its own name, so that a test can tell from the contents which variant was
    // installed, even under another name.
    for (const char* pif : {"kodrin", "kodrinn", "kodrin3", "chainrun", "td_proj"})
      write_file(src / (std::string(pif) + ".pif"), pif);
    zip("pif.zip", {"kodrin.pif", "kodrinn.pif", "kodrin3.pif", "chainrun.pif", "td_proj.pif"});
    std::vector<std::string> sections;
    // The font line names the display, so the font in win.ini shows which of these files the
    // installer used.
    for (const char* kind : {"mga", "cga", "cge", "ega", "vga", "vbw", "vik", "700", "124"}) {
      sections.push_back(std::string("win_td.") + kind);
      write_file(src / sections.back(), std::string("font=") + kind + "\r\n");
    }
    zip("win_td.zip", sections);
    for (const char* name : {"td-help", "sample", "sensorex", "td-cntx", "commands", "exe"}) {
      write_file(src / (std::string(name) + ".txt"), name);
      zip(std::string(name) + ".zip", {std::string(name) + ".txt"});
    }
    // The installer must swap the middle line for its own chainrun command and keep the lines
    // around it.
    write_file(src / "roriviz.bat", "@echo off\r\nreplace-line\r\nrem done\r\n");
    write_file(src / "vga.ini", "vga");
    zip("rev1.zip", {"roriviz.bat", "vga.ini"});
    write_file(scratch / "A" / "TANDOL.1", "");
    write_file(scratch / "A" / "TANDOL.2", "");
    // The extractor: "pkunzip -d ARCHIVE [MEMBER]" unpacks with unzip, replacing old files.
    write_file(scratch / "A" / "PKUNZIP.COM",
               "#!/bin/sh\nshift\nexec " + unzip + " -o -q \"$@\"\n");
    ::chmod((scratch / "A" / "PKUNZIP.COM").c_str(), 0755);
    // The installer runs under a shell that outlives a Ctrl-C and records how it ended and
    // whether the terminal is back in line mode with echo.
    write_file(scratch / "run.sh",
               "trap : INT\ncd '" + scratch.str() +
                   "'\n"
                   "INSTALL_DRIVES='A=" +
                   (scratch / "A").string() + ";C=" + (scratch / "C").string() +
                   ";D=" + (scratch / "D").string() +
                   "' \"$1\"\n"
                   "status=$?\n"
                   "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | "
                   "tr '\\n' ' ' > tty\n"
                   "echo $status > status\n"
                   "echo STATUS=$status\n"
                   "sleep 600\n");
  }

  void TearDown() override {
    // A skipped test gets here too, without a server to end.
    if (started) tmux({"kill-server"});
  }

  void zip(const std::string& archive, const std::vector<std::string>& members) {
    std::vector<std::string> argv = {"zip", "-q", (scratch / "A" / archive).string()};
    argv.insert(argv.end(), members.begin(), members.end());
    // Running inside src stores the members under their bare names, without a directory.
    ASSERT_EQ(tandol_test::run_in(scratch / "src", argv).status, 0) << archive;
  }

  tandol_test::RunResult tmux(std::vector<std::string> args) {
    tandol_test::Command command;
    // The socket lies in the scratch directory, apart from any tmux server the user has running;
    // -u makes tmux treat the terminal as UTF-8.
    command.argv = {"tmux", "-u", "-S", (scratch / ("tmux" + std::to_string(servers))).string()};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.env = {"TERM=xterm", "LC_ALL=C.UTF-8"};
    command.time_limit = std::chrono::seconds(20);
    return tandol_test::run(command);
  }

  // Starts the installer in a new tmux server.
  void start() {
    // Otherwise a second run could be given the exit status of the first.
    fs::remove(scratch / "status");
    if (started) tmux({"kill-server"});
    ++servers;  // a server of its own, on a socket of its own
    // An empty configuration keeps the user's settings out, and the size matches the installer's
    // screen of 80 by 25, so that captured rows line up with its own.
    auto result = tmux({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "t",
                        "sh " + (scratch / "run.sh").string() + " " +
                            tandol_test::built_program("install").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    started = true;
  }

  // Takes tmux key names such as "Enter", "Down" or "C-c"; a string that is no key name is typed
  // as its characters.
  void keys(std::vector<std::string> names) {
    std::vector<std::string> args = {"send-keys", "-t", "t"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_EQ(tmux(args).status, 0);
  }

  std::vector<std::string> screen() {
    std::string text = tmux({"capture-pane", "-p", "-t", "t"}).out;
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      rows.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    // Pads a short capture with empty rows, so that tests can index up to 24 without a check.
    // Index 0 is screen row 1: rows[23] is row 24.
    rows.resize(25);
    for (std::string& row : rows)
      while (!row.empty() && row.back() == ' ') row.pop_back();
    return rows;
  }

  // Waits until a row of the screen holds the text; gives the screen then.
  std::vector<std::string> wait_for(const std::string& text) {
    std::vector<std::string> rows;
    // 300 tries with 50 ms between them give the text at least 15 seconds to appear.
    for (int tries = 0; tries < 300; ++tries) {
      rows = screen();
      for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string shown;
    for (const std::string& row : rows) shown += row + "\n";
    // Not fatal: the test goes on with the last screen seen, and the message shows what was there
    // instead.
    ADD_FAILURE() << "no \"" << text << "\" on the screen:\n" << shown;
    return rows;
  }

  // Waits for the installer's end and gives its exit status.
  int ended() {
    // The script writes the status file before it prints STATUS=, so the file is complete once the
    // text is shown. Its long sleep then keeps the pane open, and the final screen can still be
    // read.
    wait_for("STATUS=");
    std::string status = read_file(scratch / "status");
    // -1 cannot be a shell's exit status, so an empty file fails whatever comparison the test
    // makes.
    return status.empty() ? -1 : std::stoi(status);
  }

  ScratchDir scratch;
  std::string unzip;
  bool started = false;
  int servers = 0;
};

TEST_F(Terminal, FullInstallThenReinstall) {
  start();
  std::vector<std::string> rows = wait_for("Press ctrl+c to abort, or any other key to continue");
  EXPECT_EQ(rows[0], std::string(16, ' ') + "Tandol(tm) Installation Program");
  EXPECT_EQ(rows[1], rule());
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "This is Tandol 1.7, which has important differences from Tandol 1.6.");
  EXPECT_EQ(rows[23], "Press ctrl+c to abort, or any other key to continue");
  keys({"x"});
  rows = wait_for("PATH:  C:\\TANDOL");
  EXPECT_EQ(rows[15], std::string(19, ' ') + "PATH:  C:\\TANDOL");
  keys({"Enter"});
  wait_for("PATH:  C:\\WINDOWS");
  keys({"Enter"});
  wait_for("Leave blank or specify directory");
  keys({"Enter"});
  rows = wait_for("Use Arrow Keys to Select Item, and press ENTER");
  EXPECT_EQ(rows[13], " 3. Windows 386");
  keys({"Enter"});
  wait_for(" 9) VGA 1024x768 color display");
  keys({"Enter"});
  wait_for(" 2. Install Sensor Example");
  keys({"Enter"});
  rows = wait_for("(Sensor Example by");
  EXPECT_EQ(rows[9],
            " 2. C:\\TANDOL" + std::string(26, ' ') + "(Directory for this version of Tandol)");
  keys({"Down"});
  wait_for(" 1. NO CHANGE");
  keys({"Up", "Enter"});
  EXPECT_EQ(ended(), 0);
  rows = screen();
  EXPECT_EQ(rows[3], "Tandol installation is COMPLETE");
  EXPECT_EQ(rows[8], "TANDOL\\RORIVIZ in your AUTOEXEC.BAT file");
  EXPECT_EQ(rows[10], " You are missing one of the files HELVA.FON");
  // The script splits the output of stty into words and keeps those for line mode and echo; a
  // terminal left raw would give "-icanon -echo ".
  EXPECT_EQ(read_file(scratch / "tty"), "icanon echo ");

  fs::path c = scratch / "C";
  // There was no win.ini before, so the file holds just the new section after a blank line. The
  // font comes from win_td.mga, the display taken by pressing Enter.
  std::string win_ini =
      "\r\n[Tandol]\r\ncontextdir=C:\\TANDOL\\td-cntx\r\nhelpdir=C:\\TANDOL\\td-help\r\n"
      "commanddir=C:\\TANDOL\\commands\r\nfont=mga\r\n";
  EXPECT_EQ(read_file(c / "WINDOWS" / "win.ini"), win_ini);
  EXPECT_EQ(read_file(c / "TANDOL" / "roriviz" / "roriviz.bat"),
            "@echo off\r\nchainrun -i=C:\\TANDOL\\roriviz\\hercules.ini %1 %2 %3 %4 %5 %6 %7\r\n"
            "rem done\r\n");
  EXPECT_EQ(read_file(c / "WINDOWS" / "pif" / "kodrin.pif"), "kodrin");
  EXPECT_EQ(read_file(c / "TANDOL" / "exe.txt"), "exe");
  EXPECT_EQ(read_file(c / "TANDOL" / "td-cntx" / "td-cntx.txt"), "td-cntx");
  // Neither the product archives nor the unpacked win_td file may stay behind once their contents
  // are in place.
  EXPECT_FALSE(fs::exists(c / "TANDOL" / "exe.zip"));
  EXPECT_FALSE(fs::exists(c / "WINDOWS" / "win_td.mga"));
  // Drive D was never chosen, so nothing may be written there.
  EXPECT_TRUE(fs::is_empty(scratch / "D"));

  // Again, typed ahead: Windows 2.03 and the VGA color display.
  start();
  wait_for("Press ctrl+c to abort");
  // All keys are sent at once, so none may be lost while the installer draws. After x, three
  // Enters accept the directories, Down and Enter pick the Windows version, four Downs and Enter
  // move from mga to vga, and the last two Enters accept the remaining questions.
  keys({"x", "Enter", "Enter", "Enter", "Down", "Enter", "Down", "Down", "Down", "Down", "Enter",
        "Enter", "Enter"});
  EXPECT_EQ(ended(), 0);
  // The file of the first run is kept whole under the name win.old.
  EXPECT_EQ(read_file(c / "WINDOWS" / "win.old"), win_ini);
  // The old section is replaced, not repeated. The blank line that stood before it remains and the
  // new section brings another, hence two.
  EXPECT_EQ(read_file(c / "WINDOWS" / "win.ini"),
            "\r\n\r\n[Tandol]\r\ncontextdir=C:\\TANDOL\\td-cntx\r\nhelpdir=C:\\TANDOL\\td-help\r\n"
            "commanddir=C:\\TANDOL\\commands\r\nfont=vga\r\n");
  // For this Windows version kodrinn.pif is installed under the name kodrin.pif, replacing the
  // file of the first run.
  EXPECT_EQ(read_file(c / "WINDOWS" / "pif" / "kodrin.pif"), "kodrinn");
  EXPECT_FALSE(fs::exists(c / "WINDOWS" / "pif" / "kodrinn.pif"));
  EXPECT_EQ(read_file(c / "TANDOL" / "roriviz" / "roriviz.bat"),
            "@echo off\r\nchainrun -i=C:\\TANDOL\\roriviz\\vga.ini %1 %2 %3 %4 %5 %6 %7\r\n"
            "rem done\r\n");
}

TEST_F(Terminal, CtrlCEndsTheInstallAndRestoresTheTerminal) {
  start();
  wait_for("Press ctrl+c to abort");
  keys({"x"});
  wait_for("PATH:  C:\\TANDOL");
  keys({"D"});  // the field is in reverse video now
  keys({"C-c"});
  // 130 is 128 plus 2, the number of SIGINT, as a shell reports such an end.
  EXPECT_EQ(ended(), 130);
  EXPECT_EQ(read_file(scratch / "tty"), "icanon echo ");
  // The abort comes while the directories are still being asked for, before anything is created on
  // the drive.
  EXPECT_TRUE(fs::is_empty(scratch / "C"));
}

TEST_F(Terminal, ExtractorMissingEndsWithStatus1) {
  fs::remove(scratch / "A" / "PKUNZIP.COM");
  start();
  wait_for("Press ctrl+c to abort");
  // x and seven Enters answer every question with its default, which leads up to the first
  // archive.
  keys({"x", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter"});
  EXPECT_EQ(ended(), 1);
  std::vector<std::string> rows = screen();
  EXPECT_EQ(rows[3], "Copying PIF files...");
  // The 2 is the error number ENOENT, which the words after it spell out.
  EXPECT_EQ(rows[4], "error -1 2 No such file or directory unzipping a:\\pif.zip");
}

TEST(InstallProgram, RefusesToStartWithoutAGoodDriveMap) {
  ScratchDir scratch;
  // In turn: no variable at all, a directory that is not absolute, and an absolute one that does
  // not exist.
  for (const std::string& map :
       std::vector<std::string>{"", "C=relative", "C=" + (scratch / "missing").string()}) {
    tandol_test::Command command = tandol_test::built_command(scratch.path(), "install", {});
    if (map.empty()) {
      // Removes the variable rather than setting it empty, so a value from the tester's own
      // environment cannot reach the program.
      command.unset = {"INSTALL_DRIVES"};
    } else {
      command.env = {"INSTALL_DRIVES=" + map};
    }
    tandol_test::RunResult result = tandol_test::run(command);
    // Differs from 1 for a failed installation and 130 for an abort.
    EXPECT_EQ(result.status, 255) << map;
    EXPECT_NE(result.err.find("INSTALL_DRIVES"), std::string::npos) << map;
    // The refusal comes before the screen is set up, so not even an escape sequence is written.
    EXPECT_EQ(result.out, "") << map;
  }
}

TEST(InstallProgram, EndsWithStatus1AtTheEndOfItsInput) {
  tandol_test::ScratchDir scratch;
  std::filesystem::create_directories(scratch / "C");
  tandol_test::Command command = tandol_test::built_command(scratch.path(), "install", {});
  command.env = {"INSTALL_DRIVES=C=" + (scratch / "C").string()};
  // Turns an endless wait for a key into a failed test.
  command.time_limit = std::chrono::seconds(20);
  tandol_test::RunResult result = tandol_test::run(command);  // standard input: /dev/null
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("The input ended before the installation was complete."),
            std::string::npos);
  // The first prompt is drawn even though standard input is no terminal; the end of input is
  // noticed when a key is read.
  EXPECT_NE(result.out.find("Press ctrl+c to abort, or any other key to continue"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(scratch / "C"));
}

}  // namespace
