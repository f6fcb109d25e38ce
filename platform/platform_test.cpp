// The platform's shared pieces: PATH splitting, the settings lookup, paths, and the POSIX file
// calls on a scratch directory.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/memory_platform.h"
#include "platform/posix.h"
#include "platform/signals.h"
#include "testing/tandol_test.h"

namespace platform {
namespace {

TEST(Platform, PathEntriesAndTheirEmptyEntries) {
  struct Case {
    const char* path;
    std::vector<std::string> program, file;
  } cases[] = {
      {"/a:/b", {"/a", "/b"}, {"/a", "/b"}},
      {"", {"."}, {}},
      {":/a::/b:", {".", "/a", ".", "/b", "."}, {"/a", "/b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathEntries(c.path, EmptyEntry::kCurrentDirectory), c.program) << c.path;
    EXPECT_EQ(PathEntries(c.path, EmptyEntry::kLeftOut), c.file) << c.path;
  }
  EXPECT_EQ(DirectoryOf("/x"), "/");
  EXPECT_EQ(DirectoryOf("a/b/c"), "a/b");
  EXPECT_EQ(DirectoryOf("c"), ".");
  EXPECT_EQ(JoinPath("/a/", "f"), "/a/f");
  EXPECT_EQ(JoinPath("/a", "f"), "/a/f");
}

TEST(Platform, SettingsAreLookedUpBesideTheProgramThenAlongPath) {
  MemoryPlatform memory;
  memory.program_dir = "/opt/tandol";
  EXPECT_EQ(SettingsDirectories(memory), std::vector<std::string>{"/opt/tandol"});
  memory.env["PATH"] = "/usr/bin::/bin/";
  EXPECT_EQ(SettingsDirectories(memory),
            (std::vector<std::string>{"/opt/tandol", "/usr/bin", "/bin/"}));
}

TEST(Platform, InstalledPlatformIsCurrentUntilItGoes) {
  Platform* machine = &Current();
  {
    MemoryPlatform memory;
    ScopedPlatform use(memory);
    EXPECT_EQ(&Current(), &memory);
    Current().Out("text");
    EXPECT_EQ(memory.out, "text");
  }
  EXPECT_EQ(&Current(), machine);
}

TEST(Posix, ExclusiveCreateNeverFollowsALinkAndReplaceLeavesNoTemporary) {
  tandol_test::ScratchDir scratch;
  const std::string target = scratch.str() + "/target", link = scratch.str() + "/link";
  tandol_test::write_file(target, "kept");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_LT(posix::CreateExclusive(link), 0);
  EXPECT_EQ(posix::WriteNewFile(target, "x"), EEXIST);
  EXPECT_EQ(tandol_test::read_file(target), "kept");
  EXPECT_EQ(posix::KindOf(link), posix::PathKind::kOther);
  EXPECT_EQ(posix::KindOf(target), posix::PathKind::kRegular);
  EXPECT_EQ(posix::KindOf(scratch.str() + "/none"), posix::PathKind::kMissing);

  const std::string file = scratch.str() + "/lib.PAL";
  ASSERT_EQ(posix::ReplaceFile(file, "new"), 0);
  std::string text;
  ASSERT_EQ(posix::ReadAll(file, text), 0);
  EXPECT_EQ(text, "new");
  std::vector<std::string> names;
  ASSERT_TRUE(posix::ListDirectory(scratch.str(), names));
  EXPECT_EQ(names, (std::vector<std::string>{"lib.PAL", "link", "target"}));
  EXPECT_EQ(
      posix::ErrorOf(posix::ReadAll(scratch.str() + "/no/file", text), scratch.str() + "/no/file"),
      IoError::kPathNotFound);
  EXPECT_EQ(posix::ErrorOf(posix::ReadAll(scratch.str() + "/file", text), scratch.str() + "/file"),
            IoError::kFileNotFound);
}

// In a child process: the registered files that remain go with an ending signal, and the
// status is 128 + the signal's number; a file cleared before stays.
TEST(Signals, AnEndingSignalRemovesTheRegisteredFilesAndEndsWithItsNumber) {
  tandol_test::ScratchDir scratch;
  const std::string partial = scratch.str() + "/partial", done = scratch.str() + "/done";
  for (int signal : {SIGTERM, SIGHUP, SIGPIPE, SIGINT}) {
    tandol_test::write_file(partial, "half");
    tandol_test::write_file(done, "whole");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallEndingHandlers(true);
      PartialFile written(partial), complete(done);
      complete.Clear();
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_FALSE(std::filesystem::exists(partial)) << signal;
    EXPECT_TRUE(std::filesystem::exists(done)) << signal;
  }
}

}  // namespace
}  // namespace platform
