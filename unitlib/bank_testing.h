// Helpers of the unitbank tests: running the built programs, line ends, and a check of library
// files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/tandol_test.h"

namespace bank::testing {

using namespace tandol_test;

// Runs a built program (from the bin directory) in dir, with the arguments, in UTC.
inline RunResult RunProgramIn(const fs::path& dir, const std::string& program,
                              const std::vector<std::string>& args) {
  Command command = built_command(dir, program, args);
  command.env = {"TZ=UTC"};
  return run(std::move(command));
}

// Text with every CR LF turned into LF; ok is false when a line ends in a bare LF.
inline std::string Lines(const std::string& text, bool* all_crlf = nullptr) {
  std::string out;
  bool ok = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ok = false;
    out += text[i];
  }
  if (all_crlf != nullptr) *all_crlf = ok;
  return out;
}

inline std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); !from.empty() && p != std::string::npos;
       p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
  return s;
}

}  // namespace bank::testing

#include "unitlib/library_schema.h"
#include "unitlib/term.h"
#include "unitlib/term_text.h"

namespace bank::testing {

// Checks a library file: every line one fact that reads back as written, the predicates in
// the order of the schema. Gives the problems found, empty when none.
inline std::string ValidateLibraryText(const std::string& text) {
  std::string problems;
  int last_rank = 0;
  std::size_t line_no = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) {
      problems += "last line without CR LF\n";
      break;
    }
    std::string line = text.substr(begin, end - begin);
    begin = end + 2;
    ++line_no;
    std::vector<ul::Term> terms = ul::ReadAllTerms(line);
    if (terms.size() != 1) {
      problems += "line " + std::to_string(line_no) + ": not one clause\n";
      continue;
    }
    if (ul::WriteClause(terms[0]) != line + "\r\n") {
      problems += "line " + std::to_string(line_no) + ": does not read back unchanged\n";
    }
    std::optional<ul::LibraryPredicate> predicate = ul::LibraryPredicateOf(terms[0]);
    int rank = predicate ? static_cast<int>(*predicate) + 1 : 0;
    if (rank == 0) problems += "line " + std::to_string(line_no) + ": unknown predicate\n";
    if (rank < last_rank)
      problems += "line " + std::to_string(line_no) + ": predicate out of order\n";
    last_rank = std::max(last_rank, rank);
  }
  return problems;
}

}  // namespace bank::testing
