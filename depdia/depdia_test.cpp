// Tests of depdia: label cutting, sizes and unique names in the library; whole runs of td_syntax
// and depdia over small Ada programs kept as fixture cases.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "depdia/depdia.h"
#include "testing/fixture_runner.h"
#include "testing/tandol_test.h"

namespace {

TANDOL_FIXTURE_SUITE(DepdiaCases, "depdia/testdata/cases");

TEST(DepdiaLabels, NamesAreCutAfterUnderscoresBeyondPositionTen) {
  struct Case {
    dep::Name name;
    std::vector<std::string> lines;
  } cases[] = {
      {{"Abcdefghij_k"}, {"Abcdefghij_k"}},  // the only "_" at position 10
      {{"Abcde_ghijklm_opqr"}, {"Abcde_ghijklm_", "opqr"}},
      {{"P", "Q"}, {"P", "Q"}},
      {{"Very_Long_Name_With_Parts_Here"}, {"Very_Long_Name_", "With_Parts_Here"}},
      {{"Ends_With_Under_"}, {"Ends_With_Under_"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dep::LabelLines(c.name), c.lines) << c.name[0];
}

TEST(DepdiaLabels, TextWidthsAndBoxSizes) {
  EXPECT_DOUBLE_EQ(dep::TextWidth("MWmwAz_"), 6.5 + 6.5 + 5.5 + 5.5 + 6 + 5 + 5);
  dep::Node n;
  n.name = {"Main"};
  dep::SizeNode(n, false);
  // TW = 6 + 5.5 + 5 + 5 + 5 = 26.5, W = round(26.5 + 16), BH = round(9 + 8).
  EXPECT_EQ(n.w, 43);
  EXPECT_EQ(n.bh, 17);
  dep::Node t;
  t.name = {"P", "Q"};
  dep::SizeNode(t, true);
  // Two lines: TH = 9 + 9 + 8; BH = 34; E = round(34 / 3) = 11.
  EXPECT_EQ(t.bh, 34);
  EXPECT_EQ(t.w2, t.w + 11);
  EXPECT_EQ(t.w3, t.w + 22);
}

TEST(DepdiaNames, UniqueNamesShortenTheBaseForTheCounter) {
  std::unordered_set<std::string> taken;
  std::vector<std::string> made;
  for (int i = 0; i < 12; ++i) {
    auto n = dep::UniqueName("ABCDEFGHIJ", ".BDE", taken);
    ASSERT_TRUE(n);
    taken.insert(*n);
    made.push_back(*n);
  }
  EXPECT_EQ(made[0], "ABCDEFGH.BDE");
  EXPECT_EQ(made[1], "ABCDEFG1.BDE");
  EXPECT_EQ(made[9], "ABCDEFG9.BDE");
  EXPECT_EQ(made[10], "ABCDEF10.BDE");
  EXPECT_EQ(made[11], "ABCDEF11.BDE");
  EXPECT_EQ(dep::UniqueName("AB", ".ARG", {}), "AB.ARG");
  // Taken names are compared ignoring case; when all 1000 are taken there is none.
  std::unordered_set<std::string> all{"X.ARG"};
  for (int i = 1; i <= 999; ++i)
    all.insert(std::string("X").append(std::to_string(i)).append(".ARG"));
  EXPECT_FALSE(dep::UniqueName("x", ".ARG", all));
}

namespace tt = tandol_test;

// Lines of a file, without their line ends.
std::vector<std::string> Lines(const tt::fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(tt::read_file(file));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

void RunChecked(const tt::fs::path& dir, const std::string& program,
                const std::vector<std::string>& args) {
  tt::RunResult r = tt::run(tt::built_command(dir, program, args));
  ASSERT_EQ(r.status, 0) << program << "\n" << r.out << r.err;
}

bool GnatInstalled() {
  tt::ScratchDir dir;
  tt::write_file(dir / "probe.ads", "package Probe is\nend Probe;\n");
  return tt::run_in(dir.path(), {"gcc", "-c", "-gnatc", "-gnat83", "probe.ads"}).status == 0;
}

// The compilation order as a compiler sees it: each listed file is compiled in a directory
// that holds only the files listed before it, so a file that comes before what it needs fails.
TEST(DepdiaOracle, EveryArgumentFileCompilesInItsOrder) {
  if (!GnatInstalled()) GTEST_SKIP() << "no Ada compiler";
  tt::ScratchDir work;
  tt::fs::path sources = tt::fs::path(TANDOL_TEST_DIR) / "testdata/oracle";
  for (const auto& e : tt::fs::directory_iterator(sources))
    tt::fs::copy_file(e.path(), work / e.path().filename());
  RunChecked(work.path(), "td_syntax", {"-l1", "-r=f.arg", "@sources.lst", "."});
  for (std::string mode : {"", "s"}) {
    tt::ScratchDir out;
    RunChecked(work.path(), "depdia", {"@f.arg," + (out / "ORACLE").string() + "," + mode});
    int lists = 0;
    for (const auto& e : tt::fs::directory_iterator(out.path())) {
      if (e.path().extension() != ".ARG") continue;
      ++lists;
      tt::ScratchDir compile;
      std::vector<std::string> listed = Lines(e.path());
      for (const std::string& file : listed) {
        tt::fs::path src(file);
        tt::fs::copy_file(src, compile / src.filename());
        tt::RunResult r =
            tt::run_in(compile.path(), {"gcc", "-c", "-gnatc", "-gnat83", src.filename().string()});
        EXPECT_EQ(r.status, 0) << e.path().filename() << ": " << src.filename() << "\n" << r.err;
      }
      EXPECT_EQ(listed.size(), 12u) << e.path().filename();
    }
    EXPECT_EQ(lists, 1) << "mode " << mode;
  }
}

// A with-chain of 100,000 units: every walk keeps its own stack, and nothing is quadratic.
TEST(DepdiaScale, AChainOfAHundredThousandUnits) {
  tt::ScratchDir work;
  std::string ada = "package P0 is\nend P0;\n";
  const int n = 100000;
  for (int i = 1; i < n; ++i) {
    std::string p = std::string("P").append(std::to_string(i)),
                q = std::string("P").append(std::to_string(i - 1));
    ada += "with " + q + ";\npackage " + p + " is\nend " + p + ";\n";
  }
  tt::write_file(work / "chain.ada", ada);
  RunChecked(work.path(), "td_syntax", {"-l1", "-r=f.arg", "chain.ada", "."});
  auto start = std::chrono::steady_clock::now();
  tt::Command c = tt::built_command(work.path(), "depdia", {"@f.arg,chain,"});
  c.time_limit = std::chrono::seconds(60 * tt::kTimeScale);
  tt::RunResult r = tt::run(c);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_LT(seconds, 20.0 * tt::kTimeScale);
  EXPECT_EQ(Lines(work / "CHAIN.ARG"), std::vector<std::string>{(work / "chain.ada").string()});
  // One level per unit: P99999 at the top, P0 at the bottom; the trailer counts every arc.
  std::vector<std::string> bde = Lines(work / "chain.BDE");
  ASSERT_GE(bde.size(), 3u);
  EXPECT_EQ(bde[bde.size() - 2], "100000 99999");
}

}  // namespace
