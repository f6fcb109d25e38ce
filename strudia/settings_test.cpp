// Settings files, the zoom table and the precedence of completed settings.
#include "strudia/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strudia/facts_testing.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace strudia {
namespace {

using ul::A;
using ul::Term;

// Feeds settings texts and planted files to the settings functions and checks the printed lines,
// the facts left in the store and the answers of the lookups. Facts gives the facts of one functor
// and arity as text in store order, and that order is checked because the first matching fact is
// the one in force. The tests that print or read files first put a memory host in scope, since the
// functions under test take no host argument. They move from reading files, through the zoom
// fallback and completion, to the lookups.
std::vector<std::string> Facts(ul::FactStore& store, std::string_view functor,
                               std::uint32_t arity) {
  return FactTexts(store, functor, arity, false);
}

// The levels run downwards because each row of the built-in table is put in front of the one
// before.
const std::vector<std::string> kBuiltInFirstFive{"zoom(5,449,231,7,12)", "zoom(4,583,298,7,13)",
                                                 "zoom(3,694,358,7,9)", "zoom(2,1166,601,6,16)",
                                                 "zoom(1,1822,941,6,12)"};

TEST(Settings, DefaultFilesFoundNowhereGiveTheBuiltInTable) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  ul::FactStore store;
  ConsultDefaultZoom(store);
  ConsultDefaultIni(store);
  // No line about a single level follows, because the whole table was added and levels 1 to 4 are
  // there.
  EXPECT_EQ(host.out,
            "Consulting default zoom file: RORIVIZ.ZOM\r\n"
            "WARNING: can't consult roriviz.zom; using defaults\r\n"
            "Consulting default ini file: RORIVIZ.INI\r\n"
            "WARNING: can't consult roriviz.ini; using defaults\r\n");
  // Level 5 stands first in store order.
  EXPECT_EQ(Facts(store, "zoom", 5), kBuiltInFirstFive);
  // The built-in table is not a file, so it leaves no zoom_file marker.
  EXPECT_TRUE(Facts(store, "zoom_file", 1).empty());
}

TEST(Settings, DefaultFilesAreSearchedBesideTheProgramAndAlongPath) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  // /opt/bin is not on this PATH, so the zoom file can be found there only as the directory of the
  // program. The ini file lies in the second PATH directory, so the search has to pass the first.
  host.env["PATH"] = "/p1:/p2";
  host.files["/opt/bin/RORIVIZ.ZOM"] = "zoom(1,10,10,1,1). zoom(2,20,20,2,2).";
  host.files["/p2/RORIVIZ.INI"] = "name_format(format_10_3). depth_limit(task, 4).";
  ul::FactStore store;
  ConsultDefaultZoom(store);
  ConsultDefaultIni(store);
  EXPECT_EQ(host.out,
            "Consulting default zoom file: RORIVIZ.ZOM\r\n"
            "WARNING: no zoom level 3; using the built-in one\r\n"
            "WARNING: no zoom level 4; using the built-in one\r\n"
            "Consulting default ini file: RORIVIZ.INI\r\n");
  // Levels from the file keep their place and the missing ones follow. Level 5 is not filled in
  // when a file was read.
  EXPECT_EQ(Facts(store, "zoom", 5),
            (std::vector<std::string>{"zoom(1,10,10,1,1)", "zoom(2,20,20,2,2)",
                                      "zoom(3,694,358,7,9)", "zoom(4,583,298,7,13)"}));
  // The marker holds the plain name, not the path where the file was found.
  EXPECT_EQ(Facts(store, "zoom_file", 1), (std::vector<std::string>{"zoom_file(RORIVIZ.ZOM)"}));
  EXPECT_EQ(Facts(store, "ini_file", 1), (std::vector<std::string>{"ini_file(RORIVIZ.INI)"}));
  EXPECT_EQ(Facts(store, "depth_limit", 2), (std::vector<std::string>{"depth_limit(task,4)"}));
}

TEST(Settings, NamedFilesAreTakenLiterally) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  host.files["/work/my.ini"] = "depth_limit(system, 2).";
  // This file would fit the pattern *.zom below, so the warning shows that the pattern is not
  // expanded.
  host.files["/work/a.zom"] = "zoom(4,1,1,1,1).";
  ul::FactStore store;
  ConsultNamedFile(store, " my.ini ", "ini");
  ConsultNamedFile(store, "", "zoom");
  ConsultNamedFile(store, "  ", "ini");
  ConsultNamedFile(store, "*.zom", "zoom");
  ConsultNamedFile(store, "missing.ini", "ini");
  // The warnings quote the name untrimmed: the two blanks of the fourth call follow the one blank
  // of the message.
  EXPECT_EQ(host.out,
            "Consulting ini file: my.ini\r\n"
            "WARNING: can't open specified zoom file: \r\n"
            "WARNING: can't open specified ini file:   \r\n"
            "WARNING: can't open specified zoom file: *.zom\r\n"
            "WARNING: can't open specified ini file: missing.ini\r\n");
  // The failed names leave no marker, so on their own they would not keep the default ini file
  // from being read.
  EXPECT_EQ(Facts(store, "ini_file", 1), (std::vector<std::string>{"ini_file(my.ini)"}));
  EXPECT_EQ(Facts(store, "depth_limit", 2), (std::vector<std::string>{"depth_limit(system,2)"}));
}

