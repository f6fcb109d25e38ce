// The run of td_syntax: in memory through a host of the test's own, and as the real program on
// real files.
#include "run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "memory_host.h"

namespace td {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPackage = "package P is end P;\n";
const std::string kClear = std::string(75, ' ') + "\r";
const std::string kUsage = "usage: td_syntax [-v] [-lN] [-r=filepath] adafile [directory]\n";

// The first line of a parse file.
std::string Header(const std::string& text) { return text.substr(0, text.find("\r\n") + 2); }

class RunTest : public ::testing::Test {
protected:
    MemoryHost host;
};

TEST_F(RunTest, WithoutAnAdaFileTheUsageLineEndsTheRun) {
    EXPECT_EQ(host.Run({}), kStatusFailed);
    EXPECT_EQ(host.err, kUsage);
    host.err.clear();
    EXPECT_EQ(host.Run({"-v", "-l2"}), kStatusFailed);
    EXPECT_EQ(host.err, kUsage);
    EXPECT_EQ(host.out, kClear + kClear);
}

TEST_F(RunTest, UnknownOptions) {
    EXPECT_EQ(host.Run({"-x", "A.ADA"}), kStatusFailed);
    EXPECT_EQ(host.err, "unknown Option -x\n");
    host.err.clear();
    EXPECT_EQ(host.Run({"-v", "-", "A.ADA"}), kStatusFailed);
    EXPECT_EQ(host.err, "unknown Option -\n");
    EXPECT_EQ(host.files.size(), 0u);
}

TEST_F(RunTest, BannerAndDetailLevel) {
    struct Case {
        std::vector<std::string> args;
        const char* banner;
        int level;
    };
    const Case cases[] = {
        {{"A.ADA"}, "td_syntax  A.ADA \n", 3},
        {{"-v", "A.ADA", "out"}, "td_syntax -v A.ADA out/\n", 3},
        {{"-vq", "-l2", "-r=R", "A.ADA", "out/", "extra"}, "td_syntax -v -l2 -r A.ADA out/\n", 2},
        {{"-l", "A.ADA"}, "td_syntax  A.ADA \n", 3},
        {{"-l0", "A.ADA"}, "td_syntax  A.ADA \n", 3},
        {{"-lx", "A.ADA"}, "td_syntax  A.ADA \n", 3},
        {{"-f", "-l1", "A.ADA"}, "td_syntax  -l1 A.ADA \n", 1},
        {{"-l1", "-f", "A.ADA"}, "td_syntax  -l2 A.ADA \n", 2},
        {{"-l7", "A.ADA"}, "td_syntax  -l7 A.ADA \n", 3},
        {{"-l007x", "A.ADA"}, "td_syntax  -l7 A.ADA \n", 3},
        {{"-l99999999999", "A.ADA"}, "td_syntax  -l2147483647 A.ADA \n", 3},
    };
    for (const Case& c : cases) {
        host.files = {{"A.ADA", kPackage}};
        host.out.clear();
        host.Run(c.args);
        EXPECT_EQ(host.out.substr(0, host.out.find('\n') + 1), c.banner);
        EXPECT_EQ(DetailLevel(), c.level) << c.banner;
    }
}

TEST_F(RunTest, OneFileIntoTheCurrentDirectoryWithAReport) {
    host.files["src/ABC.ADA"] = kPackage;
    EXPECT_EQ(host.Run({"-r=X.ARG", "src/ABC.ADA"}), kStatusOk);
    EXPECT_EQ(host.err, "");
    EXPECT_EQ(host.files["X.ARG"], "ABC.par\r\n");
    EXPECT_EQ(Header(host.files["ABC.par"]), "ada_file('ABC','/work/src/ABC.ADA','ABC.ADA').\r\n");
    EXPECT_EQ(host.out.substr(0, host.out.find(":\n") + 2),
              "td_syntax  -r src/ABC.ADA \nCreating report file: X.ARG\nParsing src/ABC.ADA > ABC.par:\n");
    EXPECT_EQ(host.out.substr(host.out.size() - kClear.size()), kClear);
}

TEST_F(RunTest, TheDirectoryGetsItsSlashOnce) {
    host.files["A.ADA"] = kPackage;
    host.Run({"A.ADA", "out"});
    host.Run({"A.ADA", "out/"});
    EXPECT_EQ(host.files.count("out/A.par"), 1u);
    EXPECT_EQ(host.files.count("out/A1.par"), 1u);
    EXPECT_EQ(Header(host.files["out/A1.par"]), "ada_file('A1','/work/A.ADA','A.ADA').\r\n");
}

TEST_F(RunTest, HeaderTextsDoubleTheirQuotes) {
    host.files["/src/it's `q`.ada"] = kPackage;
    EXPECT_EQ(host.Run({"/src/it's `q`.ada"}), kStatusOk);
    EXPECT_EQ(Header(host.files["it's `q`.par"]),
              "ada_file('it''s ``q``','/src/it''s ``q``.ada','it''s ``q``.ada').\r\n");
}

TEST_F(RunTest, LongNamesAreKeptWhole) {
    std::string name(300, 'n');
    host.files["../" + name + ".ada"] = kPackage;
    EXPECT_EQ(host.Run({"-r=R", "../" + name + ".ada", "/out"}), kStatusOk);
    EXPECT_EQ(host.files["R"], "/out/" + name + ".par\r\n");
    EXPECT_EQ(Header(host.files["/out/" + name + ".par"]),
              "ada_file('" + name + "','/" + name + ".ada','" + name + ".ada').\r\n");
}

TEST_F(RunTest, ArgumentFileNamesAreParsedInOrder) {
    host.files = {{"LIST", "A.ADA\tB.ADA \r\n\r\n  C.ADA"}, {"A.ADA", kPackage}, {"B.ADA", kPackage}, {"C.ADA", kPackage}};
    EXPECT_EQ(host.Run({"-v", "-r=R.ARG", "@LIST", "o"}), kStatusOk);
    EXPECT_EQ(host.files["R.ARG"], "o/A.par\r\no/B.par\r\no/C.par\r\n");
    EXPECT_NE(host.out.find("Opening argument file: LIST\n\nParsing A.ADA > o/A.par:\n"), std::string::npos);
    EXPECT_NE(host.out.find("\nParsing B.ADA > o/B.par:\n"), std::string::npos);
}

TEST_F(RunTest, AnEmptyArgumentFileGivesAnEmptyReport) {
    host.files = {{"LIST", " \r\n"}};
    EXPECT_EQ(host.Run({"-r=R.ARG", "@LIST"}), kStatusOk);
    EXPECT_EQ(host.files, (std::map<std::string, std::string>{{"LIST", " \r\n"}, {"R.ARG", ""}}));
}

TEST_F(RunTest, TheSameInputTwiceGivesTwoParseFiles) {
    host.files = {{"LIST", "P.ADA P.ADA"}, {"P.ADA", kPackage}};
    EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusOk);
    EXPECT_EQ(host.files["R"], "P.par\r\nP1.par\r\n");
    EXPECT_EQ(Header(host.files["P1.par"]), "ada_file('P1','/work/P.ADA','P.ADA').\r\n");
}

