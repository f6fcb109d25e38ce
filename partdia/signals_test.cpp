// partdia stopped by a real signal while its diagram is written: the generators write through
// the platform, whose ending handlers remove the file being written, so one generator stands
// for all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include "testing/tandol_test.h"

namespace {

using namespace tandol_test;

constexpr char kOldDiagram[] = "the old diagram\r\n";

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PartdiaSignals, EverySignalWhileTheDiagramIsWrittenLeavesTheOldOneAndNoTemporary) {
  // A package of many objects, whose declaration diagram takes a while to write.
  ScratchDir dir;
  write_file(dir / "big.ada", many_objects_package(20000));
  ASSERT_EQ(run(built_command(dir.path(), "td_syntax", {"-l2", "-r=f.arg", "big.ada"})).status, 0);
  ASSERT_EQ(run(built_command(dir.path(), "unitbank", {"@f.arg,big.PAL,"})).status, 0);
  const std::vector<std::string> inputs = {"big.PAL", "big.ada", "big.par", "f.arg", "pd.BDE"};
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::optional<Child> child = start_stopped_mid_write(
        built_command(dir.path(), "partdia", {"big.PAL,pd.BDE"}), dir.path(), "pd.BDE.tmp",
        [&] { write_file(dir / "pd.BDE", kOldDiagram); });
    ASSERT_TRUE(child.has_value()) << signal;
    ::kill(child->pid(), signal);
    ::kill(child->pid(), SIGCONT);
    EXPECT_EQ(child->wait().status, 128 + signal);
    EXPECT_EQ(NamesIn(dir.path()), inputs) << signal;
    EXPECT_EQ(read_file(dir / "pd.BDE"), kOldDiagram) << signal;
  }
}

}  // namespace
