// End-to-end cases of partdia (testdata/cases), each diagram file they leave re-read by a reader
// of the version-5 format of its own.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fixture_runner.h"
#include "testing/tandol_test.h"

namespace {

namespace fs = std::filesystem;

// Reads a version-5 diagram file and reports what breaks its form: CR LF line ends, header,
// records numbered from 1, parents that are earlier top-level nodes, symbols and flags that
// agree, sub-diagram files that exist, and a trailer that names the highest number.
void CheckDiagramFile(const fs::path& file) {
  std::string text = tandol_test::read_file(file);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << file << ": a line does not end with CR LF";
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  std::size_t i = 0;
  auto next = [&]() -> std::string {
    if (i >= lines.size()) {
      ADD_FAILURE() << file << ": ends early";
      return "";
    }
    return lines[i++];
  };
  ASSERT_EQ(next(), "bdefile5") << file;
  ASSERT_EQ(next(), "0") << file;
  const std::set<int> symbols{22, 3, 5, 11, 15, 6, 12};
  std::set<int> top_level;
  int count = 0;
  std::string line;
  while ((line = next()) == "1") {
    int number = 0, symbol = 0, cx = 0, cy = 0, w = 0, h = 0, parent = -1, flags = 0;
    std::istringstream(next()) >> number >> symbol;
    std::istringstream(next()) >> cx >> cy;
    std::istringstream(next()) >> w >> h;
    std::istringstream(next()) >> parent >> flags;
    EXPECT_EQ(number, ++count) << file;
    EXPECT_TRUE(symbols.count(symbol)) << file << ": symbol " << symbol;
    EXPECT_GE(w, 0) << file;
    EXPECT_GE(h, 0) << file;
    if (parent == 0) top_level.insert(number);
    else EXPECT_TRUE(top_level.count(parent)) << file << ": parent " << parent;
    bool exported_symbol = symbol == 6 || symbol == 12;
    EXPECT_EQ((flags & 32) == 0, exported_symbol) << file << ": flags " << flags;
    EXPECT_EQ(flags & ~(32 | 4096 | 8192), 5) << file;
    std::string name = next();
    if (name == "1 49") {
      EXPECT_FALSE(next().empty()) << file;
      EXPECT_EQ(next().rfind("0 ", 0), 0u) << file;
    } else {
      EXPECT_EQ(name, "0") << file;
    }
    std::string sub = next();
    if (sub == "1") {
      EXPECT_NE(flags & 8192, 0) << file;
      std::string with = next();
      ASSERT_EQ(with.rfind("with ", 0), 0u) << file;
      ASSERT_EQ(with.back(), ';') << file;
      EXPECT_TRUE(fs::exists(file.parent_path() / with.substr(5, with.size() - 6)))
          << file << ": " << with;
      EXPECT_EQ(next(), "0 0") << file;
    } else {
      EXPECT_EQ(sub, "0") << file;
      EXPECT_EQ(flags & 8192, 0) << file;
    }
  }
  EXPECT_EQ(line, "9") << file;
  EXPECT_EQ(next(), std::to_string(count) + " 0") << file;
  EXPECT_EQ(next(), "0") << file;
  EXPECT_EQ(i, lines.size()) << file << ": text after the trailer";
}

void CheckDiagramFiles(const fs::path& scratch) {
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".BDE" || ext == ".bde") &&
        tandol_test::read_file(entry.path()).rfind("bdefile5", 0) == 0)
      CheckDiagramFile(entry.path());
  }
}

TANDOL_FIXTURE_SUITE(PartdiaCases, "partdia/testdata/cases", CheckDiagramFiles);

}  // namespace