TEST_F(RunTest, AMissingInputEndsTheRunAndKeepsEarlierFilesListed) {
    host.files = {{"LIST", "A.ADA B.ADA C.ADA"}, {"A.ADA", kPackage}, {"C.ADA", kPackage}};
    EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusFailed);
    EXPECT_EQ(host.files["R"], "A.par\r\n");
    EXPECT_NE(host.out.find("Can't open input file: B.ADA\n"), std::string::npos);
    EXPECT_EQ(host.err, "");
    EXPECT_EQ(host.files.count("B.par") + host.files.count("C.par"), 0u);
}

TEST_F(RunTest, FailuresBeforeTheFirstInput) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"-r=R", "A?.ADA"}, "Regular expressions not yet implemented\n"},
        {{"-r=R", "@LIST*"}, "Regular expressions not yet implemented\n"},
        {{"-r=R", "@NOPE"}, "Can't open argument file: NOPE\n"},
        {{"-r=", "A.ADA"}, "Cant open report file \n"},
        {{"-r", "A.ADA"}, "Cant open report file \n"},
    };
    for (const Case& c : cases) {
        host.files = {{"A.ADA", kPackage}};
        host.err.clear();
        EXPECT_EQ(host.Run(c.args), kStatusFailed) << c.err;
        EXPECT_EQ(host.err, c.err);
        EXPECT_EQ(host.files.count("A.par"), 0u) << c.err;
        if (c.args[0] == "-r=R") {
            EXPECT_EQ(host.files["R"], "") << "created before the first input";
        }
    }
}

