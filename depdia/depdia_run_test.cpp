// Runs of depdia in memory: parse files written as terms, a host that can fail a write.
#include <gtest/gtest.h>

#include "depdia/depdia.h"
#include "testing/tandol_test.h"
#include "unitlib/host_memory.h"
#include "unitlib/program.h"

namespace {

// The parse file of one library package that withs the given units.
std::string PackageParse(const std::string& module, const std::string& name,
                         const std::vector<std::string>& withs) {
  std::string ids;
  for (const std::string& w : withs)
    ids.append(ids.empty() ? "" : ",").append("id('").append(w).append("')");
  std::string context =
      withs.empty() ? "context_clause(with_clause__use_clause_list__list([]))"
                    : "context_clause(with_clause__use_clause_list__list([with_clause__use_clause_"
                      "list(with_clause(id_list([" +
                          ids + "])),use_clause_list([]))]))";
  return "ada_file('" + module + "','/src/" + module + ".ada','" + module + ".ada').\n" +
         "keyed_tree(key('" + module + "',1),package_d(package_spec(id('" + name +
         "'),dontcare,empty))).\n" + "keyed_tree(key('" + module + "',2),compilation_unit(" +
         context + ",library_unit(ref(key('" + module + "',1))))).\n";
}

// The same for a package body.
std::string BodyParse(const std::string& module, const std::string& name,
                      const std::vector<std::string>& withs) {
  std::string text = PackageParse(module, name, withs);
  auto replace = [&](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("package_d(package_spec(id('" + name + "'),dontcare,empty))",
          "package_b(id('" + name + "'),dontcare,empty)");
  replace("library_unit(ref(", "secondary_unit(library_unit_b(ref(");
  replace("))))).", ")))))).");
  return text;
}

// Writes of files whose name ends so fail as on a full disk.
class FailingHost : public ul::MemoryHost {
 public:
  std::string failing_suffix;
  ul::IoError WriteFile(const std::string& path, std::string_view data,
                        ul::WriteMode mode) override {
    if (!failing_suffix.empty() && path.size() >= failing_suffix.size() &&
        path.compare(path.size() - failing_suffix.size(), std::string::npos, failing_suffix) == 0)
      return ul::IoError::kDiskFull;
    return ul::MemoryHost::WriteFile(path, data, mode);
  }
};

struct Result {
  int status = 0;
  std::string out;
};

Result RunDepdia(FailingHost& host, const std::string& tail) {
  ul::ScopedHost scoped(host);
  dep::Depdia run;
  Result r;
  try {
    if (!run.Execute(tail)) r.status = 254;
    else r.status = run.final_status();
  } catch (const ul::ProgramExit& e) { r.status = e.status() & 0xff; }
  r.out = host.out;
  return r;
}

// Units A and B (two roots) and the files list of them.
void TwoRoots(FailingHost& host) {
  host.files["/work/a.par"] = PackageParse("a", "A", {});
  host.files["/work/b.par"] = PackageParse("b", "Beta_Unit", {});
  host.files["/work/list"] = "a.par\nb.par\n";
}

TEST(DepdiaRun, ADiagramThatCannotBeWrittenIsReportedAndTheOthersFollow) {
  FailingHost host;
  TwoRoots(host);
  host.failing_suffix = "BETA_UNI.BDE";
  Result r = RunDepdia(host, "@list,top,");
  EXPECT_EQ(r.status, 254);
  EXPECT_NE(r.out.find("ERROR:  Diagram file BETA_UNI.BDE not written: ERR 1008"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(host.files.count("/work/top.BDE"));  // the overview
  EXPECT_TRUE(host.files.count("/work/A.BDE"));
  EXPECT_FALSE(host.files.count("/work/BETA_UNI.BDE"));
}

// The default settings files are found beside the program; where they are nowhere, the run
// warns and goes on with the built-in settings.
TEST(DepdiaRun, DefaultSettingsFilesBesideTheProgramOrNowhere) {
  for (bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "beside the program" : "nowhere");
    FailingHost host;
    TwoRoots(host);
    if (beside) {
      for (const char* name : {"RORIVIZ.INI", "RORIVIZ.ZOM"})
        host.files[host.program_dir + "/" + name] =
            tandol_test::read_file(std::string(TANDOL_SOURCE_DIR) + "/strudia/" + name);
    }
    Result r = RunDepdia(host, "@list,top,");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char* warning : {"WARNING: can not consult roriviz.ini; using defaults\r\n",
                                "WARNING: can not consult roriviz.zom; using defaults\r\n"})
      EXPECT_EQ(r.out.find(warning) == std::string::npos, beside) << r.out;
    EXPECT_TRUE(host.files.count("/work/top.BDE"));
    EXPECT_TRUE(host.files.count("/work/A.BDE"));
  }
}

TEST(DepdiaRun, NoNumberedNameLeftIsAnErrorAndNothingIsReplaced) {
  FailingHost host;
  TwoRoots(host);
  std::vector<std::string> taken{"BETA_UNI"};
  for (int i = 1; i <= 999; ++i) {
    std::string base = i <= 9 ? "BETA_UN" : i <= 99 ? "BETA_U" : "BETA_";
    taken.push_back(base + std::to_string(i));
  }
  for (const std::string& t : taken) {
    host.files["/work/" + t + ".BDE"] = "theirs";
    host.files["/work/" + t + ".ARG"] = "theirs";
  }
  Result r = RunDepdia(host, "@list,top,");
  EXPECT_EQ(r.status, 254);
  EXPECT_NE(r.out.find("ERROR:  No free diagram file name for [Beta_Unit]"), std::string::npos);
  EXPECT_NE(r.out.find("ERROR:  No free argument file name for diagram BETA_UNI"),
            std::string::npos)
      << r.out;
  for (const std::string& t : taken) {
    EXPECT_EQ(host.files["/work/" + t + ".BDE"], "theirs");
    EXPECT_EQ(host.files["/work/" + t + ".ARG"], "theirs");
  }
  EXPECT_TRUE(host.files.count("/work/A.BDE"));
}

// With the single-diagram flag, 150 nodes are partitioned and 149 are not.
TEST(DepdiaRun, TheSingleDiagramFlagStopsAtOneHundredAndFiftyNodes) {
  for (int units : {149, 150}) {
    FailingHost host;
    std::string list;
    for (int i = 0; i < units; ++i) {
      const std::string number = std::to_string(i), m = "u" + number;
      host.files["/work/" + m + ".par"] = PackageParse(m, "U" + number, {});
      list += m + ".par\n";
    }
    host.files["/work/list"] = list;
    Result r = RunDepdia(host, "@list,one,s,");
    EXPECT_EQ(r.status, 0);
    bool warned = r.out.find(
                      "WARNING:  Will partition diagram to avoid number of nodes "
                      "limitations ... \r\n") != std::string::npos;
    EXPECT_EQ(warned, units == 150) << units;
    EXPECT_EQ(host.files.count("/work/U0.BDE"), units == 150 ? 1u : 0u) << units;
  }
}

// The directory flag reads every listed parse file from its directory.
TEST(DepdiaRun, TheDirectoryFlagReplacesTheListedDirectories) {
  FailingHost host;
  host.files["/work/parse/a.par"] = PackageParse("a", "A", {"Beta_Unit"});
  host.files["/work/parse/b.par"] = PackageParse("b", "Beta_Unit", {});
  host.files["/work/list"] = "/elsewhere/a.ada\n\nold/b\n";
  Result r = RunDepdia(host, "@list,,PD=parse");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("depdia @list,,PD=parse\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Consulting parse file: parse/a.par\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Consulting parse file: parse/b.par\r\n"), std::string::npos);
  EXPECT_TRUE(host.files.count("/work/DEPDIA.BDE"));
  EXPECT_EQ(host.files["/work/DEPDIA.ARG"], "/src/b.ada\r\n/src/a.ada\r\n");
}

// Lines of a file written with CR LF.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DepdiaRun, RootsOfThePartition) {
  {
    // Two directives, the second root reached from the first, in one diagram.
    FailingHost host;
    host.files["/work/a.par"] = PackageParse("a", "A", {"B"});
    host.files["/work/b.par"] = PackageParse("b", "B", {});
    host.files["/work/list"] = "a.par\nb.par\n";
    host.files["/work/RORIVIZ.INI"] = "root_node(['A']).\nroot_node(['B']).\n";
    Result r = RunDepdia(host, "@list,top,s");
    EXPECT_EQ(Count(r.out, "in optimization piece!!!!!!!!!!!!!!!!!!!!!!!!!!\r\n"), 1u) << r.out;
    EXPECT_TRUE(host.files.count("/work/top.BDE"));
    EXPECT_FALSE(host.files.count("/work/A.BDE"));
  }
  {
    // Two units withing each other and nothing else: the first is the root of one diagram.
    FailingHost host;
    host.files["/work/a.par"] = PackageParse("a", "A", {"B"});
    host.files["/work/b.par"] = PackageParse("b", "B", {"A"});
    host.files["/work/list"] = "a.par\nb.par\n";
    Result r = RunDepdia(host, "@list,top,");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(host.files.count("/work/top.BDE"));
    EXPECT_EQ(host.files.size(), 6u);  // three inputs, the diagram, the report, TOP.ARG
    EXPECT_EQ(CrLfLines(host.files["/work/top.BDE"])[1], "1");  // not an overview
  }
}

