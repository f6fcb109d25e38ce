// The shared test support: files as bytes, scratch directories, and programs run without a
// shell, with their outputs, exit status, environment, standard input and time limit.
#include <gtest/gtest-spi.h>

#include <cerrno>
#include <cstdlib>

#include "testing/tandol_test.h"

namespace tandol_test {
namespace {

// Starts real programs, mostly small sh scripts through this helper, and checks what run_in(),
// run() and Child report about them. The second "sh" becomes the script's $0, so args begin at $1,
// and the empty directory leaves the script in the test's own. The file and scratch directory
// helpers are tested first, as later tests build on them.
RunResult shell(const std::string& script, std::vector<std::string> args = {}) {
  args.insert(args.begin(), {"sh", "-c", script, "sh"});
  return run_in({}, std::move(args));
}

TEST(Files, BytesGoAndComeBackUnchangedAndTheScratchDirectoryGoesWithItsContents) {
  // The length 16 carries the literal past its NUL. The byte 0xff equals EOF when taken as a
  // signed char, so a careless read would stop there.
  const std::string bytes = std::string("line\r\nnul \0 end\n", 16) + std::string(100000, '\xff');
  fs::path kept;
  {
    ScratchDir scratch;
    kept = scratch.path();
    ASSERT_TRUE(fs::is_directory(kept));
    fs::create_directory(scratch / "sub");
    write_file(scratch / "sub" / "f.bin", "an older, longer text");
    write_file(scratch / "sub" / "f.bin", bytes);
    EXPECT_EQ(read_file(scratch / "sub" / "f.bin"), bytes);
    EXPECT_EQ(read_file(scratch / "missing"), "");
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(Run, ArgumentsNeedNoQuotingAndTheProgramRunsInTheDirectory) {
  ScratchDir scratch;
  const std::vector<std::string> args{"two words", "it's", "$HOME", "", "*", "a\"b\\"};
  // printf repeats its format for each argument, so the empty one shows as "||". The directory
  // goes to the error output to stay apart from them.
  std::vector<std::string> argv{"sh", "-c", "printf '%s|' \"$@\"; pwd -P >&2", "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r = run_in(scratch.path(), argv);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "two words|it's|$HOME||*|a\"b\\|");
  EXPECT_EQ(r.err, fs::canonical(scratch.path()).string() + "\n");
}

TEST(Run, StatusIsTheExitStatusOrAThousandAndTheSignal) {
  EXPECT_EQ(shell("exit 3").status, 3);
  // A shell reports death by SIGKILL as 137 (128 + 9); here that stays a plain exit status, and
  // the signal itself gives 1009.
  EXPECT_EQ(shell("exit 137").status, 137);
  EXPECT_EQ(shell("kill -KILL $$").status, 1009);
  RunResult missing = run_in({}, {"no-such-program-here"});
  EXPECT_EQ(missing.status, 127);
  EXPECT_EQ(missing.err, "cannot start no-such-program-here: No such file or directory\n");
}

TEST(Run, LargeOutputsOnBothStreamsArriveWhole) {
  // Each stream fills its pipe many times over while the other waits.
  RunResult r = shell("head -c 3000000 /dev/zero; head -c 2000000 /dev/zero >&2; printf end");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), 3000003u);
  EXPECT_TRUE(r.out.ends_with("end"));
  EXPECT_EQ(r.err.size(), 2000000u);
}

// Whether the process still runs (a zombie has ended).
bool running(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The state letter stands two characters after the last ')', since the program name in
  // parentheses may hold spaces or parentheses itself. A process that is gone reads as an empty
  // text and counts as ended.
  std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

TEST(Run, EnvironmentAndStandardInput) {
  ::setenv("TANDOL_SUPPORT_A", "inherited", 1);
  ::setenv("TANDOL_SUPPORT_B", "inherited", 1);
  ::setenv("TANDOL_SUPPORTED", "inherited", 1);
  Command command;
  command.argv = {"sh", "-c", "env | grep ^TANDOL_SUPPORT | LC_ALL=C sort; cat"};
  command.env = {"TANDOL_SUPPORTED=set", "TANDOL_SUPPORT_C=set"};
  // Drops A and B but not TANDOL_SUPPORTED, which has no underscore there; that one is replaced
  // through env.
  command.unset = {"TANDOL_SUPPORT_*"};
  EXPECT_EQ(run(command).out, "TANDOL_SUPPORTED=set\nTANDOL_SUPPORT_C=set\n");  // no input
  ScratchDir scratch;
  write_file(scratch / "in.txt", "typed\n");
  command.input = scratch / "in.txt";
  command.env.clear();
  command.unset = {"TANDOL_SUPPORT_A", "TANDOL_SUPPORT"};  // without * a name is whole
  EXPECT_EQ(run(command).out, "TANDOL_SUPPORTED=inherited\nTANDOL_SUPPORT_B=inherited\ntyped\n");
  for (const char* name : {"TANDOL_SUPPORT_A", "TANDOL_SUPPORT_B", "TANDOL_SUPPORTED"})
    ::unsetenv(name);
}

TEST(Run, EndsWithTheProgramAndKillsItsGroupAtTheTimeLimit) {
  // What the program leaves running may hold its outputs open: the run still ends with it.
  auto before = std::chrono::steady_clock::now();
  RunResult early = shell("sleep 5 & echo $!");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_EQ(early.status, 0);
  // After wait() the Child no longer kills the group, so the test ends the sleeper. The check
  // matters: kill() with 0 would signal the test's own group.
  if (pid_t left = std::atoi(early.out.c_str()); left > 0) ::kill(left, SIGKILL);

  Command command;
  command.argv = {"sh", "-c", "sleep 30 & echo $!; wait"};
  command.time_limit = std::chrono::seconds(1);
  RunResult late;
  // The time limit adds a test failure, which is expected here and must not fail this test.
  EXPECT_NONFATAL_FAILURE(late = run(command), "did not end within 1 s");
  EXPECT_EQ(late.status, 1009);
  pid_t sleeper = std::atoi(late.out.c_str());
  ASSERT_GT(sleeper, 0);
  // The killed sleeper is not the test's child and cannot be waited for, so its state is polled
  // for about a second.
  for (int i = 0; i < 1000 && running(sleeper); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(running(sleeper));
}

TEST(Run, AChildNotWaitedForIsKilledWhenItGoes) {
  pid_t pid = -1;
  auto before = std::chrono::steady_clock::now();
  {
    Command command;
    command.argv = {"sleep", "30"};
    Child child(std::move(command));
    pid = child.pid();
    ASSERT_GT(pid, 0);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  errno = 0;
  // Signal 0 only asks whether the process exists. A zombie would still be found, so ESRCH shows
  // that the destructor also reaped it.
  EXPECT_NE(::kill(pid, 0), 0);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace tandol_test
