// End-to-end cases: small Ada programs parsed by td_syntax and analysed by unitbank, with the
// console output and the library file expected exactly. Each directory under
// testdata/bank/cases holds the sources (in the order of sources.lst, or all *.ada files),
// optional files "options" (td_syntax options, default -l3), "flags" (unitbank flags) and
// "status" (exit status, default 0), and the expected expected.out, expected.err and
// expected.pal ("xref" belongs to the compiler comparison). UNITBANK_UPDATE=1 writes the
// expected files from the programs' output.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "unitlib/bank_testing.h"

namespace bank::testing {
namespace {

const fs::path kCases = fs::path(TANDOL_TEST_DIR) / "testdata" / "bank" / "cases";

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kCases)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// 2024-05-17 10:30:42 UTC, given to every parse file before unitbank reads it.
constexpr std::time_t kParseFileTime = 1715941842;

// Console and library text as the expected files hold them: LF line ends, the scratch
// directory as DIR, parse-file sizes (which follow td_syntax's layout) as SIZE, the term-heap
// figures of the trace as USED and FREE.
std::string Normalised(const std::string& text, const std::string& dir) {
  std::istringstream in(ReplaceAll(Lines(text), dir, "DIR"));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("parse_file_info(", 0) == 0 && line.size() > 2 &&
        line.compare(line.size() - 2, 2, ").") == 0) {
      std::size_t comma = line.rfind(',');
      line = line.substr(0, comma + 1) + "SIZE).";
    }
    if (line.rfind("heap_usage(", 0) == 0) line = "heap_usage(USED,FREE)";
    out += line + "\n";
  }
  if (!text.empty() && text.back() != '\n') out.pop_back();
  return out;
}

void Expect(const fs::path& file, const std::string& actual, bool update) {
  if (update) {
    if (actual.empty()) {
      fs::remove(file);
    } else {
      write_file(file, actual);
    }
    return;
  }
  std::string expected = fs::exists(file) ? read_file(file) : std::string();
  EXPECT_EQ(expected, actual) << "differs from " << file;
}

class BankCase : public ::testing::TestWithParam<std::string> {};

TEST_P(BankCase, LibraryFileAndMessages) {
  const fs::path src = kCases / GetParam();
  const bool update = std::getenv("UNITBANK_UPDATE") != nullptr;
  ScratchDir dir;
  std::vector<std::string> sources;
  for (const auto& e : fs::directory_iterator(src)) {
    std::string n = e.path().filename().string();
    if (n.rfind("expected.", 0) == 0 || n == "options" || n == "flags" || n == "status" ||
        n == "xref")
      continue;
    fs::copy(e.path(), dir.path() / n);
    if (e.path().extension() == ".ada") sources.push_back(n);
  }
  if (!fs::exists(dir.path() / "sources.lst")) {
    std::sort(sources.begin(), sources.end());
    std::string list;
    for (const auto& s : sources) list += s + "\n";
    write_file(dir.path() / "sources.lst", list);
  }
  std::vector<std::string> args = fs::exists(src / "options") ? Words(read_file(src / "options"))
                                                              : std::vector<std::string>{"-l3"};
  args.push_back("-r=files.ARG");
  args.push_back("@sources.lst");
  args.push_back(".");
  RunResult parsed = RunProgramIn(dir.path(), "td_syntax", args);
  ASSERT_EQ(parsed.status, 0) << parsed.err;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().extension() == ".par") {
      struct utimbuf times {
        kParseFileTime, kParseFileTime
      };
      ::utime(e.path().c_str(), &times);
    }
  }
  std::string flags = fs::exists(src / "flags") ? Trimmed(read_file(src / "flags")) : std::string();
  RunResult run = RunProgramIn(dir.path(), "unitbank", {"@files.ARG,lib.PAL," + flags});

  bool crlf = true;
  Lines(run.out, &crlf);
  EXPECT_TRUE(crlf) << "console lines must end with CR LF";
  Expect(src / "expected.out", Normalised(run.out, dir.str()), update);
  Expect(src / "expected.err", Normalised(run.err, dir.str()), update);
  int status = fs::exists(src / "status") ? std::stoi(read_file(src / "status")) : 0;
  if (update) {
    if (run.status != 0) {
      write_file(src / "status", std::to_string(run.status) + "\n");
    } else {
      fs::remove(src / "status");
    }
  } else {
    EXPECT_EQ(status, run.status);
  }

  const fs::path lib = dir.path() / "lib.PAL";
  std::string library = fs::exists(lib) ? read_file(lib) : std::string();
  EXPECT_EQ(ValidateLibraryText(library), "");
  Expect(src / "expected.pal", Normalised(library, dir.str()), update);
  // Nothing is left behind under a temporary name.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "lib.PAL" || n == "files.ARG" || n == "sources.lst" || n == "unitbank.pdf" ||
                e.path().extension() == ".ada" || e.path().extension() == ".par")
        << "unexpected file " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BankCase, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// A run that fails leaves the library file of an earlier run as it was.
TEST(BankCaseFiles, FailedRunKeepsTheOldLibraryFile) {
  ScratchDir dir;
  fs::copy(kCases / "body_without_spec" / "lonely.ada", dir.path() / "lonely.ada");
  ASSERT_EQ(RunProgramIn(dir.path(), "td_syntax", {"lonely.ada"}).status, 0);
  write_file(dir.path() / "lib.PAL", "exported(1).\r\n");
  EXPECT_EQ(RunProgramIn(dir.path(), "unitbank", {"lonely,lib"}).status, 254);
  EXPECT_EQ(read_file(dir.path() / "lib.PAL"), "exported(1).\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

// A line of the argument file that holds a control character names no file: it gets the
// file-not-found message and is passed over, and no such name reaches the library file.
TEST(BankCaseFiles, ArgumentFileLinesWithControlCharactersNameNoFile) {
  using namespace std::string_literals;
  ScratchDir dir;
  write_file(dir.path() / "p.ada", "package P is end P;\n");
  ASSERT_EQ(RunProgramIn(dir.path(), "td_syntax", {"p.ada"}).status, 0);
  write_file(dir.path() / "list", "p.par\0.par\r\np\t.par\np.par\x1b[2J\np.par\n"s);
  RunResult run = RunProgramIn(dir.path(), "unitbank", {"@list,lib.PAL,"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string not_found = "\r\n\r\nERR 1001 File not found\r\n";
  EXPECT_EQ(run.err, not_found + not_found + not_found);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  std::string library = read_file(dir.path() / "lib.PAL");
  EXPECT_EQ(library.find_first_of("\0\t\x1b"s), std::string::npos);
  const std::string info = "parse_file_info(";
  std::size_t first = library.find(info);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(library.find(info, first + 1), std::string::npos);
}

// Every expected library file is itself a valid library file.
TEST(BankCaseFiles, ExpectedLibraryFilesAreValid) {
  for (const std::string& name : CaseNames()) {
    const fs::path p = kCases / name / "expected.pal";
    if (!fs::exists(p)) continue;
    std::string text = ReplaceAll(ReplaceAll(read_file(p), ",SIZE).", ",0)."), "\n", "\r\n");
    EXPECT_EQ(ValidateLibraryText(text), "") << name;
  }
}

}  // namespace
}  // namespace bank::testing