TEST_F(RunTest, AParseFileThatCannotBeWrittenIsDeletedAndNotListed) {
    host.files = {{"LIST", "A.ADA B.ADA"}, {"A.ADA", kPackage}, {"B.ADA", kPackage}};
    host.writesBeforeFailure = 2;  // A.par and its report line
    EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusFailed);
    EXPECT_EQ(host.err, "Cant write file B.par\n");
    EXPECT_EQ(host.files["R"], "A.par\r\n");
    EXPECT_EQ(host.files.count("A.par"), 1u);
    EXPECT_EQ(host.files.count("B.par"), 0u);
}

TEST_F(RunTest, CtrlCDeletesThePartialParseFileAndEndsWithStatusOne) {
    host.files = {{"LIST", "A.ADA B.ADA C.ADA"}, {"A.ADA", kPackage}, {"B.ADA", kPackage}, {"C.ADA", kPackage}};
    host.interruptOn = "Parsing B.ADA";
    EXPECT_EQ(host.Run({"-r=R", "@LIST"}), kStatusInterrupted);
    EXPECT_EQ(host.files["R"], "A.par\r\n");
    EXPECT_EQ(host.files.count("B.par") + host.files.count("C.par"), 0u);
    EXPECT_EQ(host.out.substr(host.out.size() - kClear.size()), kClear);
}

TEST_F(RunTest, NoFreeNumberedName) {
    host.files["P.ADA"] = kPackage;
    host.files["P.par"] = "old";
    for (int n = 1; n <= 999; ++n) host.files["P" + std::to_string(n) + ".par"] = "old";
    EXPECT_EQ(host.Run({"-r=R", "P.ADA"}), kStatusFailed);
    EXPECT_EQ(host.err, "No free name for parse file P.par\n");
    EXPECT_EQ(host.files["R"], "");
    EXPECT_EQ(host.files["P999.par"], "old");
}

// The real program, on real files.

