// Tests of depdia: label cutting, sizes and unique names in the library; whole runs of td_syntax
// and depdia over small Ada programs kept as fixture cases.
#include <gtest/gtest.h>

#include "depdia/depdia.h"
#include "testing/fixture_runner.h"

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
  for (int i = 1; i <= 999; ++i) all.insert("X" + std::to_string(i) + ".ARG");
  EXPECT_FALSE(dep::UniqueName("x", ".ARG", all));
}

}  // namespace
