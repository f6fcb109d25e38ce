// The run of td_syntax: in memory through a host of the test's own, and as the real program on
// real files.
#include "parser/run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "parser/memory_host.h"
#include "testing/tandol_test.h"

namespace td {
namespace {

namespace fs = std::filesystem;

// A minimal unit that parses without errors, for tests that look at names, reports and messages
// rather than at clauses.
constexpr const char* kPackage = "package P is end P;\n";
// What ClearProgressLine writes: the 75 blanks must match kProgressBlanks in run.cpp.
const std::string kClear = std::string(75, ' ') + "\r";
const std::string kUsage = "usage: td_syntax [-v] [-lN] [-r=filepath] adafile [directory]\n";

// The first line of a parse file.
std::string Header(const std::string& text) { return text.substr(0, text.find("\r\n") + 2); }

// Runs the whole program in memory. One host serves all runs of a test, so its files, out and err
// carry over from run to run; a test clears what it wants to compare afresh.
class RunTest : public ::testing::Test {
 protected:
  // The run creates no directories itself, so those named as output directories are set up here.
  void SetUp() override { host.directories = {"/work/o", "/work/out", "/out"}; }  // for outputs
  MemoryHost host;
};

TEST_F(RunTest, WithoutAnAdaFileTheUsageLineEndsTheRun) {
  EXPECT_EQ(host.Run({}), kStatusFailed);
  EXPECT_EQ(host.err, kUsage);
  host.err.clear();
  EXPECT_EQ(host.Run({"-v", "-l2"}), kStatusFailed);
  EXPECT_EQ(host.err, kUsage);
  // The command line is refused before the banner is written, so each of the two runs leaves only
  // the blanked progress line on standard output.
  EXPECT_EQ(host.out, kClear + kClear);
}

TEST_F(RunTest, UnknownOptions) {
  EXPECT_EQ(host.Run({"-x", "A.ADA"}), kStatusFailed);
  EXPECT_EQ(host.err, "unknown Option -x\n");
  host.err.clear();
  // The option -v is accepted first; the lone dash has no letter after it and gets a message of
  // its own.
  EXPECT_EQ(host.Run({"-v", "-", "A.ADA"}), kStatusFailed);
  EXPECT_EQ(host.err, "unknown Option -\n");
  // Options are read before any file is opened or created.
  EXPECT_EQ(host.files.size(), 0u);
}

TEST_F(RunTest, BannerAndDetailLevel) {
  struct Case {
    std::vector<std::string> args;
    const char* banner;
    int level;
  };
  // The banner shows the level as given, while DetailLevel() holds it to 1 to 3: -l7 prints 7 but
  // runs at 3. A level of 0, from -l, -l0 or -lx, is left out of the banner and becomes 3 after
  // it. The last level option wins, so -l1 -f prints -l2. Only the letter after the dash selects
  // an option, so -vq counts as -v. Digits are read up to the first other character, and a number
  // too large stops at INT_MAX.
  const Case cases[] = {
      {{"A.ADA"}, "td_syntax  A.ADA \n", 3},
      {{"-v", "A.ADA", "out"}, "td_syntax -v A.ADA out/\n", 3},
      {{"-vq", "-l2", "-r=R", "A.ADA", "out/", "extra"}, "td_syntax -v -l2 -r A.ADA out/\n", 2},
      {{"-l", "A.ADA"}, "td_syntax  A.ADA \n", 3},
      {{"-l0", "A.ADA"}, "td_syntax  A.ADA \n", 3},
      {{"-lx", "A.ADA"}, "td_syntax  A.ADA \n", 3},
      {{"-f", "-l1", "A.ADA"}, "td_syntax  -l1 A.ADA \n", 1},
      {{"-l1", "-f", "A.ADA"}, "td_syntax  -l2 A.ADA \n", 2},
      {{"-l7", "A.ADA"}, "td_syntax  -l7 A.ADA \n", 3},
      {{"-l007x", "A.ADA"}, "td_syntax  -l7 A.ADA \n", 3},
      {{"-l99999999999", "A.ADA"}, "td_syntax  -l2147483647 A.ADA \n", 3},
  };
  for (const Case& c : cases) {
    // Starting again with the input alone removes the parse file of the case before, which would
    // otherwise push this one to a numbered name.
    host.files = {{"/work/A.ADA", kPackage}};
    host.out.clear();
    host.Run(c.args);
    EXPECT_EQ(host.out.substr(0, host.out.find('\n') + 1), c.banner);
    // The level is a global that keeps its value after the run, until the next run resets it.
    EXPECT_EQ(DetailLevel(), c.level) << c.banner;
  }
}

TEST_F(RunTest, OneFileIntoTheCurrentDirectoryWithAReport) {
  host.files["/work/src/ABC.ADA"] = kPackage;
  EXPECT_EQ(host.Run({"-r=X.ARG", "src/ABC.ADA"}), kStatusOk);
  EXPECT_EQ(host.err, "");
  // The report names the parse file as the run built it, relative to the current directory; only
  // the header carries the absolute input path.
  EXPECT_EQ(host.files["/work/X.ARG"], "ABC.par\r\n");
  EXPECT_EQ(Header(host.files["/work/ABC.par"]),
            "ada_file('ABC','/work/src/ABC.ADA','ABC.ADA').\r\n");
  EXPECT_EQ(
      host.out.substr(0, host.out.find(":\n") + 2),
      "td_syntax  -r src/ABC.ADA \nCreating report file: X.ARG\nParsing src/ABC.ADA > ABC.par:\n");
  // Without -v, ProcessFile blanks the progress line once the parse file is closed, and nothing is
  // shown after that.
  EXPECT_EQ(host.out.substr(host.out.size() - kClear.size()), kClear);
}

TEST_F(RunTest, TheDirectoryGetsItsSlashOnce) {
  host.files["/work/A.ADA"] = kPackage;
  host.Run({"A.ADA", "out"});
  // The second run finds A.par in place and moves on to A1.par, which shows that both spellings
  // lead to the same directory.
  host.Run({"A.ADA", "out/"});
  EXPECT_EQ(host.files.count("/work/out/A.par"), 1u);
  EXPECT_EQ(host.files.count("/work/out/A1.par"), 1u);
  // The module name comes from the parse file name finally taken, hence A1, while the last
  // argument keeps the input's own name.
  EXPECT_EQ(Header(host.files["/work/out/A1.par"]), "ada_file('A1','/work/A.ADA','A.ADA').\r\n");
}

TEST_F(RunTest, HeaderTextsDoubleTheirQuotes) {
  host.files["/src/it's `q`.ada"] = kPackage;
  EXPECT_EQ(host.Run({"/src/it's `q`.ada"}), kStatusOk);
  // Quotes and backquotes are doubled only inside the atoms; the parse file's name on disk keeps
  // them single. The input path is already absolute, so it is used without the current directory.
  EXPECT_EQ(Header(host.files["/work/it's `q`.par"]),
            "ada_file('it''s ``q``','/src/it''s ``q``.ada','it''s ``q``.ada').\r\n");
}

TEST_F(RunTest, LongNamesAreKeptWhole) {
  // With 300 characters the banner and the Parsing line outgrow the 256-byte buffer of FormatV,
  // which then formats a second time into a larger one.
  std::string name(300, 'n');
  host.files[host.Absolute("../" + name + ".ada")] = kPackage;
  EXPECT_EQ(host.Run({"-r=R", "../" + name + ".ada", "/out"}), kStatusOk);
  EXPECT_EQ(host.files["/work/R"], "/out/" + name + ".par\r\n");
  // From /work, the leading ../ resolves to the root, so the header shows a slash and the name.
  EXPECT_EQ(Header(host.files["/out/" + name + ".par"]),
            "ada_file('" + name + "','/" + name + ".ada','" + name + ".ada').\r\n");
}

TEST_F(RunTest, ArgumentFileNamesAreParsedInOrder) {
  // Tabs, blanks, CR LF and empty lines all separate names, and the last name ends with the text,
  // without a line end.
  host.files = {{"/work/LIST", "A.ADA\tB.ADA \r\n\r\n  C.ADA"},
                {"/work/A.ADA", kPackage},
                {"/work/B.ADA", kPackage},
                {"/work/C.ADA", kPackage}};
  EXPECT_EQ(host.Run({"-v", "-r=R.ARG", "@LIST", "o"}), kStatusOk);
  EXPECT_EQ(host.files["/work/R.ARG"], "o/A.par\r\no/B.par\r\no/C.par\r\n");
  // With -v an empty line goes out before each listed file, hence the two line ends after LIST.
  EXPECT_NE(host.out.find("Opening argument file: LIST\n\nParsing A.ADA > o/A.par:\n"),
            std::string::npos);
  EXPECT_NE(host.out.find("\nParsing B.ADA > o/B.par:\n"), std::string::npos);
}

TEST_F(RunTest, AnEmptyArgumentFileGivesAnEmptyReport) {
  host.files = {{"/work/LIST", " \r\n"}};
  EXPECT_EQ(host.Run({"-r=R.ARG", "@LIST"}), kStatusOk);
  // Comparing all files also shows that no parse file was made: a list of blanks yields no name,
  // and the run still ends with status 0.
  EXPECT_EQ(host.files,
            (std::map<std::string, std::string>{{"/work/LIST", " \r\n"}, {"/work/R.ARG", ""}}));
}

TEST_F(RunTest, TheSameInputTwiceGivesTwoParseFiles) {
  host.files = {{"/work/LIST", "P.ADA P.ADA"}, {"/work/P.ADA", kPackage}};
  EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusOk);
  // The report gives the names really taken, so a reader of it finds both parse files.
  EXPECT_EQ(host.files["/work/R"], "P.par\r\nP1.par\r\n");
  EXPECT_EQ(Header(host.files["/work/P1.par"]), "ada_file('P1','/work/P.ADA','P.ADA').\r\n");
}

TEST_F(RunTest, AMissingInputEndsTheRunAndKeepsEarlierFilesListed) {
  host.files = {
      {"/work/LIST", "A.ADA B.ADA C.ADA"}, {"/work/A.ADA", kPackage}, {"/work/C.ADA", kPackage}};
  EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusFailed);
  // A's line is written as soon as A.par is closed, so it survives the failure of B.
  EXPECT_EQ(host.files["/work/R"], "A.par\r\n");
  EXPECT_NE(host.out.find("Can't open input file: B.ADA\n"), std::string::npos);
  // A missing input is reported on standard output and ends the run through EndRun, not Fatal, so
  // the error output stays empty. C is not reached.
  EXPECT_EQ(host.err, "");
  EXPECT_EQ(host.files.count("/work/B.par") + host.files.count("/work/C.par"), 0u);
}