struct Outcome {
    int status;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int StatusOf(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus); }

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/td_syntax_test_XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) { return ReadAll(dir / name); }
    bool Exists(const std::string& name) { return fs::exists(fs::symlink_status(dir / name)); }

    // Starts td_syntax in the test directory; stdout to the pipe when given, else to a file.
    pid_t Start(const std::vector<std::string>& args, int stdoutFd) {
        std::vector<std::string> argv = {std::string(TANDOL_BIN_DIR) + "/td_syntax"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            int out = stdoutFd >= 0 ? stdoutFd : ::open((dir / ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open((dir / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> v;
            for (std::string& a : argv) v.push_back(a.data());
            v.push_back(nullptr);
            ::execv(v[0], v.data());
            ::_exit(121);
        }
        return pid;
    }

    Outcome Run(const std::vector<std::string>& args) {
        pid_t pid = Start(args, -1);
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        Outcome o{StatusOf(wstatus), Read(".out"), Read(".err")};
        fs::remove(dir / ".out");
        fs::remove(dir / ".err");
        return o;
    }

    fs::path dir;
};

TEST_F(ProgramTest, UsageOnTheErrorOutput) {
    Outcome o = Run({});
    EXPECT_EQ(o.status, 254);
    EXPECT_EQ(o.err, kUsage);
}

TEST_F(ProgramTest, ParsesIntoTheCurrentDirectoryAndListsTheParseFile) {
    Write("src/ABC.ADA", kPackage);
    Outcome o = Run({"-r=X.ARG", "src/ABC.ADA"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.substr(0, o.out.find(":\n") + 2),
              "td_syntax  -r src/ABC.ADA \nCreating report file: X.ARG\nParsing src/ABC.ADA > ABC.par:\n");
    EXPECT_EQ(Read("X.ARG"), "ABC.par\r\n");
    std::string full = fs::canonical(dir).string() + "/src/ABC.ADA";
    EXPECT_EQ(Header(Read("ABC.par")), "ada_file('ABC','" + full + "','ABC.ADA').\r\n");
}

TEST_F(ProgramTest, ExistingNamesAndSymbolicLinksAreNeverWrittenThrough) {
    Write("P.ADA", kPackage);
    Write("P.par", "old");
    fs::create_symlink(dir / "target.txt", dir / "P1.par");  // dangling
    Outcome o = Run({"-r=R", "P.ADA"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(Read("R"), "P2.par\r\n");
    EXPECT_EQ(Read("P.par"), "old");
    EXPECT_FALSE(fs::exists(dir / "target.txt"));
}

TEST_F(ProgramTest, FilesThatCannotBeOpenedOrCreated) {
    Write("P.ADA", kPackage);
    fs::create_directory(dir / "adir");
    Outcome o = Run({"-r=R", "P.ADA", "nodir"});
    EXPECT_EQ(o.status, 254);
    EXPECT_EQ(o.err, "Cant Open file nodir/P.par\n");
    EXPECT_EQ(Read("R"), "");

    o = Run({"-r=R", "adir"});
    EXPECT_EQ(o.status, 254);
    EXPECT_NE(o.out.find("Can't open input file: adir\n"), std::string::npos);
    EXPECT_EQ(o.err, "");

    o = Run({"-r=adir", "P.ADA"});
    EXPECT_EQ(o.status, 254);
    EXPECT_EQ(o.err, "Cant open report file adir\n");
    EXPECT_FALSE(Exists("P.par"));

    std::string longName(5000, 'x');
    o = Run({longName});
    EXPECT_EQ(o.status, 254);
    EXPECT_NE(o.out.find("Can't open input file: " + longName + "\n"), std::string::npos);

    // A zero byte in a listed name names no file, not the file in front of it.
    using namespace std::string_literals;
    Write("LIST", "P.ADA\0junk"s);
    o = Run({"-r=R", "@LIST"});
    EXPECT_EQ(o.status, 254);
    EXPECT_NE(o.out.find("Can't open input file: P.ADA\0junk\n"s), std::string::npos);
    EXPECT_FALSE(Exists("P.par"));
}

TEST_F(ProgramTest, BinaryJunkNeverCrashes) {
    std::string junk;
    unsigned x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        junk += static_cast<char>(x >> 16);
    }
    Write("JUNK.ADA", junk);
    Outcome o = Run({"-r=R", "JUNK.ADA"});
    ASSERT_TRUE(o.status == 0 || o.status == 254) << o.status;
    EXPECT_EQ(Read("R"), o.status == 0 ? "JUNK.par\r\n" : "");
    EXPECT_EQ(Exists("JUNK.par"), o.status == 0);
    EXPECT_NE(o.out.find("?? lexical error ["), std::string::npos);
}

TEST_F(ProgramTest, CtrlCEndsWithStatusOneAndLeavesNoPartialParseFile) {
    Write("A.ADA", kPackage);
    // Lexical errors fill the console pipe, which this test does not read until after Ctrl-C.
    Write("B.ADA", std::string(400000, '$'));
    Write("LIST", "A.ADA B.ADA");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = Start({"-r=R", "@LIST"}, pipeFds[1]);
    ::close(pipeFds[1]);
    for (int i = 0; i < 500 && !Exists("B.par"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Exists("B.par"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGINT);
    char buf[4096];
    while (::read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    ::close(pipeFds[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    EXPECT_EQ(StatusOf(wstatus), 1);
    EXPECT_EQ(Read("R"), "A.par\r\n");
    EXPECT_TRUE(Exists("A.par"));
    EXPECT_FALSE(Exists("B.par"));
}

}  // namespace
}  // namespace td
