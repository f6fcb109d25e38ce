/*
 * Checks the name functions with tables of inputs and expected results, and with direct calls for
 * the numbered and unique names. No files are needed: the names that exist are a set in memory,
 * which a lambda makes known to MakeUniqueName. The table loops use EXPECT checks, so one failing
 * case is reported with its input and the rest still run.
 */
#include "parser/file_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace td {
namespace {

TEST(FileNamesTest, ChangeExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
    const char* old;
  };
  // ".." is shorter than its search bound of 3, so ".par" is appended and gives "...par"; in "X."
  // the lone dot is the old extension.
  const Case cases[] = {
      {"X.ADA", ".par", "X.par", ".ADA"},
      {"X", ".par", "X.par", ""},
      {"/A.B/X", ".par", "/A.B/X.par", ""},
      {"./X.ADA", ".par", "./X.par", ".ADA"},
      {"../X", ".par", "../X.par", ""},
      {"..", ".par", "...par", ""},
      {".profile", ".par", ".profile.par", ""},
      {"..x", ".par", "..x.par", ""},
      {"a.b.c", ".par", "a.b.par", ".c"},
      {"out/x.y/z", ".par", "out/x.y/z.par", ""},
      {"X.", ".par", "X.par", "."},
      {"NAME1.par", "", "NAME1", ".par"},
      {"", ".par", ".par", ""},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    // ChangeExtension leaves old alone when it appends, so an expected "" is this initial value.
    std::string old;
    ChangeExtension(name, c.extension, &old);
    EXPECT_EQ(name, c.expected) << c.name;
    EXPECT_EQ(old, c.old) << c.name;
  }
}

TEST(FileNamesTest, SplitPathAtTheLastSlash) {
  struct Case {
    const char* path;
    const char* dir;
    const char* file;
  };
  const Case cases[] = {
      {"a/b/X.ADA", "a/b/", "X.ADA"}, {"X.ADA", "", "X.ADA"}, {"/X", "/", "X"},
      {"A:X.ADA", "", "A:X.ADA"},     {"dir/", "dir/", ""},   {"a\\b", "", "a\\b"},
  };
  for (const Case& c : cases) {
    // The "?" would remain if SplitPath failed to write a part that comes out empty.
    std::string dir = "?", file = "?";
    SplitPath(c.path, &dir, &file);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
}

TEST(FileNamesTest, FullPathFromTheCurrentDirectory) {
  struct Case {
    const char* cwd;
    const char* name;
    const char* expected;
  };
  // "..X.ADA" has no slash after its dots, so it is an ordinary name. The parent of "/" is "/"
  // itself.
  const Case cases[] = {
      {"/work/sub", "X.ADA", "/work/sub/X.ADA"},
      {"/work/sub", "/src/X.ADA", "/src/X.ADA"},
      {"/work/sub", "./X.ADA", "/work/sub/X.ADA"},
      {"/work/sub", "../X.ADA", "/work/X.ADA"},
      {"/work/sub", "../lib/X.ADA", "/work/lib/X.ADA"},
      {"/work/sub", "sub2/X.ADA", "/work/sub/sub2/X.ADA"},
      {"/work/sub", "A:X.ADA", "/work/sub/A:X.ADA"},
      {"/work/sub", "..X.ADA", "/work/sub/..X.ADA"},
      {"/work", "../X.ADA", "/X.ADA"},
      {"/", "../X.ADA", "/X.ADA"},
      {"/", "./X.ADA", "/X.ADA"},
      {"/", "X.ADA", "/X.ADA"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FullPath(c.name, c.cwd), c.expected) << c.cwd << " " << c.name;
}

TEST(FileNamesTest, NumberedNamesKeepEightCharactersOfBaseAndNumber) {
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 0), "/tmp/CALENDAR.par");
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 1), "/tmp/CALENDA1.par");
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 9), "/tmp/CALENDA9.par");
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 10), "/tmp/CALEND10.par");
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 99), "/tmp/CALEND99.par");
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 100), "/tmp/CALEN100.par");
  EXPECT_EQ(NumberedName("/tmp/CALENDAR.par", 999), "/tmp/CALEN999.par");
  EXPECT_EQ(NumberedName("P.par", 2), "P2.par");
  // Only the last dot of the file part counts: the base is "x.y", shorter than the 6 characters
  // allowed, so nothing is cut.
  EXPECT_EQ(NumberedName("a.b/x.y.par", 12), "a.b/x.y12.par");
}

TEST(FileNamesTest, MakeUniqueNameTakesTheFirstFreeVariant) {
  // P.par and P1.par are taken, which leaves P2.par; Q1.par does not matter, because Q.par itself
  // is free.
  std::set<std::string> existing = {"P.par", "P1.par", "Q1.par"};
  auto taken = [&](const std::string& n) { return existing.count(n) != 0; };
  std::string p = "P.par";
  EXPECT_TRUE(MakeUniqueName(p, taken));
  EXPECT_EQ(p, "P2.par");
  std::string q = "Q.par";
  EXPECT_TRUE(MakeUniqueName(q, taken));
  EXPECT_EQ(q, "Q.par");
  std::string r = "R.par";
  // All 1000 candidates, 0 to 999, are refused here.
  EXPECT_FALSE(MakeUniqueName(r, [](const std::string&) { return true; }));
  EXPECT_EQ(r, "R.par");
}

}  // namespace
}  // namespace td