TEST_F(RunTest, FailuresBeforeTheFirstInput) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // The report file is created before wildcards are refused and before the argument file is
  // opened. Wildcards are looked for ahead of the @ sign, so @LIST* is refused without opening a
  // list. Both -r= and -r give an empty report path, which leaves the message ending in a blank.
  const Case cases[] = {
      {{"-r=R", "A?.ADA"}, "Regular expressions not yet implemented\n"},
      {{"-r=R", "@LIST*"}, "Regular expressions not yet implemented\n"},
      {{"-r=R", "@NOPE"}, "Can't open argument file: NOPE\n"},
      {{"-r=", "A.ADA"}, "Cant open report file \n"},
      {{"-r", "A.ADA"}, "Cant open report file \n"},
  };
  for (const Case& c : cases) {
    host.files = {{"/work/A.ADA", kPackage}};
    host.err.clear();
    EXPECT_EQ(host.Run(c.args), kStatusFailed) << c.err;
    EXPECT_EQ(host.err, c.err);
    EXPECT_EQ(host.files.count("/work/A.par"), 0u) << c.err;
    if (c.args[0] == "-r=R") {
      EXPECT_EQ(host.files["/work/R"], "") << "created before the first input";
    }
  }
}

TEST_F(RunTest, AReportFileThatIsAnInputIsRefusedBeforeItIsCreated) {
  host.files = {
      {"/work/LIST", "A.ADA B.ADA"}, {"/work/A.ADA", kPackage}, {"/work/B.ADA", kPackage}};
  // The link leads to the second name of the list: the check must follow links and go through the
  // whole list before the first file is parsed.
  host.links["/work/R"] = "B.ADA";
  EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusFailed);
  EXPECT_EQ(host.err, "Report file R is the input file B.ADA\n");
  EXPECT_EQ(host.files["/work/B.ADA"], kPackage);
  EXPECT_EQ(host.files.count("/work/A.par"), 0u);
}

