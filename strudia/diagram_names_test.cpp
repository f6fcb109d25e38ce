// Diagram file names: name formats, the output-name check and unique numbered names.
#include "strudia/diagram_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace strudia {
namespace {

using ul::A;
using ul::Term;

// What one run of the check leaves behind: the limit, the top-level name and the text of the
// warnings.
struct Checked {
  std::int32_t name_length;
  std::string top_level, out;
};

// The output-name check for the settings text and the top-level file name.
Checked Check(std::string_view settings, const std::string& base) {
  // The in-memory host must be current before the check runs, since the warnings are read back
  // from it.
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  ul::FactStore store;
  ul::ConsultText(store, settings);
  store.AddFront(Term::Struct("diagram_base", {A(base)}));
  DiagramNames names;
  // The check comes before TopLevel, so top_level shows the replacement when the given name was
  // too long.
  names.CheckOutputName(store);
  return {names.name_length(), names.TopLevel(store), host.out};
}

// Each WriteLine ends in a carriage return and a line feed in the captured output.
constexpr std::string_view kMissingFormat =
    "WARNING:  Missing or invalid file name format directive.\r\n"
    "          Using default file format.\r\n";
constexpr std::string_view kBadTotal =
    "WARNING:  Total file name length supplied is invalid.\r\n"
    "          Will use defaults.\r\n";
constexpr std::string_view kBadOutput =
    "WARNING:  Command line output file name is invalid.\r\n"
    "          Default file name (system.bde) will be used.\r\n";

// The limit for format_8_3 is 12 characters, so "abcdefgh.bde" just fits and "abcdefghi.bde" with
// 13 is replaced. Where both fact forms are present, the one-argument form decides; with two facts
// of the same form, the first does.
TEST(DiagramNames, FormatsTotalsAndTheOutputName) {
  struct Case {
    std::string_view settings;
    std::string base;
    std::int32_t name_length;
    std::string top_level, out;
  } cases[] = {
      {"name_format(format_8_3).", "abcdefgh.bde", 8, "abcdefgh.bde", ""},
      {"name_format(format_8_3).", "abcdefghi.bde", 8, "system.bde", std::string(kBadOutput)},
      {"", "out.bde", 8, "out.bde", std::string(kMissingFormat)},
      {"name_format(format_99_3).", "out.bde", 8, "out.bde", std::string(kMissingFormat)},
      {"name_format('format_8_3').", "out.bde", 8, "out.bde", ""},
      {"name_format(format_10_3, 12).", "out.bde", 8, "out.bde", ""},
      {"name_format(format_8_3, 20).", "out.bde", 8, "out.bde", std::string(kBadTotal)},
      // A total that leaves no room for a name is refused too.
      {"name_format(format_8_3, 4).", "out.bde", 8, "out.bde", std::string(kBadTotal)},
      {"name_format(format_8_3, 5).", "x.bde", 1, "x.bde", ""},
      {"name_format(format_18_3_alt).", "a_long_output_name.bde", 18, "a_long_output_name.bde", ""},
      {"name_format(format_26_3). name_format(format_8_3, 9).", "x.bde", 26, "x.bde", ""},
      {"name_format(format_8_3, 9). name_format(format_10_3, x).", "x.bde", 5, "x.bde", ""},
      {"name_format(format_10_3, x).", "x.bde", 10, "x.bde", ""},
      {"name_format(format_8_3).", "system.bde", 8, "system.bde", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " " + c.base);
    Checked got = Check(c.settings, c.base);
    EXPECT_EQ(got.name_length, c.name_length);
    EXPECT_EQ(got.top_level, c.top_level);
    EXPECT_EQ(got.out, c.out);
  }
}

// The base is cut to 8, 7 and then 6 characters as the counter takes no, one and two places, so
// the 12 names end at counter 11.
TEST(DiagramNames, NumberedNamesOfOneBase) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  DiagramNames names;
  std::vector<std::string> got;
  for (int i = 0; i < 12; ++i) got.push_back(*names.UniqueName("sensor_controller"));
  EXPECT_EQ(got, (std::vector<std::string>{"sensor_c.bde", "sensor_1.bde", "sensor_2.bde",
                                           "sensor_3.bde", "sensor_4.bde", "sensor_5.bde",
                                           "sensor_6.bde", "sensor_7.bde", "sensor_8.bde",
                                           "sensor_9.bde", "sensor10.bde", "sensor11.bde"}));
  // A base shorter than the limit keeps all its characters in front of the counter.
  EXPECT_EQ(*names.UniqueName("io"), "io.bde");
  EXPECT_EQ(*names.UniqueName("io"), "io1.bde");
  EXPECT_EQ(*names.UniqueName("io"), "io2.bde");
  // 99 numbered names, then none.
  for (int i = 0; i < 97; ++i) ASSERT_TRUE(names.UniqueName("io"));
  // By now "io" has used its bare name and its 99 numbers, 3 + 97 = 100 names in all. Another base
  // is not affected by that.
  EXPECT_EQ(*names.UniqueName("zz"), "zz.bde");
  EXPECT_FALSE(names.UniqueName("io"));
}

