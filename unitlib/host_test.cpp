// The real host on a scratch directory: replacing, exclusive and appending writes, ranges,
// listings and the kinds of file error.
#include <gtest/gtest.h>

#include "testing/tandol_test.h"
#include "unitlib/host.h"

namespace ul {
namespace {

// Runs the POSIX host on real files in a scratch directory and checks contents, listings and error
// kinds. googletest builds a new fixture for each test, and dir is initialised from scratch, so
// scratch must stay declared before it. Within the first test, later checks depend on files
// written earlier.
class RealHostTest : public ::testing::Test {
 protected:
  RealHost host;
  tandol_test::ScratchDir scratch;
  const std::string dir = scratch.str();
};

TEST_F(RealHostTest, WritesReadsAndLists) {
  std::string f = dir + "/lib.PAL";
  ASSERT_EQ(host.WriteFile(f, "old", WriteMode::kReplace), IoError::kNone);
  ASSERT_EQ(host.WriteFile(f, "new text", WriteMode::kReplace), IoError::kNone);
  std::string data;
  ASSERT_EQ(host.ReadFile(f, data), IoError::kNone);
  EXPECT_EQ(data, "new text");
  // Offset 4 of "new text" leaves four bytes, so the length of 100 is cut to "text".
  ASSERT_EQ(host.ReadRange(f, 4, 100, data), IoError::kNone);
  EXPECT_EQ(data, "text");
  // Starting past the end is a success with no data, not an error.
  ASSERT_EQ(host.ReadRange(f, 50, 3, data), IoError::kNone);
  EXPECT_EQ(data, "");
  EXPECT_EQ(host.WriteFile(f, "x", WriteMode::kExclusive), IoError::kAccessDenied);
  ASSERT_EQ(host.WriteFile(dir + "/B.bde", "1", WriteMode::kExclusive), IoError::kNone);
  ASSERT_EQ(host.WriteFile(dir + "/B.bde", "2", WriteMode::kAppend), IoError::kNone);
  ASSERT_EQ(host.ReadFile(dir + "/B.bde", data), IoError::kNone);
  EXPECT_EQ(data, "12");
  std::vector<std::string> names;
  ASSERT_TRUE(host.ListDirectory(dir, names));
  EXPECT_EQ(names, (std::vector<std::string>{"B.bde", "lib.PAL"}));  // no temporary file is left
  FileInfo info;
  ASSERT_TRUE(host.Stat(f, info));
  // Eight bytes is the length of "new text": the refused exclusive write added nothing.
  EXPECT_EQ(info.size, 8u);
  EXPECT_FALSE(info.is_directory);
  ASSERT_TRUE(host.Stat(dir, info));
  EXPECT_TRUE(info.is_directory);
  EXPECT_FALSE(host.ProgramDirectory().empty());
  // Only the root directory may end in a slash.
  EXPECT_EQ(host.ProgramDirectory().back() == '/', host.ProgramDirectory() == "/");
}

TEST_F(RealHostTest, ErrorKinds) {
  std::string data;
  EXPECT_EQ(host.ReadFile(dir + "/none.par", data), IoError::kFileNotFound);
  EXPECT_EQ(host.ReadFile(dir + "/nodir/none.par", data), IoError::kPathNotFound);
  EXPECT_EQ(host.ReadFile(dir, data), IoError::kAccessDenied);
  // The error concerns the target's missing directory, although the temporary file is what fails
  // to open.
  EXPECT_EQ(host.WriteFile(dir + "/nodir/x", "a", WriteMode::kReplace), IoError::kPathNotFound);
  EXPECT_EQ(host.RemoveFile(dir + "/none"), IoError::kFileNotFound);
  std::vector<std::string> names;
  EXPECT_FALSE(host.ListDirectory(dir + "/nodir", names));
}

}  // namespace
}  // namespace ul