TEST_F(RunTest, AParseFileThatCannotBeWrittenIsDeletedAndNotListed) {
  host.files = {
      {"/work/LIST", "A.ADA B.ADA"}, {"/work/A.ADA", kPackage}, {"/work/B.ADA", kPackage}};
  // The third write is the one for B.par and fails. A report line is written only after its parse
  // file is closed, so B is not listed.
  host.writes_before_failure = 2;  // A.par and its report line
  EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusFailed);
  EXPECT_EQ(host.err, "Cant write file B.par\n");
  EXPECT_EQ(host.files["/work/R"], "A.par\r\n");
  EXPECT_EQ(host.files.count("/work/A.par"), 1u);
  EXPECT_EQ(host.files.count("/work/B.par"), 0u);
}

TEST_F(RunTest, CtrlCDeletesThePartialParseFileAndEndsWithStatusOne) {
  host.files = {{"/work/LIST", "A.ADA B.ADA C.ADA"},
                {"/work/A.ADA", kPackage},
                {"/work/B.ADA", kPackage},
                {"/work/C.ADA", kPackage}};
  // OutInit has already taken the name B.par when this line is shown, so the interrupt comes with
  // a parse file in progress. The request is only recorded; the run ends at its next
  // CheckInterrupt, and the host's destructor clears the request for later tests.
  host.InterruptOn("Parsing B.ADA");
  EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusInterrupted);
  EXPECT_EQ(host.files["/work/R"], "A.par\r\n");
  EXPECT_EQ(host.files.count("/work/B.par") + host.files.count("/work/C.par"), 0u);
  // CheckInterrupt blanks the progress line and ends the run without a message.
  EXPECT_EQ(host.out.substr(host.out.size() - kClear.size()), kClear);
}