// The relative directory "out/" reaches the files under /work/out in the in-memory host.
TEST(DiagramNames, ExistingFilesAndTheTopLevelNameAreTaken) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  host.files["/work/out/SENSOR_C.BDE"] = "";
  host.files["/work/out/notes.txt"] = "";
  host.files["/work/out/io.bdex"] = "";
  ul::FactStore store;
  store.AddFront(Term::Struct("diagram_base", {A("OUT.bde")}));
  DiagramNames names;
  names.RegisterExisting("out/");
  // The top-level name keeps its letter case; folding applies only to the comparison.
  EXPECT_EQ(names.TopLevel(store), "OUT.bde");
  EXPECT_EQ(*names.UniqueName("sensor_controller"), "sensor_1.bde");
  // "out.bde" clashes with "OUT.bde" once folded, so the first counter is used.
  EXPECT_EQ(*names.UniqueName("out"), "out1.bde");
  // Neither "io.bdex" nor "notes.txt" ends in the extension, so both bare names are still free.
  EXPECT_EQ(*names.UniqueName("io"), "io.bde");
  EXPECT_EQ(*names.UniqueName("notes"), "notes.bde");
}

TEST(DiagramNames, LabelsAndTheStemOfTheTopLevelName) {
  EXPECT_EQ(DiagramNames::LabelBase("Sensor_Controller"), "sensor_controller");
  // The slash and the tab each become one underscore, so the length does not change.
  EXPECT_EQ(DiagramNames::LabelBase("a/b\tc"), "a_b_c");
  EXPECT_FALSE(DiagramNames::LabelBase("\"+\""));
  EXPECT_FALSE(DiagramNames::LabelBase(""));

  // An operator's diagram takes the stem of the top-level name; the same id keeps its name.
  const struct {
    // "Chart.bde" gives the stem "chart", whose bare name the top level holds, hence the 1. "x.y"
    // is too short for a stem and falls back to "system", which is free here. "Long_Top.name"
    // loses four characters, and the cut to 8 then drops the dot left at the end.
    std::string top, expected;
  } stems[] = {{"Chart.bde", "chart1.bde"},
               {"system.bde", "system1.bde"},
               {"x.y", "system.bde"},
               {"Long_Top.name", "long_top.bde"}};
  for (const auto& s : stems) {
    ul::MemoryHost host;
    ul::ScopedHost scoped(host);
    ul::FactStore store;
    // The label holds the double quotes themselves, which is what makes LabelBase refuse it.
    ul::ConsultText(store, "node_info(7,'\"+\"',subprogram_node,'',5).\n");
    store.AddFront(Term::Struct("diagram_base", {A(s.top)}));
    DiagramNames names;
    // Called only to record the top-level name as used; without it the first case would give
    // "chart.bde".
    names.TopLevel(store);
    EXPECT_EQ(*names.NameFor(store, ul::I(7)), s.expected) << s.top;
    // The second call must return the stored name; a fresh search would move on to the next
    // counter.
    EXPECT_EQ(*names.NameFor(store, ul::I(7)), s.expected) << s.top;
  }
}

}  // namespace
}  // namespace strudia
