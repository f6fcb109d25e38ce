// The fixture runner: its own cases in testdata/cases, the splitting of command lines, the
// differences it reports and its update mode.
#include "testing/fixture_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "testing/tandol_test.h"

namespace tandol_test {
namespace {

// Expands to a static whose initializer registers the tests, so they exist before main runs them.
TANDOL_FIXTURE_SUITE(FixtureRunnerCases, "testing/testdata/cases");

// Covers runs of blanks, a tab, a comma that does not split, empty words, quotes in the middle of
// a word and a line of blanks only.
TEST(FixtureRunner, CommandLinesSplitAtBlanksAndQuotesGroup) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"unitbank  a,b\tc", {"unitbank", "a,b", "c"}},
      {"td_syntax \"two words\" \"\" x", {"td_syntax", "two words", "", "x"}},
      {"p a\"b c\"d \"\"", {"p", "ab cd", ""}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_line(c.line), c.words) << c.line;
  EXPECT_THROW(split_command_line("p \"open"), std::invalid_argument);
}

// A case folder made in a scratch directory.
struct MadeCase {
  // Holds the case folder itself; run_fixture_case makes another scratch directory for the
  // commands on each run.
  ScratchDir dir;
  MadeCase(const std::string& cmd) {
    fs::create_directories(dir / "in");
    // Gives every made case one input that the commands below leave unchanged, so tests can see
    // how such a file is treated.
    write_file(dir / "in" / "input.txt", "kept\n");
    write_file(dir / "cmd", cmd);
  }
  std::vector<std::string> run(bool update = false) { return run_fixture_case(dir.path(), update); }
};

TEST(FixtureRunner, EveryDifferenceIsReported) {
  // One command causes all five differences. No status file is written, so 0 is expected against
  // the actual 2.
  MadeCase made("sh -c \"echo out; echo new > made.txt; touch left.tmp; exit 2\"\n");
  write_file(made.dir / "stdout", "other\n");
  fs::create_directories(made.dir / "expected");
  write_file(made.dir / "expected" / "made.txt", "old\n");
  write_file(made.dir / "expected" / "missing.txt", "x");
  write_file(made.dir / "absent", "*.tmp\n");
  std::vector<std::string> failures = made.run();
  std::string all;
  for (const std::string& f : failures) all += f + "\n";
  // The exact count also shows that the empty error output and the untouched input.txt add no
  // failure.
  EXPECT_EQ(failures.size(), 5u) << all;
  for (const char* part : {"stdout differs", "status differs", "file made.txt differs",
                           "missing.txt is not there", "left.tmp is left"})
    EXPECT_NE(all.find(part), std::string::npos) << part << " in\n" << all;
}

TEST(FixtureRunner, UpdateWritesWhatTheRunMadeAndTheComparisonThenPasses) {
  MadeCase made("sh -c \"echo out; echo err >&2; cat input.txt > copy.txt\"\nsh -c \"exit 4\"\n");
  fs::create_directories(made.dir / "expected");
  // The outdated text shows that a listed file is refreshed from the run even though the run did
  // not change it.
  write_file(made.dir / "expected" / "input.txt", "listed before\n");
  write_file(made.dir / "expected" / "gone.txt", "not made by the run\n");
  EXPECT_TRUE(made.run(true).empty());
  EXPECT_EQ(read_file(made.dir / "stdout"), "out\n");
  EXPECT_EQ(read_file(made.dir / "stderr"), "err\n");
  // A single non-zero status is enough for the file to be written, with the zeros of the other
  // commands in it.
  EXPECT_EQ(read_file(made.dir / "status"), "0\n4\n");
  EXPECT_EQ(read_file(made.dir / "expected" / "copy.txt"), "kept\n");
  EXPECT_EQ(read_file(made.dir / "expected" / "input.txt"), "kept\n");  // listed, so kept
  EXPECT_FALSE(fs::exists(made.dir / "expected" / "gone.txt"));
  EXPECT_TRUE(made.run().empty());

  // This command prints nothing, succeeds and makes no file, so the second update has to remove
  // what the first one wrote.
  write_file(made.dir / "cmd", "true\n");
  EXPECT_TRUE(made.run(true).empty());
  for (const char* name : {"stdout", "stderr", "status", "expected/copy.txt"})
    EXPECT_FALSE(fs::exists(made.dir / name)) << name;
  EXPECT_TRUE(made.run().empty());
}

TEST(FixtureRunner, BuiltProgramsComeFirstOnThePath) {
  // The shell expansion cuts PATH at its first colon, leaving only the first entry.
  MadeCase made("sh -c \"echo ${PATH%%:*}\"\n");
  write_file(made.dir / "stdout", std::string(TANDOL_BIN_DIR) + "\n");
  EXPECT_TRUE(made.run().empty());
  write_file(made.dir / "cmd", "no-such-program-anywhere\n");
  // Emptied so that the output matches and only the other two differences remain.
  write_file(made.dir / "stdout", "");
  std::vector<std::string> failures = made.run();
  ASSERT_EQ(failures.size(), 2u);  // the error output and the status 127
}

}  // namespace
}  // namespace tandol_test