TEST_F(RunTest, NoFreeNumberedName) {
  host.files["/work/P.ADA"] = kPackage;
  host.files["/work/P.par"] = "old";
  // With P.par and P1.par to P999.par all taken, the numbering runs out; none of them may be
  // overwritten.
  for (int n = 1; n <= 999; ++n) host.files["/work/P" + std::to_string(n) + ".par"] = "old";
  EXPECT_EQ(host.Run({"-r=R", "P.ADA"}), kStatusFailed);
  EXPECT_EQ(host.err, "No free name for parse file P.par\n");
  EXPECT_EQ(host.files["/work/R"], "");
  EXPECT_EQ(host.files["/work/P999.par"], "old");
}

// The real program, on real files.

using tandol_test::RunResult;

// Runs the built program as a process of its own, in a scratch directory that belongs to the one
// test.
class ProgramTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) {
    // Lets a test name a file in a subdirectory, such as src/ABC.ADA, without creating the
    // directory first.
    fs::create_directories((dir / name).parent_path());
    tandol_test::write_file(dir / name, text);
  }
  std::string Read(const std::string& name) { return tandol_test::read_file(dir / name); }
  // Looks at the name itself without following links, so a dangling link counts as existing.
  bool Exists(const std::string& name) { return fs::exists(fs::symlink_status(dir / name)); }

  // Starts td_syntax in the test directory.
  tandol_test::Child Start(const std::vector<std::string>& args) {
    return tandol_test::Child(tandol_test::built_command(dir, "td_syntax", args));
  }

  RunResult Run(const std::vector<std::string>& args) { return Start(args).wait(); }

  // Must be declared before dir, which is initialized from it.
  tandol_test::ScratchDir scratch;
  const fs::path dir = scratch.path();
};

TEST_F(ProgramTest, UsageOnTheErrorOutput) {
  RunResult o = Run({});
  EXPECT_EQ(o.status, 254);
  // The blanks that clear the progress line go to standard output, so the usage line stands alone
  // here.
  EXPECT_EQ(o.err, kUsage);
}

