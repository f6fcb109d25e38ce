// Helpers of the grammar's tests: runs of the real td_syntax program, the clauses of the parse
// files it writes, the corpus and the line ends of sources.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/tandol_test.h"

namespace td::grammar_test {

using namespace tandol_test;

// Runs the built td_syntax in the directory.
inline RunResult RunTdSyntax(const fs::path& dir, const std::vector<std::string>& args) {
  return run(built_command(dir, "td_syntax", args));
}

// The clauses of a parse file after its header, each with its line breaks removed.
inline std::vector<std::string> Clauses(const std::string& par) {
  std::vector<std::string> clauses;
  std::size_t start = par.find("\r\n\r\n");
  while (start != std::string::npos) {
    start += 4;
    std::size_t end = par.find("\r\n\r\n", start);
    std::string clause =
        par.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string joined;
    for (std::size_t i = 0; i < clause.size(); ++i) {
      if (clause.compare(i, 2, "\r\n") == 0) {
        ++i;
        continue;
      }
      joined += clause[i];
    }
    clauses.push_back(joined);
    start = end;
  }
  return clauses;
}

// The Ada files of a corpus folder, in name order.
inline std::vector<std::string> AdaFiles(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    if (ext == ".ada" || ext == ".ads" || ext == ".adb") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string CorpusDir(const std::string& kind) {
  return std::string(TANDOL_TEST_DIR) + "/testdata/corpus/" + kind;
}

// The text with every LF line end turned into CR LF (CR LF ends stay as they are).
inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The text with every CR LF line end turned into LF.
inline std::string WithLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace td::grammar_test
