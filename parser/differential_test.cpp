// The corpus against the compiler's Ada 83 syntax check (gcc -c -x ada -gnat83 -gnats): a
// file that the compiler accepts parses at every detail level, a file that it rejects is
// rejected at every level. The files of disagree/ hold the deliberate exceptions, on which
// the two must still differ. Skipped where gcc has no Ada front end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/grammar_test_support.h"

namespace td::grammar_test {
namespace {

bool CompilerAccepts(const fs::path& dir, const std::string& file) {
  return run_in(dir, {"gcc", "-c", "-x", "ada", "-gnat83", "-gnats", file}).status == 0;
}

bool HaveAdaCompiler() {
  ScratchDir d;
  write_file(d / "probe.ada", "procedure Probe is begin null; end Probe;\n");
  return CompilerAccepts(d.path(), "probe.ada");
}

// The outcome of td_syntax at each detail level: true where it parsed.
std::vector<bool> Parses(const std::string& file) {
  std::vector<bool> outcome;
  for (const char* level : {"-l1", "-l2", "-l3"}) {
    ScratchDir d;
    outcome.push_back(RunTdSyntax(d.path(), {level, file, d.path()}).status == 0);
  }
  return outcome;
}

class Differential : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveAdaCompiler()) GTEST_SKIP() << "gcc has no Ada front end here";
  }
};

TEST_F(Differential, TdSyntaxAgreesWithTheCompilersSyntaxCheck) {
  std::vector<std::string> files = AdaFiles(CorpusDir("accept"));
  for (const std::string& f : AdaFiles(CorpusDir("reject"))) files.push_back(f);
  for (const std::string& f : AdaFiles(std::string(TANDOL_SOURCE_DIR) + "/examples/sensor"))
    files.push_back(f);
  for (const std::string& f : files) {
    ScratchDir d;
    bool accepted = CompilerAccepts(d.path(), f);
    std::vector<bool> parsed = Parses(f);
    for (std::size_t level = 0; level < parsed.size(); ++level)
      EXPECT_EQ(parsed[level], accepted) << f << " at level " << level + 1 << ": the compiler "
                                         << (accepted ? "accepts" : "rejects") << " it";
  }
}

TEST_F(Differential, DeliberateDisagreementsStillDisagree) {
  for (const std::string& f : AdaFiles(CorpusDir("disagree"))) {
    ScratchDir d;
    bool accepted = CompilerAccepts(d.path(), f);
    bool ours = std::filesystem::path(f).filename().string().rfind("accept_", 0) == 0;
    EXPECT_NE(accepted, ours) << f;
    for (bool parsed : Parses(f)) EXPECT_EQ(parsed, ours) << f;
  }
}

}  // namespace
}  // namespace td::grammar_test
