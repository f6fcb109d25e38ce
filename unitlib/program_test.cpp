// Program start and end: command tail, exit statuses and the messages that go with them.
#include <gtest/gtest.h>

#include <new>

#include "unitlib/host_memory.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace ul {
namespace {

class ProgramTest : public ::testing::Test {
 protected:
  // Declared before scoped, which refers to it: members are built in this order and destroyed in
  // reverse.
  MemoryHost host;
  ScopedHost scoped{host};

  int Run(std::vector<std::string> args, const std::function<bool(const std::string&)>& rule,
          const FailurePolicy& policy = {}) {
    // The pointers refer to the strings in args, which is taken by value and so outlives the call.
    // No null pointer closes the array, as RunProgram goes by argc alone.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return RunProgram(host, static_cast<int>(argv.size()), argv.data(), rule, policy);
  }
};

TEST_F(ProgramTest, CommandTailIsEveryArgumentJoinedByBlanks) {
  std::string seen;
  EXPECT_EQ(Run({"unitbank", "@X.ARG,X.PAL,t,", "more"},
                [&](const std::string& tail) {
                  seen = tail;
                  return true;
                }),
            0);
  // The program name is left out, and the blank is put between arguments only, so none stands at
  // either end.
  EXPECT_EQ(seen, "@X.ARG,X.PAL,t, more");
  EXPECT_EQ(command_tail().Text(), "@X.ARG,X.PAL,t, more");
  // A run without arguments must clear the tail left by the run before it.
  Run({"unitbank"}, [&](const std::string& tail) { return tail.empty(); });
  EXPECT_EQ(CommandTail(), "");
}

TEST_F(ProgramTest, ExitStatuses) {
  EXPECT_EQ(Run({"p"}, [](const std::string&) -> bool { halt_with(-2); }), 254);
  EXPECT_EQ(Run({"p"}, [](const std::string&) -> bool { halt_with(0); }), 0);
  EXPECT_EQ(Run({"p"}, [](const std::string&) -> bool { halt_with(259); }), 3);
  // With the default policy a failing rule gives status 1 and no text, which the check of both
  // outputs below relies on.
  EXPECT_EQ(Run({"p"}, [](const std::string&) { return false; }), 1);
  EXPECT_EQ(host.out + host.err, "");
}

TEST_F(ProgramTest, FileErrorEndsWithStatus3AndItsMessage) {
  int status = Run({"p"}, [](const std::string&) {
    WriteLine("before");
    FactStore s;
    // The file does not exist, so the run ends here with a file error and the rule's return is not
    // reached.
    consult_file(s, A("missing.pdf"));
    return true;
  });
  EXPECT_EQ(status, 3);
  // The line written before the error is still delivered, and the message goes to the error output
  // only.
  EXPECT_EQ(host.out, "before\r\n");
  EXPECT_EQ(host.err, "\r\n\r\nERR 1001 File not found\r\n");
}

// A run that ends while a file is open leaves no stream behind: the next run's first file gets
// the first handle again.
TEST_F(ProgramTest, StreamsLeftOpenByAnEarlyEndAreDropped) {
  host.files["/work/list"] = "one\ntwo\n";
  Stream first = -1;
  EXPECT_EQ(Run({"p"},
                [&](const std::string&) -> bool {
                  first = OpenFile("list", OpenMode::kRead);
                  // Ends the run with status 3 while the first stream is still open, since the
                  // rule has no chance to close it.
                  OpenFile("missing", OpenMode::kRead);
                  return true;
                }),
            3);
  Stream again = -1;
  EXPECT_EQ(Run({"p"},
                [&](const std::string&) {
                  again = OpenFile("list", OpenMode::kRead);
                  close_file(again);
                  return true;
                }),
            0);
  // Getting the same handle shows that the earlier stream was dropped; had it stayed open, its
  // handle would still be taken.
  EXPECT_EQ(again, first);
}

TEST_F(ProgramTest, OtherRunTimeErrorsEndWithStatus2) {
  EXPECT_EQ(Run({"p"}, [](const std::string&) -> bool { throw std::bad_alloc(); }), 2);
  EXPECT_NE(host.err.find("Out of memory"), std::string::npos);
  // The memory host adds up output across runs, so it is emptied before the exact comparison.
  host.err.clear();
  EXPECT_EQ(Run({"p"}, [](const std::string&) -> bool { RunTimeError("Nesting too deep"); }), 2);
  EXPECT_EQ(host.err, "\r\n\r\nNesting too deep\r\n");
}

TEST_F(ProgramTest, AbnormalTerminationAsTheProgramNeedsIt) {
  // The fields are the message, the empty line after it and the status, in that order.
  FailurePolicy p{true, true, 254};
  EXPECT_EQ(Run(
                {"p"}, [](const std::string&) { return false; }, p),
            254);
  EXPECT_EQ(host.out, "Abnormal termination.\r\n\r\n");
  host.out.clear();
  // The message and the status are independent: a failing rule can print the message and still
  // give 0.
  FailurePolicy zero{true, false, 0};
  EXPECT_EQ(Run(
                {"p"}, [](const std::string&) { return false; }, zero),
            0);
  EXPECT_EQ(host.out, "Abnormal termination.\r\n");
}

TEST_F(ProgramTest, FilesLeftOpenAtAnAbnormalEndAreNotWritten) {
  int status = Run({"p"}, [](const std::string&) -> bool {
    Stream s = create_file(A("half.PAL"));
    WriteText(s, "entity(1).");
    // Ends the run before the stream is closed, so the text written to it must not turn up as a
    // file.
    halt_with(-2);
  });
  EXPECT_EQ(status, 254);
  EXPECT_EQ(host.files.count("/work/half.PAL"), 0u);
}

}  // namespace
}  // namespace ul