TEST(Settings, ZoomTermsAreCheckedWhenRead) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  ul::FactStore store;
  // Each rejected term breaks one rule: levels 0 and 6 are out of range, 1.0 is not an integer, a
  // and x are not numbers, and -5 and 0 are not positive. The 9.5 passes because only the level
  // has to be an integer.
  AddSettingsTerms(store,
                   "zoom(0,1,1,1,1). zoom(6,1,1,1,1). zoom(1.0,1,1,1,1). zoom(a,1,1,1,1).\n"
                   "zoom(2,-5,1,1,1). zoom(2,1,0,1,1). zoom(2,1,1,x,1).\n"
                   "zoom(3,700,360,7,9.5). zoom(1,2,3). zoom(5,1,1,1,1).");
  EXPECT_EQ(host.out,
            "WARNING: invalid zoom level ignored: zoom(0,1,1,1,1)\r\n"
            "WARNING: invalid zoom level ignored: zoom(6,1,1,1,1)\r\n"
            "WARNING: invalid zoom level ignored: zoom(1.0,1,1,1,1)\r\n"
            "WARNING: invalid zoom level ignored: zoom(a,1,1,1,1)\r\n"
            "WARNING: invalid zoom level ignored: zoom(2,-5,1,1,1)\r\n"
            "WARNING: invalid zoom level ignored: zoom(2,1,0,1,1)\r\n"
            "WARNING: invalid zoom level ignored: zoom(2,1,1,x,1)\r\n");
  EXPECT_EQ(Facts(store, "zoom", 5),
            (std::vector<std::string>{"zoom(3,700,360,7,9.5)", "zoom(5,1,1,1,1)"}));
  // With three arguments the term is not taken for a zoom level, so it is stored unchecked and
  // without a warning.
  EXPECT_EQ(Facts(store, "zoom", 3), (std::vector<std::string>{"zoom(1,2,3)"}));
}

TEST(Settings, TheDefaultZoomFileIsReadUnlessAZoomFileGaveLevels) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  // The default file gives all five levels, so the number of facts tells which files were read: 5
  // for this file alone, 6 with one level from the ini file, 4 for full.zom alone.
  host.files["/work/RORIVIZ.ZOM"] =
      "zoom(1,1,1,1,1). zoom(2,2,2,2,2). zoom(3,3,3,3,3). zoom(4,4,4,4,4). zoom(5,5,5,5,5).";
  host.files["/work/empty.zom"] = "name_format(format_8_3).";
  host.files["/work/z.ini"] = "zoom(4,9,9,9,9).";
  host.files["/work/full.zom"] =
      "zoom(1,8,8,8,8). zoom(2,8,8,8,8). zoom(3,8,8,8,8). zoom(4,8,8,8,8).";
  {
    // A zoom file without levels: the default file is still read.
    ul::FactStore store;
    ConsultNamedFile(store, "empty.zom", "zoom");
    ConsultDefaultZoom(store);
    EXPECT_EQ(Facts(store, "zoom", 5).size(), 5u);
  }
  {
    // Levels from an ini file: the default file is still read, and stands behind them.
    ul::FactStore store;
    ConsultNamedFile(store, "z.ini", "ini");
    ConsultDefaultZoom(store);
    EXPECT_EQ(Facts(store, "zoom", 5).front(), "zoom(4,9,9,9,9)");
    EXPECT_EQ(Facts(store, "zoom", 5).size(), 6u);
  }
  {
    ul::FactStore store;
    ConsultNamedFile(store, "full.zom", "zoom");
    ConsultDefaultZoom(store);
    // Four facts mean that the default file was left unread and that level 5 was not added.
    EXPECT_EQ(Facts(store, "zoom", 5).size(), 4u);
  }
  // The three blocks share one host, so their lines add up here. The last block adds only the line
  // of its named file.
  EXPECT_EQ(host.out,
            "Consulting zoom file: empty.zom\r\n"
            "Consulting default zoom file: RORIVIZ.ZOM\r\n"
            "Consulting ini file: z.ini\r\n"
            "Consulting default zoom file: RORIVIZ.ZOM\r\n"
            "Consulting zoom file: full.zom\r\n");
}