// Five diagrams make an overview of two rows: levels 1, 2, 1, 2, 1.
TEST(DepdiaRun, TheOverviewGrid) {
  FailingHost host;
  std::string list;
  for (char c : std::string("VWXYZ")) {
    std::string m(1, static_cast<char>(c - 'A' + 'a'));
    host.files["/work/" + m + ".par"] = PackageParse(m, std::string(1, c), {});
    list += m + ".par\n";
  }
  host.files["/work/list"] = list;
  Result r = RunDepdia(host, "@list,top,");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines = CrLfLines(host.files["/work/top.BDE"]);
  EXPECT_EQ(lines[1], "0");
  std::vector<std::string> labels, ys;
  for (std::size_t i = 2; i + 6 < lines.size(); ++i) {
    if (lines[i] != "1" || lines[i + 1].find(" 16") == std::string::npos) continue;
    ys.push_back(lines[i + 2].substr(lines[i + 2].find("  ") + 2));
    labels.push_back(lines[i + 6]);
    EXPECT_EQ(lines[i + 4], "0 8229");
  }
  // Diagrams in store order: the last root first. Row 1 holds the 1st, 3rd and 5th.
  EXPECT_EQ(labels, (std::vector<std::string>{"Z", "X", "V", "Y", "W"}));
  ASSERT_EQ(ys.size(), 5u);
  EXPECT_EQ(ys[0], ys[1]);
  EXPECT_EQ(ys[3], ys[4]);
  EXPECT_NE(ys[0], ys[3]);
}

