// The POSIX host on directories of the test: drives, paths, files and the extractor.
#include "install/posix_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/tandol_test.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using tandol_test::read_file;
using tandol_test::ScratchDir;
using tandol_test::write_file;

TEST(DriveMap, ReadsLettersAndDirectories) {
  // Letters fold to upper case, empty entries between or after semicolons are skipped, and a
  // trailing slash is dropped, so "/dos/c/" is stored as "/dos/c".
  DriveMap map = parse_drive_map("a=/floppy;;C=/dos/c/;");
  EXPECT_EQ(map.error, "");
  EXPECT_EQ(map.roots, (std::map<char, std::string>{{'A', "/floppy"}, {'C', "/dos/c"}}));
  // A map needs at least one drive, each with a single letter and an absolute directory;
  // "C=/x;c=/y" fails because both letters fold to C.
  for (const char* bad : {"", ";", "C:/x", "CD=/x", "1=/x", "C=", "C=relative", "C=/x;c=/y"})
    EXPECT_NE(parse_drive_map(bad).error, "") << bad;
}

class PosixHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "outside" lies beside the drives' directories, so a link to it from C leads out of the
    // drive.
    for (const char* dir : {"A", "C/Windows", "outside"}) fs::create_directories(scratch / dir);
    DriveMap map =
        parse_drive_map("A=" + (scratch / "A").string() + ";C=" + (scratch / "C").string());
    std::string error;
    host = PosixHost::create(machine, map, error);
    // A fatal failure here keeps the test body from running with a null host.
    ASSERT_TRUE(host) << error;
  }
  std::string c(const std::string& below) { return (scratch / "C" / below).string(); }

  ScratchDir scratch;
  // Declared before host, and so destroyed after it: the host keeps a reference to the machine.
  platform::PosixPlatform machine;
  std::unique_ptr<PosixHost> host;
};

TEST_F(PosixHostTest, PathsMatchIgnoringCaseAndStayOnTheirDrive) {
  fs::create_symlink(scratch / "outside", scratch / "C" / "out");
  fs::create_symlink(scratch / "C" / "Windows", scratch / "C" / "in");
  // WINDOWS takes the spelling found on disk, while new.ini, which does not exist, keeps its own.
  EXPECT_EQ(host->host_path("C:\\WINDOWS\\new.ini"), c("Windows/new.ini"));
  EXPECT_EQ(host->host_path("c:/windows/../../x"), c("x"));  // ".." stops at the root
  // c("") ends in a slash that the root's host path lacks, so its last character is cut off.
  EXPECT_EQ(host->host_path("C:"), c("").substr(0, c("").size() - 1));
  EXPECT_EQ(host->host_path("Q:\\x"), std::nullopt);  // not mapped
  EXPECT_EQ(host->host_path("C:\\OUT\\x"), std::nullopt);  // a link that leads out
  EXPECT_FALSE(host->path_allowed("C:\\out"));
  EXPECT_FALSE(host->is_directory("C:\\out"));
  EXPECT_FALSE(host->make_directory("C:\\out\\sub"));
  EXPECT_TRUE(host->is_directory("C:\\IN"));  // a link that stays inside
  EXPECT_TRUE(host->drive_exists('A'));
  EXPECT_FALSE(host->drive_exists('D'));
  EXPECT_GT(host->free_bytes('C').value_or(0), 0u);
  EXPECT_FALSE(host->free_bytes('D'));
}

TEST_F(PosixHostTest, ReplacingKeepsModeAndLinkAndLeavesNoTemporaryFile) {
  write_file(c("Windows/win.ini"), "old");
  ::chmod(c("Windows/win.ini").c_str(), 0640);
  fs::create_symlink(c("Windows/win.ini"), c("link.ini"));
  EXPECT_TRUE(host->replace_file("C:\\link.ini", "new\r\n"));
  EXPECT_EQ(read_file(c("Windows/win.ini")), "new\r\n");
  EXPECT_TRUE(fs::is_symlink(c("link.ini")));
  struct stat st;
  ASSERT_EQ(::stat(c("Windows/win.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // win.ini is the one entry expected; a temporary file left beside it would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(c("Windows")), fs::directory_iterator()), 1);
  EXPECT_FALSE(host->replace_file("C:\\nowhere\\win.ini", "x"));
  EXPECT_EQ(host->read_file("C:\\WINDOWS\\WIN.INI"), "new\r\n");
  EXPECT_FALSE(host->read_file("C:\\WINDOWS"));  // a directory is no file
  EXPECT_TRUE(host->rename_file("C:\\WINDOWS\\WIN.INI", "C:\\windows\\win.old"));
  EXPECT_TRUE(host->is_file("C:\\WINDOWS\\WIN.OLD"));
}

// A link whose target is missing is not written through, wherever it points.
TEST_F(PosixHostTest, ALinkThatLeadsNowhereIsNotReplaced) {
  for (fs::path target : {scratch / "outside" / "new.ini", scratch / "C" / "new.ini"}) {
    // Removes the link of the round before, not its target; in the first round there is nothing to
    // remove, which is no error.
    fs::remove(c("Windows/win.ini"));
    fs::create_symlink(target, c("Windows/win.ini"));
    EXPECT_FALSE(host->replace_file("C:\\WINDOWS\\WIN.INI", "x")) << target;
    EXPECT_FALSE(fs::exists(target)) << target;
    EXPECT_FALSE(host->read_file("C:\\WINDOWS\\WIN.INI")) << target;
  }
}

TEST_F(PosixHostTest, ExtractorRunsWithArgumentsOnlyAndItsEndIsReported) {
  std::string unzip_dir = c("Windows");
  // Drive A holds no extractor yet, so nothing can be started.
  EXPECT_FALSE(host->run_extractor("C:\\WINDOWS", "a:\\pif.zip", std::nullopt).started);
  // The script writes to its working directory, which must be the one given to run_extractor. Its
  // third argument, the member, picks its end: a signal, status 3 or a normal exit.
  write_file(scratch / "A" / "pkunzip.com",
             "#!/bin/sh\n/usr/bin/env -u PWD > env.txt\necho \"$@\" > args.txt\n"
             "case \"$3\" in kill) kill -TERM $$;; fail) exit 3;; esac\n");
  ::chmod((scratch / "A" / "pkunzip.com").c_str(), 0755);
  ExtractResult ok = host->run_extractor("C:\\WINDOWS", "a:\\pif.zip", std::string("kodrin.pif"));
  EXPECT_TRUE(ok.started);
  EXPECT_FALSE(ok.signalled);
  EXPECT_EQ(ok.status, 0);
  // An empty environment (the shell of the script sets PWD itself).
  EXPECT_EQ(read_file(unzip_dir + "/env.txt"), "");
  // The archive's DOS path reaches the extractor as a host path, while the member name passes
  // unchanged. The archive need not exist, as the script does not open it.
  EXPECT_EQ(read_file(unzip_dir + "/args.txt"),
            "-d " + (scratch / "A" / "pif.zip").string() + " kodrin.pif\n");
  ExtractResult failed = host->run_extractor("C:\\WINDOWS", "a:\\x.zip", std::string("fail"));
  EXPECT_EQ(failed.status, 3);
  ExtractResult killed = host->run_extractor("C:\\WINDOWS", "a:\\x.zip", std::string("kill"));
  EXPECT_TRUE(killed.signalled);
}

}  // namespace
}  // namespace install