TEST(Settings, CompletionGivesSpecificSettingsPrecedence) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  ul::FactStore store;
  // The word all comes before the explicit list for Pump, and units is given twice for both
  // limits, so the checks below show what completion moves and what it leaves.
  AddSettingsTerms(store,
                   "depth_limit(package, 5). depth_limit(units, 3). depth_limit(units, 7).\n"
                   "expand_level(units, 2). expand_level(units, 4).\n"
                   "exported_kinds(system, task, (1, 2), all).\n"
                   "exported_kinds(system, 'Pump', (1, 1), [object]).\n"
                   "exported_kinds(package, package, (1, 9), units).\n"
                   "hidden_kinds(task, task, (1, 1), all).\n");
  CompleteSettings(store);
  // The first units fact is taken out and its 3 goes to the back for the three unit kinds, behind
  // the package 5 that was already there. The second units fact stays, and system gets the default
  // 99.
  EXPECT_EQ(Facts(store, "depth_limit", 2),
            (std::vector<std::string>{"depth_limit(package,5)", "depth_limit(units,7)",
                                      "depth_limit(package,3)", "depth_limit(subprogram,3)",
                                      "depth_limit(task,3)", "depth_limit(system,99)"}));
  // The units 4 stands first because it stayed in place while the others were added behind it.
  EXPECT_EQ(Facts(store, "expand_level", 2),
            (std::vector<std::string>{"expand_level(units,4)", "expand_level(package,2)",
                                      "expand_level(subprogram,2)", "expand_level(task,2)",
                                      "expand_level(system,1)"}));
  std::vector<std::string> exported = Facts(store, "exported_kinds", 4);
  ASSERT_EQ(exported.size(), 3u);
  // The rule for Pump was second in the text and is now first, since the two rules with words
  // moved to the back. The word all is expanded before units, which fixes the order of the other
  // two.
  EXPECT_EQ(exported[0], "exported_kinds(system,Pump,(1 , 1),[object])");
  EXPECT_EQ(exported[1],
            "exported_kinds(system,task,(1 , 2),[package,task,task_type,subprogram,generic,"
            "object,number,type,subtype,entry,exception,renaming,instantiation])");
  EXPECT_EQ(exported[2],
            "exported_kinds(package,package,(1 , 9),[package,task,task_type,subprogram,generic,"
            "instantiation])");

  // The object copies the facts here, so CompleteSettings has to run first.
  Settings s(store);
  auto depth = [&](std::string_view kind, std::string_view name) {
    // Taking the value without a test is allowed because completion gives each of the four kinds a
    // limit.
    return *s.DepthLimit(A(kind), A(name));
  };
  // Both 5 and 3 are stored for package, and the first one counts.
  EXPECT_EQ(depth("package", "P"), 5);
  EXPECT_EQ(depth("subprogram", "P"), 3);
  EXPECT_EQ(depth("task", "P"), 3);
  EXPECT_EQ(depth("system", ""), 99);
  // A unit's name in a settings term matches the library's name in any letter case.
  EXPECT_TRUE(s.Exported(A("system"), A(""), A("package"), A("PUMP"), 1).Admits(A("object")));
  // The built-in rule would admit a task here; the rule for Pump replaces it and lists only
  // object.
  EXPECT_FALSE(s.Exported(A("system"), A(""), A("package"), A("PUMP"), 1).Admits(A("task")));
  // Depth 2 lies outside the range (1, 1). No other rule fits a package in a system diagram, and
  // the built-in rule shows packages' units at depth 1 only.
  EXPECT_FALSE(s.Exported(A("system"), A(""), A("package"), A("PUMP"), 2).Admits(A("object")));
  EXPECT_TRUE(s.Exported(A("system"), A(""), A("task"), A("T"), 2).Admits(A("object")));
  // The range of the task rule ends at 2, so at depth 3 the built-in rule applies and admits just
  // entries.
  EXPECT_FALSE(s.Exported(A("system"), A(""), A("task"), A("T"), 3).Admits(A("object")));
  EXPECT_TRUE(s.Exported(A("system"), A(""), A("task"), A("T"), 3).Admits(A("entry")));
}

TEST(Settings, BuiltInKindRule) {
  // The store is empty, so each lookup falls through to the built-in rule. Nothing is printed, so
  // no host is needed.
  ul::FactStore store;
  Settings s(store);
  // The rows come in pairs around the edges of the rule, such as a package at depth 1 and at depth
  // 2. The flag exported chooses between the Exported and Hidden lookups.
  struct Case {
    bool exported;
    std::string_view diagram, node;
    std::int32_t depth;
    std::string_view cls;
    bool admitted;
  } cases[] = {
      {true, "system", "package", 1, "task_type", true},
      {true, "system", "package", 1, "object", false},
      {true, "system", "package", 2, "package", false},
      {true, "system", "task", 5, "entry", true},
      {true, "system", "task", 1, "object", false},
      {true, "system", "subprogram", 1, "package", false},
      {true, "package", "task", 7, "renaming", true},
      {true, "task", "subprogram", 2, "exception", true},
      {false, "system", "package", 1, "package", false},
      {false, "package", "package", 1, "object", true},
      {false, "package", "package", 2, "object", false},
      {false, "task", "package", 1, "object", false},
      {false, "subprogram", "subprogram", 1, "number", true},
  };
  for (const Case& c : cases) {
    Settings::KindList k = c.exported ? s.Exported(A(c.diagram), A("D"), A(c.node), A("N"), c.depth)
                                      : s.Hidden(A(c.diagram), A("D"), A(c.node), A("N"), c.depth);
    // The row is printed with a failure, since the line number is the same for all rows.
    EXPECT_EQ(k.Admits(A(c.cls)), c.admitted)
        << c.exported << " " << c.diagram << " " << c.node << " " << c.depth << " " << c.cls;
  }
}

}  // namespace
}  // namespace strudia
