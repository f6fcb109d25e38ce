// Runs of depdia in memory: parse files written as terms, a host that can fail a write.
#include <gtest/gtest.h>

#include "depdia/depdia.h"
#include "unitlib/host_memory.h"
#include "unitlib/program.h"

namespace {

// The parse file of one library package that withs the given units.
std::string PackageParse(const std::string& module, const std::string& name,
                         const std::vector<std::string>& withs) {
  std::string ids;
  for (const std::string& w : withs) ids += (ids.empty() ? "" : ",") + ("id('" + w + "')");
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

// Writes of files whose name ends so fail as on a full disk.
class FailingHost : public ul::MemoryHost {
 public:
  std::string failing_suffix;
  ul::IoError WriteFile(const std::string& path, std::string_view data,
                        ul::WriteMode mode) override {
    if (!failing_suffix.empty() && path.size() >= failing_suffix.size() &&
        path.compare(path.size() - failing_suffix.size(), std::string::npos, failing_suffix) == 0)
      return ul::IoError::kDiskFull;
    return MemoryHost::WriteFile(path, data, mode);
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
      std::string m = "u" + std::to_string(i);
      host.files["/work/" + m + ".par"] = PackageParse(m, "U" + std::to_string(i), {});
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

}  // namespace
