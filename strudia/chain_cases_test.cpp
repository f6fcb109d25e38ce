// strudia's end-to-end cases: Ada programs through the whole default chain (td_syntax,
// unitbank, strudia) and runs of strudia itself, with the exact diagram files and console text
// expected; every diagram file a case leaves is re-read by the independent version-7 reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "strudia/bde7_check.h"
#include "testing/fixture_runner.h"
#include "testing/tandol_test.h"

namespace {

void EveryDiagramFileReadsBack(const std::filesystem::path& scratch) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".bde") continue;
    bde7_check::Summary s = bde7_check::Check(tandol_test::read_file(entry.path()));
    EXPECT_TRUE(s.errors.empty()) << entry.path().filename() << ": "
                                  << ::testing::PrintToString(s.errors);
  }
}

}  // namespace

TANDOL_FIXTURE_SUITE(StrudiaChain, "strudia/testdata/cases", EveryDiagramFileReadsBack);