TEST_F(ProgramTest, ParsesIntoTheCurrentDirectoryAndListsTheParseFile) {
  Write("src/ABC.ADA", kPackage);
  RunResult o = Run({"-r=X.ARG", "src/ABC.ADA"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(
      o.out.substr(0, o.out.find(":\n") + 2),
      "td_syntax  -r src/ABC.ADA \nCreating report file: X.ARG\nParsing src/ABC.ADA > ABC.par:\n");
  EXPECT_EQ(Read("X.ARG"), "ABC.par\r\n");
  // The header starts with the current directory as the program gets it, with links resolved;
  // canonical brings the scratch path to the same form.
  std::string full = fs::canonical(dir).string() + "/src/ABC.ADA";
  EXPECT_EQ(Header(Read("ABC.par")), "ada_file('ABC','" + full + "','ABC.ADA').\r\n");
}

TEST_F(ProgramTest, ExistingNamesAndSymbolicLinksAreNeverWrittenThrough) {
  Write("P.ADA", kPackage);
  Write("P.par", "old");
  fs::create_symlink(dir / "target.txt", dir / "P1.par");  // dangling
  RunResult o = Run({"-r=R", "P.ADA"});
  EXPECT_EQ(o.status, 0);
  // P.par is a file and P1.par a link to nothing. Both count as taken, so the first free name is
  // P2.par.
  EXPECT_EQ(Read("R"), "P2.par\r\n");
  EXPECT_EQ(Read("P.par"), "old");
  // Creating P1.par through the link would have made this file.
  EXPECT_FALSE(fs::exists(dir / "target.txt"));
}

TEST_F(ProgramTest, FilesThatCannotBeOpenedOrCreated) {
  Write("P.ADA", kPackage);
  fs::create_directory(dir / "adir");
  // The output directory is missing and is not created. The report file comes first, so it exists
  // and stays empty.
  RunResult o = Run({"-r=R", "P.ADA", "nodir"});
  EXPECT_EQ(o.status, 254);
  EXPECT_EQ(o.err, "Cant Open file nodir/P.par\n");
  EXPECT_EQ(Read("R"), "");

  // A directory can be named but not read as a file, so it gets the message of a missing input, on
  // standard output.
  o = Run({"-r=R", "adir"});
  EXPECT_EQ(o.status, 254);
  EXPECT_NE(o.out.find("Can't open input file: adir\n"), std::string::npos);
  EXPECT_EQ(o.err, "");

  // A report file that cannot be opened ends the run before the input is touched.
  o = Run({"-r=adir", "P.ADA"});
  EXPECT_EQ(o.status, 254);
  EXPECT_EQ(o.err, "Cant open report file adir\n");
  EXPECT_FALSE(Exists("P.par"));

  // Longer than the path limit of Linux, 4096 bytes; the name is refused like a missing file and
  // still shown whole.
  std::string longName(5000, 'x');
  o = Run({longName});
  EXPECT_EQ(o.status, 254);
  EXPECT_NE(o.out.find("Can't open input file: " + longName + "\n"), std::string::npos);

  // A zero byte in a listed name names no file, not the file in front of it.
  using namespace std::string_literals;
  // The s suffix keeps the text beyond the zero byte, where a plain literal would end. ProcessFile
  // joins its message as strings instead of formatting it, so the whole name appears in the
  // output.
  Write("LIST", "P.ADA\0junk"s);
  o = Run({"-r=R", "@LIST"});
  EXPECT_EQ(o.status, 254);
  EXPECT_NE(o.out.find("Can't open input file: P.ADA\0junk\n"s), std::string::npos);
  EXPECT_FALSE(Exists("P.par"));
}

// A report file that is one of the inputs would be emptied by its creation: refused first,
// whatever spelling or link names it.
TEST_F(ProgramTest, AReportFileThatIsAnInputIsRefusedAndTheInputKept) {
  Write("x.ada", kPackage);
  Write("sub/y.ada", kPackage);
  fs::create_symlink("x.ada", dir / "link.ada");
  Write("LIST", "sub/y.ada\nx.ada\n");
  struct Case {
    std::vector<std::string> args;
    std::string input;  // the input that the report file names
  };
  // The message gives the input as the command line or the list spells it, so a report x.ada over
  // the argument link.ada names link.ada. The argument file is itself an input and is compared
  // before the names in it.
  const Case cases[] = {
      {{"-r=x.ada", "x.ada"}, "x.ada"},        {{"-r=./x.ada", "x.ada"}, "x.ada"},
      {{"-r=link.ada", "x.ada"}, "x.ada"},     {{"-r=x.ada", "link.ada"}, "link.ada"},
      {{"-r=sub/../x.ada", "@LIST"}, "x.ada"}, {{"-r=LIST", "@LIST"}, "LIST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    RunResult o = Run(c.args);
    EXPECT_EQ(o.status, 254);
    // Dropping the three characters of -r= leaves the report path as typed: -r=./x.ada gives
    // ./x.ada.
    EXPECT_EQ(o.err, "Report file " + c.args[0].substr(3) + " is the input file " + c.input + "\n");
    EXPECT_EQ(o.out.find("Creating report file"), std::string::npos);
    EXPECT_EQ(Read("x.ada"), kPackage);
    EXPECT_EQ(Read("sub/y.ada"), kPackage);
    EXPECT_EQ(Read("LIST"), "sub/y.ada\nx.ada\n");
    EXPECT_FALSE(Exists("x.par") || Exists("y.par"));
  }
  // A report file that is no input is emptied as before.
  Write("R", "old");
  EXPECT_EQ(Run({"-r=R", "@LIST"}).status, 0);
  // The refused runs left no parse files, so both plain names are free. The order is that of the
  // list, and sub/ is dropped because parse files go to the output directory, here the current
  // one.
  EXPECT_EQ(Read("R"), "y.par\r\nx.par\r\n");
}

TEST_F(ProgramTest, BinaryJunkNeverCrashes) {
  std::string junk;
  // A fixed seed gives the same bytes each time, so a failure can be repeated. The unsigned
  // arithmetic wraps, and the bytes come from bit 16 upward because the low bits of such a
  // generator repeat quickly.
  unsigned x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    junk += static_cast<char>(x >> 16);
  }
  Write("JUNK.ADA", junk);
  RunResult o = Run({"-r=R", "JUNK.ADA"});
  // Junk may parse or end in a reported error; death by a signal or another status fails the test.
  ASSERT_TRUE(o.status == 0 || o.status == 254) << o.status;
  // Report and parse file must agree with the status: both are there after success, and after a
  // failure the report is empty and the parse file gone.
  EXPECT_EQ(Read("R"), o.status == 0 ? "JUNK.par\r\n" : "");
  EXPECT_EQ(Exists("JUNK.par"), o.status == 0);
  EXPECT_NE(o.out.find("?? lexical error ["), std::string::npos);
}

TEST_F(ProgramTest, CtrlCEndsWithStatusOneAndLeavesNoPartialParseFile) {
  Write("A.ADA", kPackage);
  // Lexical errors fill the console pipe, which this test does not read until after Ctrl-C.
  Write("B.ADA", std::string(400000, '$'));
  Write("LIST", "A.ADA B.ADA");
  tandol_test::Child td_syntax = Start({"-r=R", "@LIST"});  // its output is read by wait()
  // Waits up to 5 seconds (500 times 10 ms) for B.par, the sign that A is finished and B has
  // begun.
  for (int i = 0; i < 500 && !Exists("B.par"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Exists("B.par"));
  // Gives the program time to get into B and fill the pipe, so that the signal finds it in the
  // middle of its work.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(td_syntax.pid(), SIGINT);
  // Status 1 shows that the program ended in its own orderly way and was not killed by the signal.
  EXPECT_EQ(td_syntax.wait().status, 1);
  EXPECT_EQ(Read("R"), "A.par\r\n");
  EXPECT_TRUE(Exists("A.par"));
  EXPECT_FALSE(Exists("B.par"));
}

// A name chain of a million components at every level: no step of parsing, pruning or writing
// goes as deep as the chain on the machine stack, and the parse file is written whole. One test
// per kind and level, so that they run side by side.
class ChainTest : public ProgramTest,
                  public ::testing::WithParamInterface<std::tuple<tandol_test::NameChain, int>> {};

TEST_P(ChainTest, MillionComponentNameChain) {
  auto [kind, level] = GetParam();
  tandol_test::ChainProgram chain = tandol_test::chain_program(kind, 1000000);
  Write("P.ADA", chain.source);
  RunResult o = Run({"-l" + std::to_string(level), "-r=R", "P.ADA"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(Read("R"), "P.par\r\n");
  std::string par = Read("P.par");
  // A million components are joined 999999 times, and level 3 writes one functor for each join;
  // levels 1 and 2 write none.
  EXPECT_EQ(tandol_test::count_of(par, chain.functor), level == 3 ? 999999u : 0u);
  // An empty line separates the clauses, so the last one starts 4 characters after the last CR LF
  // CR LF.
  std::size_t last = par.rfind("\r\n\r\n");
  ASSERT_NE(last, std::string::npos);
  // The two texts looked for take 19 characters each, which leaves 2 of the 40 for what stands
  // between them.
  std::string unit = par.substr(last + 4, 40);  // the last clause is the unit's
  // Searching backward from position 0 can match only at the start, so this tests the beginning of
  // the clause.
  EXPECT_EQ(unit.rfind("keyed_tree(key('P',", 0), 0u) << unit;
  EXPECT_NE(unit.find("),compilation_unit("), std::string::npos) << unit;
  // The closing period and line end show that the file was not cut short.
  EXPECT_EQ(par.substr(par.size() - 3), ".\r\n");
}

// Three kinds of chain at three levels make nine tests, each named by its kind and level so that
// the names stay distinct.
INSTANTIATE_TEST_SUITE_P(Levels, ChainTest,
                         ::testing::Combine(::testing::Values(tandol_test::NameChain::kSelected,
                                                              tandol_test::NameChain::kIndexed,
                                                              tandol_test::NameChain::kAttribute),
                                            ::testing::Values(1, 2, 3)),
                         [](const auto& info) {
                           return tandol_test::chain_kind_name(std::get<0>(info.param)) + "_level" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace td
