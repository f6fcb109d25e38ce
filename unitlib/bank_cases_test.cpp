// End-to-end cases: small Ada programs parsed by td_syntax and analysed by unitbank, in the
// folders of testdata/cases (the fixture runner's format). Each case's library file must also
// keep the library file's schema and read back unchanged; the "xref" file of a case belongs to
// the compiler comparison.
#include <gtest/gtest.h>

#include "testing/fixture_runner.h"
#include "unitlib/bank_testing.h"

namespace bank::testing {
namespace {

const fs::path kCases = fs::path(TANDOL_TEST_DIR) / "testdata" / "cases";

void CheckLibraryFile(const fs::path& scratch) {
  const fs::path lib = scratch / "lib.PAL";
  if (fs::exists(lib)) {
    EXPECT_EQ(ValidateLibraryText(read_file(lib)), "");
  }
}

TANDOL_FIXTURE_SUITE(UnitbankCases, "unitlib/testdata/cases", CheckLibraryFile);

// A run that fails leaves the library file of an earlier run as it was.
TEST(BankCaseFiles, FailedRunKeepsTheOldLibraryFile) {
  ScratchDir dir;
  fs::copy(kCases / "body_without_spec" / "in" / "lonely.ada", dir.path() / "lonely.ada");
  ASSERT_EQ(RunProgramIn(dir.path(), "td_syntax", {"lonely.ada"}).status, 0);
  write_file(dir.path() / "lib.PAL", "exported(1).\r\n");
  EXPECT_EQ(RunProgramIn(dir.path(), "unitbank", {"lonely,lib"}).status, 254);
  EXPECT_EQ(read_file(dir.path() / "lib.PAL"), "exported(1).\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

// A line of the argument file that holds a control character names no file: it gets the
// file-not-found message and is passed over, and no such name reaches the library file.
TEST(BankCaseFiles, ArgumentFileLinesWithControlCharactersNameNoFile) {
  using namespace std::string_literals;
  ScratchDir dir;
  write_file(dir.path() / "p.ada", "package P is end P;\n");
  ASSERT_EQ(RunProgramIn(dir.path(), "td_syntax", {"p.ada"}).status, 0);
  write_file(dir.path() / "list", "p.par\0.par\r\np\t.par\np.par\x1b[2J\np.par\n"s);
  RunResult run = RunProgramIn(dir.path(), "unitbank", {"@list,lib.PAL,"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string not_found = "\r\n\r\nERR 1001 File not found\r\n";
  EXPECT_EQ(run.err, not_found + not_found + not_found);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  std::string library = read_file(dir.path() / "lib.PAL");
  EXPECT_EQ(library.find_first_of("\0\t\x1b"s), std::string::npos);
  const std::string info = "parse_file_info(";
  std::size_t first = library.find(info);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(library.find(info, first + 1), std::string::npos);
}

// Every expected library file is itself a valid library file.
TEST(BankCaseFiles, ExpectedLibraryFilesAreValid) {
  for (const auto& entry : fs::directory_iterator(kCases)) {
    const fs::path p = entry.path() / "expected" / "lib.PAL";
    if (fs::exists(p)) {
      EXPECT_EQ(ValidateLibraryText(read_file(p)), "") << entry.path();
    }
  }
}

// A name chain of a million components, parsed at level 3 and analysed: reading the parse file,
// the walk and the name lookup go without recursion as deep as the chain.
class ChainCase : public ::testing::TestWithParam<NameChain> {};

TEST_P(ChainCase, MillionComponentNameChainIsAnalysed) {
  ChainProgram chain = chain_program(GetParam(), 1000000);
  ScratchDir dir;
  write_file(dir.path() / "P.ada", chain.source);
  ASSERT_EQ(RunProgramIn(dir.path(), "td_syntax", {"P.ada"}).status, 0);
  RunResult run = RunProgramIn(dir.path(), "unitbank", {"P,lib"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string library = read_file(dir.path() / "lib.PAL");
  EXPECT_EQ(ValidateLibraryText(library), "");
  EXPECT_NE(library.find("\r\nentity(1,subprogram,['P'],"), std::string::npos) << library;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChainCase,
                         ::testing::Values(NameChain::kSelected, NameChain::kIndexed,
                                           NameChain::kAttribute),
                         [](const auto& info) { return chain_kind_name(info.param); });

}  // namespace
}  // namespace bank::testing
