// The run on a memory host: the command line and its echo, the flags, the progress lines, the
// files written and the exit statuses.
#include "strudia/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unitlib/host_memory.h"

namespace strudia {
namespace {

// Runs Main on a memory host and checks what a caller can see: the exit status, the echo and
// progress lines, the error text and the files left behind. RunStrudia starts the program with one
// command tail and returns its status and both output streams as a Ran; Lines, FirstLines and
// HasLine cut the standard output into lines for the checks. Relative names in a tail resolve
// under /work, so the tests plant their input files there before the run.
struct Ran {
  int status;
  std::string out, err;
};

// strudia with the command tail as its one argument, in /work of the host.
Ran RunStrudia(ul::MemoryHost& host, const std::string& tail) {
  // Main takes char**, so the arguments need writable storage that lives until it returns; tail
  // itself is const.
  std::string name = "strudia", arg = tail;
  std::vector<char*> argv{name.data(), arg.data()};
  // An empty tail is passed as no argument at all (argc 1), so "" and "   " test two different
  // cases.
  int status = Main(host, tail.empty() ? 1 : 2, argv.data());
  Ran r{status, host.out, host.err};
  // The host outlives the run, and the loop tests call it again. Without the clearing, the second
  // run would return the first run's lines too. The files stay.
  host.out.clear();
  host.err.clear();
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t b = 0;
  // A line counts when its CR LF is there: "a\r\nb" gives just "a", and an empty line is kept as
  // an empty string.
  for (std::size_t e; (e = text.find("\r\n", b)) != std::string::npos; b = e + 2)
    lines.push_back(text.substr(b, e - b));
  return lines;
}

// The first n lines of the standard output (fewer when it has fewer).
std::vector<std::string> FirstLines(const Ran& r, std::size_t n) {
  std::vector<std::string> lines = Lines(r.out);
  // A bare resize would pad a shorter output with empty strings.
  if (lines.size() > n) lines.resize(n);
  return lines;
}

bool HasLine(const Ran& r, const std::string& line) {
  for (const std::string& l : Lines(r.out))
    if (l == line) return true;
  return false;
}

// Names run from the inside out: ['Motor','Pump'] is Motor inside Pump. Package Pump encloses task
// Motor, which encloses entry Start, so two units can have diagrams of their own.
constexpr std::string_view kLibrary =
    "entity(1,package,['Pump'],_).\nentity(2,task,['Motor','Pump'],_).\n"
    "entity(3,entry,['Start','Motor','Pump'],_).\n"
    "encloses(1,2).\nencloses(2,3).\nexported(2).\nexported(3).\n";

TEST(Run, UsageAndEcho) {
  ul::MemoryHost host;
  for (std::string tail : {"", "   "}) {
    Ran r = RunStrudia(host, tail);
    EXPECT_EQ(r.status, 254);
    EXPECT_EQ(r.out, std::string(kUsage) + "\r\n");
  }
  // The input is missing each time: after the echo, the file error ends the run with 3.
  const std::pair<std::string, std::string> echoes[] = {
      {"lib,", "strudia lib.PAL,,"},
      {"lib", "strudia lib.PAL,,"},
      {" lib.pal , out ", "strudia lib.pal,out.bde,"},
      {"lib,,t", "strudia lib.PAL,,t"},
      {"lib.d,dir/out,x,", "strudia lib.d,dir/out.bde,x,"},
      {"lib,OUT.BDE,i=x.ini , z=y,", "strudia lib.PAL,OUT.BDE,i=x.ini , z=y,"},
  };
  // The pairs show that a missing output name stays empty, that blanks around the two names go,
  // and that the flags are echoed as typed, inner blanks included.
  for (const auto& [tail, echo] : echoes) {
    Ran r = RunStrudia(host, tail);
    EXPECT_EQ(r.status, 3) << tail;
    EXPECT_EQ(Lines(r.out).front(), echo);
    EXPECT_EQ(r.err, "\r\n\r\nERR 1001 File not found\r\n");
  }
}

TEST(Run, FlagsSettingsAndProgress) {
  ul::MemoryHost host;
  host.files["/work/lib.PAL"] = kLibrary;
  // The key pump is a unit name and matches Pump in any letter case. A name is looked up before a
  // kind, so 0 wins over the default of 2 for packages.
  host.files["/work/my.ini"] = "name_format(format_8_3). expand_level(pump, 0).";
  // Level 4 alone is given, so levels 1 to 3 are reported as filled in; a missing level 5 is not
  // reported.
  host.files["/work/my.zom"] = "zoom(4,583,298,7,13).";
  // Flag letters work in either case, and the blank after "z=" is trimmed before the file is
  // opened.
  Ran r = RunStrudia(host, "lib,chart,I=my.ini,z= my.zom,trace,x,");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(FirstLines(r, 10),
            (std::vector<std::string>{
                "strudia lib.PAL,chart.bde,I=my.ini,z= my.zom,trace,x,",
                "Consulting input file lib.PAL", "Consulting ini file: my.ini",
                "Consulting zoom file: my.zom", "WARNING: no zoom level 1; using the built-in one",
                "WARNING: no zoom level 2; using the built-in one",
                "WARNING: no zoom level 3; using the built-in one",
                "In execute, input file is lib.PAL", "In execute, output file is chart.bde",
                "In execute, flags are I=my.ini,z= my.zom,trace,x,"}));
  EXPECT_TRUE(HasLine(r, "Composing diagrams ..."));
  EXPECT_TRUE(HasLine(r, "Generating chart.bde:"));
  // expand_level(pump, 0) in the ini file keeps Motor from a diagram of its own.
  EXPECT_TRUE(HasLine(r, "Generating pump.bde:"));
  EXPECT_FALSE(HasLine(r, "Generating motor.bde:"));
  EXPECT_EQ(host.files.count("/work/chart.bde"), 1u);
  EXPECT_EQ(host.files.count("/work/pump.bde"), 1u);
  EXPECT_EQ(host.files.count("/work/motor.bde"), 0u);
  EXPECT_EQ(r.err, "");
}

TEST(Run, OutputDirectoryExistingFilesAndDefaults) {
  ul::MemoryHost host;
  host.files["/work/lib.PAL"] = kLibrary;
  host.files["/work/out/chart.bde"] = "old top";
  host.files["/work/out/Pump.BDE"] = "someone's file";
  Ran r = RunStrudia(host, "lib,out/chart,");
  EXPECT_EQ(r.status, 0);
  // With no flags both default files are looked for and not found. The built-in zoom table then
  // goes in whole, so no line about a single level follows.
  EXPECT_EQ(
      FirstLines(r, 10),
      (std::vector<std::string>{"strudia lib.PAL,out/chart.bde,", "Consulting input file lib.PAL",
                                "Consulting default zoom file: RORIVIZ.ZOM",
                                "WARNING: can't consult roriviz.zom; using defaults",
                                "Consulting default ini file: RORIVIZ.INI",
                                "WARNING: can't consult roriviz.ini; using defaults",
                                "WARNING:  Missing or invalid file name format directive.",
                                "          Using default file format.", "Composing diagrams ...",
                                "Generating out/chart.bde:"}));
  // The top-level file is replaced; a file that only differs in case is left alone.
  EXPECT_NE(host.files["/work/out/chart.bde"], "old top");
  EXPECT_EQ(host.files["/work/out/Pump.BDE"], "someone's file");
  // Pump.BDE takes the name pump.bde when case is ignored, so a number is added.
  EXPECT_TRUE(HasLine(r, "Generating out/pump1.bde:"));
  EXPECT_TRUE(HasLine(r, "Generating out/motor.bde:"));
  EXPECT_EQ(host.files.count("/work/out/motor.bde"), 1u);
}

TEST(Run, FailuresAndTheirStatuses) {
  {
    // The output directory does not exist: the diagram file cannot be created.
    ul::MemoryHost host;
    host.files["/work/lib.PAL"] = kLibrary;
    Ran r = RunStrudia(host, "lib,nodir/out,");
    // The test above has out/ through the files planted in it; nothing is planted under nodir.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "\r\n\r\nERR 1002 Path not found\r\n");
  }
  {
    // 101 units of one name: 100 diagrams, an error line for the last, and status 254.
    ul::MemoryHost host;
    std::string library;
    for (int i = 0; i < 101; ++i) {
      // Packages get odd ids and objects even ones: i = 0 gives 1 and 2, i = 100 gives 201 and
      // 202, so no id occurs twice.
      std::string unit = std::to_string(2 * i + 1), object = std::to_string(2 * i + 2);
      library += "entity(" + unit + ",package,['Valve'],_).\nentity(" + object +
                 ",object,['V','Valve'],_).\nencloses(" + unit + "," + object + ").\n";
    }
    host.files["/work/lib.PAL"] = library;
    Ran r = RunStrudia(host, "lib,out,");
    EXPECT_EQ(r.status, 254);
    EXPECT_TRUE(
        HasLine(r, "ERROR:  no diagram file name is left for Valve; its diagram is not written"));
    EXPECT_TRUE(HasLine(r, "Generating valve99.bde:"));
    // Running out of names sets the status but does not stop the run.
    EXPECT_FALSE(HasLine(r, "Abnormal termination."));
    std::size_t written = 0;
    for (const auto& [path, text] : host.files) written += path.ends_with(".bde");
    // The names valve and valve1 to valve99 make 100 diagrams, and the top-level out.bde makes
    // 101.
    EXPECT_EQ(written, 101u);
  }
}

TEST(Run, NoInputIsReplacedByTheTopLevelDiagram) {
  const std::string library =
      std::string(kLibrary) +
      "parse_file_info('/work/p.par',p,'/work/src/pump.ada',32,time(1,2,3,0),date(2026,1,1),9).\n";
  // The victim is reached by another spelling of the library name, by a path through "..", and as
  // a source file that the library merely mentions.
  const struct {
    std::string tail, victim;
  } cases[] = {
      {"lib.bde,./lib.bde,", "/work/lib.bde"},
      {"lib.bde,x/../my.ini,i=my.ini", "/work/my.ini"},
      {"lib.bde,/work/src/pump.ada,", "/work/src/pump.ada"},
  };
  for (const auto& c : cases) {
    ul::MemoryHost host;
    host.files["/work/lib.bde"] = library;
    host.files["/work/my.ini"] = "name_format(format_8_3).";
    host.files["/work/src/pump.ada"] = "package Pump is end Pump;";
    std::string before = host.files[c.victim];
    Ran r = RunStrudia(host, c.tail);
    EXPECT_EQ(r.status, 3) << c.tail;
    std::vector<std::string> lines = Lines(r.out);
    // Calling back() on an empty vector is undefined, so the test must stop here.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("ERROR:  the output file ")) << lines.back();
    EXPECT_TRUE(lines.back().ends_with(" is an input of the run; nothing is written"));
    EXPECT_EQ(host.files[c.victim], before);
    // The three planted files are still the only ones. Each victim is among them, so the lookups
    // with [] above add no entry that would upset the count.
    EXPECT_EQ(host.files.size(), 3u);
  }
}

TEST(Run, LayoutParametersOfASettingsFileChangeNothing) {
  std::string diagrams[2];
  const char* ini[2] = {
      "name_format(format_8_3).",
      "name_format(format_8_3). layout_parameters(40,40,40,40,40,40,40,40,40,40)."};
  for (int i = 0; i < 2; ++i) {
    ul::MemoryHost host;
    host.files["/work/lib.PAL"] = kLibrary;
    host.files["/work/my.ini"] = ini[i];
    EXPECT_EQ(RunStrudia(host, "lib,out,i=my.ini").status, 0);
    diagrams[i] = host.files["/work/out.bde"] + host.files["/work/pump.bde"];
  }
  // Looking up a missing file with [] gives an empty text, so two runs that wrote nothing would
  // otherwise compare equal.
  EXPECT_FALSE(diagrams[0].empty());
  EXPECT_EQ(diagrams[0], diagrams[1]);
}

}  // namespace
}  // namespace strudia