// Without depdia.std, with clauses of one predefined unit in two spellings give one
// missing-unit node, spelled as the first.
TEST(DepdiaRun, WithoutThePredefinedUnitFile) {
  FailingHost host;
  host.files["/work/a.par"] = PackageParse("a", "A", {"Text_IO"});
  host.files["/work/b.par"] = PackageParse("b", "B", {"A", "TEXT_IO"});
  host.files["/work/list"] = "a.par\nb.par\n";
  Result r = RunDepdia(host, "@list,top,");
  EXPECT_NE(r.out.find("WARNING:  .std file not found, predefined units will be included\r\n"),
            std::string::npos);
  const std::string& report = host.files["/work/top.DEP"];
  EXPECT_EQ(Count(report, "             Text_IO\r\n"), 2u) << report;
  EXPECT_EQ(Count(report, "TEXT_IO"), 0u);
  // The missing unit is node 1, drawn with symbol 10.
  EXPECT_NE(host.files["/work/top.BDE"].find("\r\n1 10\r\n"), std::string::npos);
  // It has no source: the argument file lists the two packages only.
  EXPECT_EQ(host.files["/work/TOP.ARG"], "/src/a.ada\r\n/src/b.ada\r\n");
}

// Two package bodies that with each other's specifications, used by no main program: a root
// left over after the partition, drawn in a diagram of its own.
TEST(DepdiaRun, LeftOverUnitsGetADiagramOfTheirOwn) {
  FailingHost host;
  host.files["/work/a.par"] = PackageParse("a", "A", {});
  host.files["/work/a1.par"] = BodyParse("a1", "A", {"B"});
  host.files["/work/b.par"] = PackageParse("b", "B", {});
  host.files["/work/b1.par"] = BodyParse("b1", "B", {"A"});
  host.files["/work/m.par"] = PackageParse("m", "M1", {});
  host.files["/work/n.par"] = PackageParse("n", "M2", {});
  host.files["/work/list"] = "a.par\na1.par\nb.par\nb1.par\nm.par\nn.par\n";
  Result r = RunDepdia(host, "@list,top,");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("WARNING: Missing decl"), std::string::npos);
  EXPECT_EQ(host.files["/work/A.ARG"],
            "/src/b.ada\r\n/src/a.ada\r\n/src/a1.ada\r\n/src/b1.ada\r\n");
  EXPECT_EQ(Count(host.files["/work/top.BDE"], "link expand "), 3u);
  // A's diagram draws both packages and the two body arcs.
  EXPECT_EQ(Count(host.files["/work/A.BDE"], "4103 1 0"), 2u);
}

