// The platform's shared pieces: PATH splitting, the settings lookup, paths, the POSIX file calls
// on a scratch directory and the same directory calls on the stand-in, children, and the
// terminal's input.
#include "platform/platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/memory_platform.h"
#include "platform/posix.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "testing/tandol_test.h"

namespace platform {
namespace {

// The same value is split under both rules for empty entries. ":/a::/b:" has five entries, and the
// first, third and last are empty: a program search turns each of those into ".", while a file
// search keeps only "/a" and "/b". An empty value counts as one empty entry, so it gives {"."} or
// nothing.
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
  // The root keeps its slash, since dropping it would leave an empty string. A bare name gives "."
  // so that the result can still be opened or joined.
  EXPECT_EQ(DirectoryOf("/x"), "/");
  EXPECT_EQ(DirectoryOf("a/b/c"), "a/b");
  EXPECT_EQ(DirectoryOf("c"), ".");
  // A directory that already ends in "/" gets no second one, so both spellings give the same path.
  EXPECT_EQ(JoinPath("/a/", "f"), "/a/f");
  EXPECT_EQ(JoinPath("/a", "f"), "/a/f");
}

TEST(Platform, SettingsAreLookedUpBesideTheProgramThenAlongPath) {
  MemoryPlatform memory;
  memory.program_dir = "/opt/tandol";
  // With no PATH in the environment the list still holds the program's own directory.
  EXPECT_EQ(SettingsDirectories(memory), std::vector<std::string>{"/opt/tandol"});
  // The empty entry between the colons is left out, because this is a file search. "/bin/" keeps
  // its final slash: entries are passed on as they are written, and JoinPath copes with the slash
  // later.
  memory.env["PATH"] = "/usr/bin::/bin/";
  EXPECT_EQ(SettingsDirectories(memory),
            (std::vector<std::string>{"/opt/tandol", "/usr/bin", "/bin/"}));
}

TEST(Platform, InstalledPlatformIsCurrentUntilItGoes) {
  Platform* machine = &Current();
  {
    MemoryPlatform memory;
    // Declared after memory, so it is destroyed first: the earlier platform is back in place
    // before the object that Current() referred to goes away.
    ScopedPlatform use(memory);
    EXPECT_EQ(&Current(), &memory);
    Current().Out("text");
    EXPECT_EQ(memory.out, "text");
  }
  EXPECT_EQ(&Current(), machine);
}

TEST(Platform, ScopedPlatformsNestAndPutBackTheOneBefore) {
  MemoryPlatform outer, inner;
  ScopedPlatform use_outer(outer);
  {
    ScopedPlatform use_inner(inner);
    EXPECT_EQ(&Current(), &inner);
  }
  EXPECT_EQ(&Current(), &outer);
}

// Files written in pieces: created new (refused over an existing name or a link) or emptied,
// written, closed; the stand-in's injected failures.
TEST(Platform, OpenFilesAreWrittenInPieces) {
  tandol_test::ScratchDir scratch;
  const std::string dir = scratch.str();
  PosixPlatform machine;
  MemoryPlatform memory;
  // The working directory matters only for the relative name "more" further down, which has to end
  // up as dir + "/more".
  memory.cwd = dir;
  memory.directories.insert(dir);
  memory.links[dir + "/link"] = "old";
  tandol_test::write_file(dir + "/old", "old");
  memory.files[dir + "/old"] = "old";
  ASSERT_EQ(::symlink((dir + "/old").c_str(), (dir + "/link").c_str()), 0);
  for (Platform* p : {static_cast<Platform*>(&machine), static_cast<Platform*>(&memory)}) {
    bool exists = false;
    EXPECT_EQ(p->OpenFile(dir + "/old", OpenMode::kCreateNew, exists), -1);
    EXPECT_TRUE(exists);
    // An exclusive create refuses the link itself, even though opening through it would reach a
    // file. The name counts as taken whatever it leads to.
    EXPECT_EQ(p->OpenFile(dir + "/link", OpenMode::kCreateNew, exists), -1);
    EXPECT_TRUE(exists);
    const int created = p->OpenFile(dir + "/new", OpenMode::kCreateNew, exists);
    ASSERT_GE(created, 0);
    EXPECT_FALSE(exists);
    // Truncating does follow the link, so it is "old" that is emptied and later holds "c". Both
    // handles are open at once, which shows that their writes do not mix.
    const int emptied = p->OpenFile(dir + "/link", OpenMode::kTruncate, exists);
    ASSERT_GE(emptied, 0);
    EXPECT_EQ(p->WriteOpenFile(created, "a"), IoError::kNone);
    EXPECT_EQ(p->WriteOpenFile(created, "b"), IoError::kNone);
    EXPECT_EQ(p->WriteOpenFile(emptied, "c"), IoError::kNone);
    EXPECT_EQ(p->CloseFile(created), IoError::kNone);
    EXPECT_EQ(p->CloseFile(emptied), IoError::kNone);
    std::string text;
    EXPECT_EQ(p->ReadFile(dir + "/new", text), IoError::kNone);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(p->ReadFile(dir + "/old", text), IoError::kNone);
    EXPECT_EQ(text, "c");
    EXPECT_EQ(p->OpenFile(dir + "/none/x", OpenMode::kTruncate, exists), -1);
  }
  memory.writes_before_failure = 1;
  memory.fail_close = true;
  bool exists = false;
  const int file = memory.OpenFile("more", OpenMode::kCreateNew, exists);
  EXPECT_EQ(memory.WriteOpenFile(file, "x"), IoError::kNone);
  EXPECT_NE(memory.WriteOpenFile(file, "y"), IoError::kNone);
  EXPECT_NE(memory.CloseFile(file), IoError::kNone);
  EXPECT_EQ(memory.files[dir + "/more"], "x");
  // The close that reported an error has still released the handle, so a second close finds
  // nothing to close. A caller must not retry a failed CloseFile.
  EXPECT_EQ(memory.CloseFile(file), IoError::kInvalidHandle);
}

TEST(Posix, ExclusiveCreateNeverFollowsALinkAndReplaceLeavesNoTemporary) {
  tandol_test::ScratchDir scratch;
  const std::string target = scratch.str() + "/target", link = scratch.str() + "/link";
  tandol_test::write_file(target, "kept");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_LT(posix::CreateExclusive(link), 0);
  // WriteNewFile returns as soon as the exclusive create fails, before it registers the path as
  // partial or reaches its unlink. Otherwise a refused write would delete the file that was there
  // already.
  EXPECT_EQ(posix::WriteNewFile(target, "x"), EEXIST);
  EXPECT_EQ(tandol_test::read_file(target), "kept");
  // KindOf looks at the name without following it, so a link to a regular file is kOther and not
  // kRegular.
  EXPECT_EQ(posix::KindOf(link), posix::PathKind::kOther);
  EXPECT_EQ(posix::KindOf(target), posix::PathKind::kRegular);
  EXPECT_EQ(posix::KindOf(scratch.str() + "/none"), posix::PathKind::kMissing);

  const std::string file = scratch.str() + "/lib.PAL";
  ASSERT_EQ(posix::ReplaceFile(file, "new"), 0);
  std::string text;
  ASSERT_EQ(posix::ReadAll(file, text), 0);
  EXPECT_EQ(text, "new");
  // ReplaceFile writes to "lib.PAL.tmp" plus six random characters in the same directory, then
  // renames it. A leftover temporary would show up in this listing as a fourth name.
  std::vector<std::string> names;
  ASSERT_TRUE(posix::ListDirectory(scratch.str(), names));
  EXPECT_EQ(names, (std::vector<std::string>{"lib.PAL", "link", "target"}));
  // Both reads fail with ENOENT. ErrorOf tells them apart by checking the directory part: "/no" is
  // missing, which gives kPathNotFound, while the scratch directory exists, which gives
  // kFileNotFound.
  EXPECT_EQ(
      posix::ErrorOf(posix::ReadAll(scratch.str() + "/no/file", text), scratch.str() + "/no/file"),
      IoError::kPathNotFound);
  EXPECT_EQ(posix::ErrorOf(posix::ReadAll(scratch.str() + "/file", text), scratch.str() + "/file"),
            IoError::kFileNotFound);
}

// One file under another name (a link, a hard link, "." and ".." steps) is the same file; a
// copy, a missing name or a link to a missing file is not.
TEST(Platform, SameFileComparesTheFileNotItsName) {
  tandol_test::ScratchDir scratch;
  const std::string dir = scratch.str();
  tandol_test::write_file(dir + "/a", "text");
  tandol_test::write_file(dir + "/copy", "text");
  tandol_test::fs::create_directory(dir + "/sub");
  ASSERT_EQ(::symlink((dir + "/a").c_str(), (dir + "/link").c_str()), 0);
  // A relative link target counts from the directory of the link, so sub/chain leads to link and
  // from there to a: two hops to the same file.
  ASSERT_EQ(::symlink("../link", (dir + "/sub/chain").c_str()), 0);
  ASSERT_EQ(::link((dir + "/a").c_str(), (dir + "/hard").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/none").c_str(), (dir + "/dangling").c_str()), 0);
  PosixPlatform machine;
  struct Case {
    std::string other;
    bool same;
  } cases[] = {{"a", true},     {"link", true},     {"sub/chain", true},
               {"hard", true},  {"sub/../a", true}, {"./a", true},
               {"copy", false}, {"none", false},    {"dangling", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(machine.SameFile(dir + "/a", dir + "/" + c.other), c.same) << c.other;
    EXPECT_EQ(machine.SameFile(dir + "/" + c.other, dir + "/a"), c.same) << c.other;
  }
  // Equal names are not enough. Sameness is decided by device and inode, and a missing file has
  // neither.
  EXPECT_FALSE(machine.SameFile(dir + "/none", dir + "/none"));

  MemoryPlatform memory;
  memory.files["/work/a"] = "text";
  memory.files["/work/copy"] = "text";
  EXPECT_TRUE(memory.SameFile("a", "/work/a"));
  EXPECT_TRUE(memory.SameFile("./a", "a"));
  EXPECT_TRUE(memory.SameFile("x/../a", "/work/./a"));
  EXPECT_FALSE(memory.SameFile("a", "copy"));
  EXPECT_FALSE(memory.SameFile("none", "none"));
}

// In a child process: the registered files that remain go with an ending signal, and the
// status is 128 + the signal's number; a file cleared before stays.
TEST(Signals, AnEndingSignalRemovesTheRegisteredFilesAndEndsWithItsNumber) {
  tandol_test::ScratchDir scratch;
  const std::string partial = scratch.str() + "/partial", done = scratch.str() + "/done";
  for (int signal : {SIGTERM, SIGHUP, SIGPIPE, SIGINT}) {
    // Both files are written anew in each round, because the signal of the round before has
    // removed the partial one.
    tandol_test::write_file(partial, "half");
    tandol_test::write_file(done, "whole");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallEndingHandlers(true);
      // Both files are registered, but complete is cleared before the signal comes, as a program
      // does once a file is finished. Only partial is still registered when the handler runs.
      PartialFile written(partial), complete(done);
      complete.Clear();
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The handler ends the process by an exit and not by the signal itself, so the status is an
    // ordinary exit code: SIGTERM is 15 and gives 143. Had the signal been ignored, the child
    // would have reached its own exit with 0.
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_FALSE(std::filesystem::exists(partial)) << signal;
    EXPECT_TRUE(std::filesystem::exists(done)) << signal;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The directory calls, the same on the running machine and on the stand-in: each step of one
// table is run on both, below a root directory that exists and is empty.
void CheckDirectoryCalls(Platform& p, const std::string& root,
                         const std::function<void(const std::string&)>& forbid_writes) {
  const std::string dir = root + "/Sub", ini = dir + "/Win.Ini";
  EXPECT_EQ(p.MakeDirectory(dir), IoError::kNone);
  EXPECT_EQ(p.MakeDirectory(dir), IoError::kAccessDenied);  // it exists
  EXPECT_EQ(p.MakeDirectory(root + "/none/x"), IoError::kPathNotFound);
  ASSERT_EQ(p.WriteFile(ini, "old", WriteMode::kReplace), IoError::kNone);
  // The lookup gives back the name as it is stored, not as it was asked for. "win.in" finds
  // nothing, since the whole name must match and not just its beginning.
  struct Lookup {
    std::string dir, name;
    std::optional<std::string> found;
  } lookups[] = {
      {dir, "WIN.INI", "Win.Ini"},   {dir, "Win.Ini", "Win.Ini"},         {root, "sub", "Sub"},
      {dir, "win.in", std::nullopt}, {root + "/none", "x", std::nullopt},
  };
  for (const Lookup& l : lookups)
    EXPECT_EQ(FindEntryIgnoringCase(p, l.dir, l.name), l.found) << l.dir << " " << l.name;
  // The result is compared as text, so root must be free of links itself, or the resolved path
  // would begin differently.
  EXPECT_EQ(p.RealPath(dir + "/.././Sub//Win.Ini"), ini);
  EXPECT_EQ(p.RealPath(dir + "/none"), std::nullopt);
  EXPECT_EQ(p.RenameFile(ini, dir + "/win.old"), IoError::kNone);
  EXPECT_EQ(p.RenameFile(ini, dir + "/x"), IoError::kFileNotFound);
  EXPECT_EQ(p.RenameFile(dir + "/win.old", root + "/none/x"), IoError::kPathNotFound);
  EXPECT_TRUE(p.SameFile(dir + "/win.old", root + "/Sub/../Sub/win.old"));
  EXPECT_FALSE(p.SameFile(dir + "/win.old", dir));
  EXPECT_FALSE(p.SameFile(ini, ini));  // gone
  EXPECT_GT(p.FreeSpace(dir).value_or(0), 0u);
  // How a file becomes unwritable differs between the platforms, so the caller passes that step
  // in. Replacing works by rename, which needs write permission on the directory only; the refusal
  // therefore rests on an explicit check of the old file's own permissions.
  forbid_writes(dir + "/win.old");
  EXPECT_EQ(p.WriteFile(dir + "/win.old", "new", WriteMode::kReplace), IoError::kAccessDenied);
  std::string text;
  EXPECT_EQ(p.ReadFile(dir + "/win.old", text), IoError::kNone);
  EXPECT_EQ(text, "old");
}

TEST(DirectoryCalls, OnTheRunningMachine) {
  tandol_test::ScratchDir scratch;
  PosixPlatform machine;
  // The scratch path is resolved first, because the RealPath check compares against names built
  // from this root.
  CheckDirectoryCalls(machine, machine.RealPath(scratch.str()).value(),
                      [](const std::string& file) { ::chmod(file.c_str(), 0444); });
  EXPECT_EQ(machine.FreeSpace(scratch.str() + "/none"), std::nullopt);
}

TEST(DirectoryCalls, OnTheStandIn) {
  MemoryPlatform memory;
  memory.directories.insert("/drive");
  memory.free_space["/"] = 1 << 20;
  CheckDirectoryCalls(memory, "/drive",
                      [&](const std::string& file) { memory.unwritable.insert(file); });
  memory.free_space.clear();
  EXPECT_EQ(memory.FreeSpace("/drive"), std::nullopt);
}

// A child in a directory of its own with no environment, ended by a signal; while it runs,
// Ctrl-C and Ctrl-\ sent to this process are ignored (the test runs in a process of its own,
// which a signal not ignored would end).
TEST(Posix, ChildStartsWhereAndAsItIsToldAndItsSignalIsReported) {
  tandol_test::ScratchDir scratch;
  const std::string dir = scratch.str();
  pid_t tester = ::fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    // The redirections use relative names, so "where" and "env" land in dir only if the child was
    // started there. $PPID is the forked tester, which survives both signals only while RunProgram
    // ignores them; $$ is the shell, whose SIGTERM must come back as signal 15 and status 143.
    ChildResult ended = posix::RunProgram(
        "/bin/sh",
        {"sh", "-c",
         "pwd >where; /usr/bin/env -u PWD >env; kill -INT $PPID; kill -QUIT $PPID; "
         "kill -TERM $$"},
        {.directory = dir, .empty_environment = true, .quit_too = true});
    ::_exit(ended.started && ended.signal == SIGTERM && ended.status == 128 + SIGTERM ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(tester, &status, 0), tester);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(tandol_test::read_file(dir + "/where"), dir + "\n");
  EXPECT_EQ(tandol_test::read_file(dir + "/env"), "");  // the shell sets PWD itself
  // A program that cannot be started is reported through error, with started false, and not as a
  // child that ran and failed.
  ChildResult missing = posix::RunProgram(dir + "/none", {"none"});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.error, ENOENT);
}

TEST(Posix, BytesAreReadWithATimeLimitUntilTheInputEnds) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int saved = ::dup(STDIN_FILENO);
  ::dup2(fds[0], STDIN_FILENO);
  ::close(fds[0]);
  // 0xE9 checks that bytes come back unsigned: as a signed char it would be -23, and negative
  // values are kept for kInputEnded and kNoInputYet.
  ASSERT_EQ(::write(fds[1], "k\xE9", 2), 2);
  EXPECT_EQ(posix::ReadByte(-1), 'k');
  EXPECT_EQ(posix::ReadByte(0), 0xE9);
  // The pipe is empty but its write end is still open, so the time runs out. After that end is
  // closed, the same call reports the end of the input, even with no time limit.
  EXPECT_EQ(posix::ReadByte(10), kNoInputYet);
  ::close(fds[1]);
  EXPECT_EQ(posix::ReadByte(-1), kInputEnded);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
}

// On a pseudo-terminal in a child process: raw input is on until the child ends, and however it
// ends (an ending signal, which ends it by that signal and writes the leave text, or a plain
// exit) the terminal is in line mode with echo again.
TEST(Posix, RawInputIsPutBackOnEveryWayOut) {
  struct Case {
    int signal;  // 0: the child just exits
    std::string written;
  } cases[] = {{SIGTERM, "bye"}, {SIGINT, "bye"}, {SIGHUP, "bye"}, {0, ""}};
  for (const Case& c : cases) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // This process keeps the terminal open as well, so that its settings and the child's output
    // can still be read after the child has ended. O_NOCTTY stops it from becoming the controlling
    // terminal.
    int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(terminal, STDIN_FILENO);
      ::dup2(terminal, STDOUT_FILENO);
      // With EndBy::kSignal the process dies by the signal itself, so the parent checks
      // WIFSIGNALED here and not an exit code of 128 + signal.
      InstallEndingHandlers(true, EndBy::kSignal);
      posix::BeginRawInput("bye");
      termios state{};
      ::tcgetattr(STDIN_FILENO, &state);
      if (!posix::RawInputOn() || (state.c_lflag & (ICANON | ECHO)) != 0) ::_exit(1);
      if (c.signal != 0) ::raise(c.signal);
      // std::exit runs the exit handlers, which _exit would skip. The case without a signal needs
      // such an orderly end for the terminal to be put back.
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    termios state{};
    ASSERT_EQ(::tcgetattr(terminal, &state), 0);
    EXPECT_EQ(state.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << c.signal;
    std::string written;
    char buffer[64];
    pollfd ready{master, POLLIN, 0};
    // No end of file is to be expected while the terminal is open here, so 100 ms without data
    // counts as the end of the output.
    while (::poll(&ready, 1, 100) == 1) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      written.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(written, c.written) << c.signal;
    ::close(terminal);
    ::close(master);
  }
}

}  // namespace
}  // namespace platform
