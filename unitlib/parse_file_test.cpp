// Real parse files through the reader, the store and the declaration names: the worked parse
// file of package P, and the parse files that td_syntax writes for the bundled example.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "testing/tandol_test.h"
#include "unitlib/decl_names.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace ul {
namespace {

using tandol_test::read_file;

TEST(ParseFileTest, WorkedParseFileOfPackageP) {
  std::string text = read_file(std::string(TANDOL_TEST_DIR) + "/testdata/package_p.par.txt");
  ASSERT_FALSE(text.empty());
  MemoryHost host;
  ScopedHost scoped(host);
  FactStore store;
  ConsultText(store, text);
  EXPECT_EQ(host.err, "");
  Term header = Term::Struct("ada_file", {Term::NewVar(), Term::NewVar(), Term::NewVar()});
  ASSERT_TRUE(store.First(header));
  EXPECT_EQ(WritePlain(header), "ada_file(P,C:\\WORK\\P.ADA,P.ADA)");
  EXPECT_EQ(store.Count("keyed_tree", 2), 2u);
  auto cu = KeyedTree(store, ParseTerm("key('P',2)"));
  ASSERT_TRUE(cu.has_value());
  auto info = unit_info(store, *cu);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(WriteQuoted(info->name_path) + " " + WriteQuoted(info->category) + " " +
                WriteQuoted(info->kind),
            "['P'] library_unit package_d");
  // The quoted writer gives back the same clauses (without the parser's line breaks).
  std::string rewritten;
  store.ForEach(Intern("keyed_tree"), 2, [&](Term t) {
    rewritten += WriteClause(t);
    return true;
  });
  EXPECT_EQ(
      rewritten,
      "keyed_tree(key('P',1),package_d(package_spec(id('P'),basic_d_item_list([]),empty))).\r\n"
      "keyed_tree(key('P',2),compilation_unit(context_clause(with_clause__use_clause_list__list([])"
      "),"
      "library_unit(ref(key('P',1))))).\r\n");
}

// Runs td_syntax on the bundled example and reads every parse file it writes: every clause reads
// without a syntax error, and every compilation unit has a header.
TEST(ParseFileTest, ParseFilesOfTheParserReadCleanly) {
  std::string parser = tandol_test::built_program("td_syntax").string();
  if (::access(parser.c_str(), X_OK) != 0) GTEST_SKIP() << "td_syntax is not built";
  tandol_test::ScratchDir scratch;
  std::string dir = scratch.str();
  std::string example = std::string(TANDOL_SOURCE_DIR) + "/examples/sensor/";
  int units = 0;
  for (const char* src :
       {"sensors.ads", "sensors.adb", "display.ads", "display.adb", "monitor.adb"}) {
    std::string report = dir + "/report.arg";
    std::vector<std::string> argv{parser, "-l3", "-r=" + report, example + src, dir};
    ASSERT_EQ(tandol_test::run_in(dir, argv).status, 0) << parser << " " << src;
    std::istringstream listed(read_file(report));
    std::string path;
    while (std::getline(listed, path)) {
      if (!path.empty() && path.back() == '\r') path.pop_back();
      if (path.empty()) continue;
      MemoryHost host;
      ScopedHost scoped(host);
      FactStore store;
      ConsultText(store, read_file(path));
      EXPECT_EQ(host.err, "") << path;
      EXPECT_EQ(store.Count("ada_file", 3), 1u) << path;
      store.ForEach(Intern("keyed_tree"), 2, [&](Term t) {
        if (t.Arg(2).Is("compilation_unit", 2)) {
          EXPECT_TRUE(unit_info(store, t.Arg(2)).has_value()) << WriteQuoted(t.Arg(1));
          ++units;
        }
        return true;
      });
      std::remove(path.c_str());
    }
    std::remove(report.c_str());
  }
  EXPECT_GE(units, 5);
}

}  // namespace
}  // namespace ul
