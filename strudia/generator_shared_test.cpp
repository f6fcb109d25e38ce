// The pieces that the three generators share: the zoom-fact check, the file-name rule, the
// trimming of named files and the record of input files.
#include "strudia/generator_shared.h"

#include <gtest/gtest.h>

#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"

namespace strudia {
namespace {

// Each refused case breaks one condition: a level outside 1 to 5, a level written as a float, or a
// size that is zero, negative or not a number. Sizes may be fractions, the level may not.
TEST(GeneratorShared, AZoomFactNeedsALevelFromOneToFiveAndPositiveSizes) {
  struct Case {
    const char* fact;
    bool valid;
  } cases[] = {
      {"zoom(1,1822,941,6,12).", true},    {"zoom(5,1.5,2,0.5,9).", true},
      {"zoom(0,1822,941,6,12).", false},   {"zoom(6,1822,941,6,12).", false},
      {"zoom(2.0,1166,601,6,16).", false}, {"zoom(3,694,0,7,9).", false},
      {"zoom(4,583,298,-7,13).", false},   {"zoom(4,583,298,7,x).", false},
  };
  for (const Case& c : cases) {
    ul::TermReader reader(c.fact);
    EXPECT_EQ(ValidZoom(reader.Next()), c.valid) << c.fact;
  }
  // The built-in rows must pass the same check as a fact from a settings file.
  for (const ZoomRow& row : kBuiltInZoom) EXPECT_TRUE(ValidZoom(ZoomFact(row))) << row.level;
}

TEST(GeneratorShared, FileNamesStayInTheirDirectoryAndNamedFilesLoseTheirBlanks) {
  EXPECT_EQ(PlainFileName("/="), "_=");
  // The tab and the control character at the end are both replaced, while the blank in the next
  // case stays.
  EXPECT_EQ(PlainFileName("a/b\tc\x01"), "a_b_c_");
  EXPECT_EQ(PlainFileName("Pump_2 x"), "Pump_2 x");
  EXPECT_EQ(TrimBlanks("  my.ini "), "my.ini");
  EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(GeneratorShared, AnInputIsRecognisedUnderAnyOfItsNames) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  host.files["/work/lib.PAL"] = "text";
  host.files["/work/out.bde"] = "text";
  InputFiles inputs;
  inputs.Note("lib.PAL");
  // A noted path with no file behind it matches nothing, not even its own name.
  inputs.Note("missing.ini");
  for (const char* name : {"lib.PAL", "/work/lib.PAL", "./lib.PAL", "sub/../lib.PAL"})
    EXPECT_TRUE(inputs.Holds(name)) << name;
  // "lib.pal" is refused because paths on this host differ by letter case.
  for (const char* name : {"out.bde", "missing.ini", "lib.pal"})
    EXPECT_FALSE(inputs.Holds(name)) << name;
}

}  // namespace
}  // namespace strudia
