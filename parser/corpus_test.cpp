// The corpus of Ada 83 files: every file of accept/ parses at every detail level, every file
// of reject/ stops the run with a syntax error, and the files of disagree/ get the outcome
// their name gives (accept_ or reject_), whatever the compiler's syntax check says of them.
// The cases of testdata/cases (the fixture runner's format) hold each corpus file's expected
// trees at the three levels, or its expected syntax error.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "parser/grammar_test_support.h"
#include "testing/fixture_runner.h"

namespace td::grammar_test {
namespace {

std::string Base(const std::string& path) { return std::filesystem::path(path).filename(); }

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem(); }

void ExpectParses(const std::string& file) {
  for (const char* level : {"-l1", "-l2", "-l3"}) {
    ScratchDir d;
    RunResult r = RunTdSyntax(d.path(), {level, file, d.path()});
    EXPECT_EQ(r.status, 0) << Base(file) << " " << level << ": " << r.err;
    std::vector<std::string> clauses = Clauses(read_file(d / (Stem(file) + ".par")));
    ASSERT_FALSE(clauses.empty()) << Base(file) << " " << level;
    EXPECT_NE(clauses.back().find(",compilation_unit(context_clause("), std::string::npos)
        << Base(file) << " " << level;
  }
}

void ExpectRejected(const std::string& file) {
  for (const char* level : {"-l1", "-l2", "-l3"}) {
    ScratchDir d;
    RunResult r = RunTdSyntax(d.path(), {level, file, d.path()});
    EXPECT_EQ(r.status, 254) << Base(file) << " " << level;
    EXPECT_EQ(r.err.rfind("syntax error: " + file + "(line ", 0), 0u)
        << Base(file) << " " << level << ": " << r.err;
    EXPECT_FALSE(fs::exists(d / (Stem(file) + ".par"))) << Base(file) << " " << level;
  }
}

TANDOL_FIXTURE_SUITE(CorpusTrees, "parser/testdata/cases");

TEST(Corpus, EveryConstructParsesAtEveryLevel) {
  std::vector<std::string> files = AdaFiles(CorpusDir("accept"));
  ASSERT_GE(files.size(), 10u);
  for (const std::string& f : files) ExpectParses(f);
}

TEST(Corpus, MalformedFilesAreRejectedAtEveryLevel) {
  std::vector<std::string> files = AdaFiles(CorpusDir("reject"));
  ASSERT_GE(files.size(), 10u);
  for (const std::string& f : files) ExpectRejected(f);
}

TEST(Corpus, DeliberateDisagreementsKeepTheirOutcome) {
  for (const std::string& f : AdaFiles(CorpusDir("disagree"))) {
    if (Base(f).rfind("accept_", 0) == 0) ExpectParses(f);
    else ExpectRejected(f);
  }
}

// The clause with the offset and length of every srcpos left out: srcpos(O,L,N) becomes
// srcpos(N).
std::string WithoutOffsets(const std::string& clause) {
  const std::string mark = "srcpos(";
  std::string out;
  std::size_t at = 0;
  for (std::size_t found; (found = clause.find(mark, at)) != std::string::npos;) {
    std::size_t i = found + mark.size();
    for (int number = 0; number < 2; ++number) {  // digits, then their comma
      while (i < clause.size() && std::isdigit(static_cast<unsigned char>(clause[i]))) ++i;
      if (i < clause.size() && clause[i] == ',') ++i;
    }
    out.append(clause, at, found + mark.size() - at);
    at = i;
  }
  return out.append(clause, at, std::string::npos);
}

TEST(Corpus, CrLfSourcesGiveTheTreesOfLfSources) {
  for (const std::string& f : AdaFiles(CorpusDir("accept"))) {
    ScratchDir lf_dir, crlf_dir;
    std::string text = read_file(f);
    write_file(lf_dir / "src.ada", WithLf(text));
    write_file(crlf_dir / "src.ada", WithCrLf(text));
    ASSERT_EQ(RunTdSyntax(lf_dir.path(), {"src.ada"}).status, 0) << Base(f);
    ASSERT_EQ(RunTdSyntax(crlf_dir.path(), {"src.ada"}).status, 0) << Base(f);
    // Only the byte offsets and lengths of the positions differ.
    std::vector<std::string> lf = Clauses(read_file(lf_dir / "src.par"));
    std::vector<std::string> crlf = Clauses(read_file(crlf_dir / "src.par"));
    ASSERT_EQ(lf.size(), crlf.size()) << Base(f);
    for (std::size_t i = 0; i < lf.size(); ++i)
      EXPECT_EQ(WithoutOffsets(lf[i]), WithoutOffsets(crlf[i])) << Base(f);
  }
}

}  // namespace
}  // namespace td::grammar_test
