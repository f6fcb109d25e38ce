// td_syntax on signals, sent to the real program while it writes a parse file: SIGTERM and
// SIGHUP remove the partial parse file and end with 128 + the signal's number, Ctrl-C removes
// it and keeps its status 1, and a closed pipe on standard output removes it too.
#include <gtest/gtest.h>

#include <csignal>

#include "parser/run.h"
#include "testing/tandol_test.h"

namespace td {
namespace {

using namespace tandol_test;

// The progress lines fill the output pipe, which the test reads only at the end, so the
// program waits in mid-write.
void WriteBigPackage(const fs::path& file) { write_file(file, many_objects_package(20000)); }

TEST(Signals, EachEndingSignalRemovesThePartialParseFile) {
  struct Case {
    int signal, status;
  } cases[] = {{SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {SIGINT, kStatusInterrupted}};
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteBigPackage(dir / "big.ada");
    Child child(built_command(dir.path(), "td_syntax", {"-v", "big.ada"}));
    ASSERT_EQ(stop_when_present(child, dir.path(), "big.par"), "big.par") << c.signal;
    ::kill(child.pid(), c.signal);
    ::kill(child.pid(), SIGCONT);
    RunResult r = child.wait();
    EXPECT_EQ(r.status, c.status) << c.signal;
    EXPECT_FALSE(fs::exists(dir / "big.par")) << c.signal;
    EXPECT_TRUE(fs::exists(dir / "big.ada"));
  }
}

TEST(Signals, AClosedOutputPipeRemovesThePartialParseFile) {
  ScratchDir dir;
  WriteBigPackage(dir / "big.ada");
  // The reader of the output ends at once; the status is that of td_syntax.
  RunResult r = run_in(dir.path(), {"bash", "-c", "\"$0\" -v big.ada | true; echo ${PIPESTATUS[0]}",
                                    built_program("td_syntax").string()});
  EXPECT_EQ(r.out, std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_FALSE(fs::exists(dir / "big.par"));
}

}  // namespace
}  // namespace td