// A parse file of one unit given by its tree and its unit term.
std::string UnitParse(const std::string& module, const std::string& tree, const std::string& unit,
                      const std::vector<std::string>& withs) {
  std::string text = PackageParse(module, "X", withs);
  text.replace(text.find("package_d(package_spec(id('X'),dontcare,empty))"),
               std::string("package_d(package_spec(id('X'),dontcare,empty))").size(), tree);
  std::string lib = "library_unit(ref(key('" + module + "',1)))";
  text.replace(text.find(lib), lib.size(), unit);
  return text;
}

TEST(DepdiaRun, CompilationOrderWarningsOfBodiesAndSubunits) {
  FailingHost host;
  // A subprogram body P and the specification A with each other; a subunit of a unit that was
  // never read.
  host.files["/work/a.par"] = PackageParse("a", "A", {"P"});
  host.files["/work/p.par"] =
      UnitParse("p", "subprogram_b(subprogram_spec(id('P'),empty),empty,dontcare,empty)",
                "library_unit(ref(key('p',1)))", {"A"});
  host.files["/work/s.par"] = UnitParse(
      "s", "subprogram_b(subprogram_spec(id('S'),empty),empty,dontcare,empty)",
      "secondary_unit(subunit(expanded_name([id('Ghost')]),proper_b(ref(key('s',1)))))", {});
  host.files["/work/list"] = "a.par\np.par\ns.par\n";
  Result r = RunDepdia(host, "@list,top,s");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("WARNING:  Unable to produce correct  compilation order.\r\n"
                       "        Some of dependencies of [P] are not found.\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("WARNING:  Unable to produce correct compilation  order.\r\n"
                       "          Parent of [Ghost,S] is not found.\r\n"),
            std::string::npos);
  EXPECT_EQ(host.files["/work/TOP.ARG"], "/src/s.ada\r\n/src/p.ada\r\n/src/a.ada\r\n");
}

// A generic declaration of depdia.std without its subprogram kind.
TEST(DepdiaRun, AGenericRecordWithoutItsKind) {
  FailingHost host;
  host.files["/opt/bin/depdia.std"] =
      "compilation_unit(['G'],library_unit,generic,spec,predefined_source,0,_).\n";
  host.files["/work/a.par"] = PackageParse("a", "A", {"G"});
  host.files["/work/list"] = "a.par\n";
  Result r = RunDepdia(host, "@list,top,");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Internal error: missing attribute: subprogram_kind , _"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("WARNING: Missing body for generic subprogram decl [G]\r\n"),
            std::string::npos);
  // The predefined unit draws nothing.
  EXPECT_EQ(host.files["/work/top.DEP"].find("G"), std::string::npos);
}

}  // namespace
