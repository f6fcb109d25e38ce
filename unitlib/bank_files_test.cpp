// unitbank and the files around it: signals while the library file is written, the library
// file's replacement keeping what the user set, and patterns that match regular files only.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "unitlib/bank_testing.h"

namespace bank::testing {
namespace {

constexpr char kOldLibrary[] = "exported(1).\r\n";

// A scratch directory with big.par, whose library file takes a while to write, and an old
// library file lib.PAL.
struct BigRun {
  ScratchDir dir;
  BigRun() {
    write_file(dir / "big.ada", many_objects_package(20000));
    EXPECT_EQ(RunProgramIn(dir.path(), "td_syntax", {"big.ada"}).status, 0);
    write_file(dir / "lib.PAL", kOldLibrary);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(BankFiles, EverySignalWhileTheLibraryFileIsWrittenRemovesItsTemporary) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    BigRun run;
    // The temporary lives for a few milliseconds: a run that ends before it is seen (on a busy
    // machine) is made again.
    std::optional<Child> child;
    for (int attempt = 0; attempt < 20; ++attempt) {
      write_file(run.dir / "lib.PAL", kOldLibrary);
      child.emplace(built_command(run.dir.path(), "unitbank", {"big.par,lib.PAL"}));
      if (!stop_when_present(*child, run.dir.path(), "lib.PAL.tmp").empty()) break;
      child->wait();
      child.reset();
    }
    ASSERT_TRUE(child.has_value()) << signal;
    ::kill(child->pid(), signal);
    ::kill(child->pid(), SIGCONT);
    EXPECT_EQ(child->wait().status, 128 + signal);
    EXPECT_EQ(run.Names(), (std::vector<std::string>{"big.ada", "big.par", "lib.PAL"})) << signal;
    EXPECT_TRUE(read_file(run.dir / "lib.PAL") == kOldLibrary) << signal;
  }
}

TEST(BankFiles, TheReplacementKeepsTheModeAndTheLinkAndRefusesAReadOnlyFile) {
  {
    BigRun run;
    ::chmod((run.dir / "lib.PAL").c_str(), 0444);
    RunResult r = RunProgramIn(run.dir.path(), "unitbank", {"big.par,lib.PAL"});
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_TRUE(read_file(run.dir / "lib.PAL") == kOldLibrary);
    EXPECT_EQ(fs::status(run.dir / "lib.PAL").permissions(), fs::perms(0444));
    EXPECT_EQ(run.Names(), (std::vector<std::string>{"big.ada", "big.par", "lib.PAL"}));
  }
  {
    BigRun run;
    ::chmod((run.dir / "lib.PAL").c_str(), 0640);
    ASSERT_EQ(RunProgramIn(run.dir.path(), "unitbank", {"big.par,lib.PAL"}).status, 0);
    EXPECT_NE(read_file(run.dir / "lib.PAL"), kOldLibrary);
    EXPECT_EQ(fs::status(run.dir / "lib.PAL").permissions(), fs::perms(0640));
  }
  {
    BigRun run;
    fs::create_directory(run.dir / "real");
    fs::rename(run.dir / "lib.PAL", run.dir / "real" / "target.PAL");
    fs::create_symlink("real/target.PAL", run.dir / "lib.PAL");
    ASSERT_EQ(RunProgramIn(run.dir.path(), "unitbank", {"big.par,lib.PAL"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(run.dir / "lib.PAL"));
    EXPECT_EQ(fs::read_symlink(run.dir / "lib.PAL"), "real/target.PAL");
    std::string library = read_file(run.dir / "real" / "target.PAL");
    EXPECT_NE(library, kOldLibrary);
    EXPECT_EQ(ValidateLibraryText(library), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(run.dir / "real"), fs::directory_iterator()), 1);
  }
}

TEST(BankFiles, APatternMatchesRegularFilesOnly) {
  BigRun big;
  ASSERT_EQ(::mkfifo((big.dir / "fifo.par").c_str(), 0644), 0);
  fs::create_directory(big.dir / "dir.par");
  Command command = built_command(big.dir.path(), "unitbank", {"*.par,lib.PAL"});
  command.env = {"TZ=UTC"};
  command.time_limit = std::chrono::seconds(20);  // a FIFO that is opened waits for a writer
  RunResult r = run(std::move(command));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("fifo.par"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("dir.par"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("big.par"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace bank::testing
