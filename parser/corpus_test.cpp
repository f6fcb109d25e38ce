// The corpus of Ada 83 files: every file of accept/ parses at every detail level, every file
// of reject/ stops the run with a syntax error, and the files of disagree/ get the outcome
// their name gives (accept_ or reject_), whatever the compiler's syntax check says of them.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "grammar_test_support.h"

namespace td::grammar_test {
namespace {

std::string Base(const std::string& path) { return std::filesystem::path(path).filename(); }

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem(); }

void ExpectParses(const std::string& file) {
    for (const char* level : {"-l1", "-l2", "-l3"}) {
        TempDir d;
        RunResult r = RunTdSyntax(d.path(), {level, file, d.path()});
        EXPECT_EQ(r.status, 0) << Base(file) << " " << level << ": " << r.err;
        std::vector<std::string> clauses = Clauses(ReadFile(d / (Stem(file) + ".par")));
        ASSERT_FALSE(clauses.empty()) << Base(file) << " " << level;
        EXPECT_NE(clauses.back().find(",compilation_unit(context_clause("), std::string::npos)
            << Base(file) << " " << level;
    }
}

void ExpectRejected(const std::string& file) {
    for (const char* level : {"-l1", "-l2", "-l3"}) {
        TempDir d;
        RunResult r = RunTdSyntax(d.path(), {level, file, d.path()});
        EXPECT_EQ(r.status, 254) << Base(file) << " " << level;
        EXPECT_EQ(r.err.rfind("syntax error: " + file + "(line ", 0), 0u)
            << Base(file) << " " << level << ": " << r.err;
        EXPECT_FALSE(Exists(d / (Stem(file) + ".par"))) << Base(file) << " " << level;
    }
}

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
        if (Base(f).rfind("accept_", 0) == 0)
            ExpectParses(f);
        else
            ExpectRejected(f);
    }
}

TEST(Corpus, CrLfSourcesGiveTheTreesOfLfSources) {
    for (const std::string& f : AdaFiles(CorpusDir("accept"))) {
        TempDir lf_dir, crlf_dir;
        std::string text = ReadFile(f);
        WriteFile(lf_dir / "src.ada", WithLf(text));
        WriteFile(crlf_dir / "src.ada", WithCrLf(text));
        ASSERT_EQ(RunTdSyntax(lf_dir.path(), {"src.ada"}).status, 0) << Base(f);
        ASSERT_EQ(RunTdSyntax(crlf_dir.path(), {"src.ada"}).status, 0) << Base(f);
        // Only the byte offsets and lengths of the positions differ.
        const std::regex positions(R"(srcpos\(\d+,\d+,)");
        std::vector<std::string> lf = Clauses(ReadFile(lf_dir / "src.par"));
        std::vector<std::string> crlf = Clauses(ReadFile(crlf_dir / "src.par"));
        ASSERT_EQ(lf.size(), crlf.size()) << Base(f);
        for (std::size_t i = 0; i < lf.size(); ++i)
            EXPECT_EQ(std::regex_replace(lf[i], positions, "srcpos("),
                      std::regex_replace(crlf[i], positions, "srcpos("))
                << Base(f);
    }
}

}  // namespace
}  // namespace td::grammar_test
