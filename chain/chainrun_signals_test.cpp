// chainrun on SIGTERM and SIGHUP, sent to it alone while its first child writes a parse file:
// the child is ended too, nothing of the run is left in the temporary directory, and chainrun
// ends with 128 + the signal's number.
#include <gtest/gtest.h>

#include <csignal>

#include "testing/tandol_test.h"

namespace chain {
namespace {

using namespace tandol_test;

TEST(ChainSignals, AnEndingSignalLeavesNoTemporaryFile) {
  for (int signal : {SIGTERM, SIGHUP}) {
    ScratchDir dir;
    fs::create_directory(dir / "tmp");
    write_file(dir / "big.ada", many_objects_package(20000));
    Command command = built_command(dir.path(), "chainrun", {"-c", "-v", "big.ada"});
    command.env = {"TZ=UTC", "TEMP=" + (dir / "tmp").string()};
    command.unset = {"TMP"};
    Child child(std::move(command));
    ASSERT_EQ(stop_when_present(child, dir / "tmp", "big.par"), "big.par") << signal;
    ::kill(child.pid(), signal);
    ::kill(child.pid(), SIGCONT);
    RunResult r = child.wait();
    EXPECT_EQ(r.status, 128 + signal) << signal;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "tmp")) left.push_back(e.path().filename());
    EXPECT_TRUE(left.empty()) << signal << ": " << testing::PrintToString(left);
  }
}

}  // namespace
}  // namespace chain
