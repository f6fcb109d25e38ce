// Test side: an independent reader of version-7 diagram files. It re-reads a whole file against
// the record grammar (header, node records, arc records, trailer, CR LF line ends) and gives
// every departure as a line of text; an empty result means the file is well formed.
#pragma once

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pattern.h"

namespace bde7_check {

// What Check found. When it stops early, the counts and labels cover only the records reached by
// then, so they describe the whole file only if errors is empty.
struct Summary {
  std::vector<std::string> errors;
  long nodes = 0, arcs = 0;
  std::vector<std::string> labels;  // of the node records, in order
};

// Works in two passes: it cuts the text at CR LF, then walks the lines with one cursor, at, that
// the lambdas below share. A wrong value is noted and the walk goes on; a line that expect cannot
// match ends it, since the lines after it could no longer be placed.
inline Summary Check(std::string_view text) {
  Summary s;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      // Without its CR LF the rest cannot be cut into lines, so the grammar is not checked at all.
      s.errors.push_back("the last line has no CR LF");
      return s;
    }
    std::string line(text.substr(start, end - start));
    if (line.find_first_of("\r\n") != std::string::npos)
      s.errors.push_back("a bare CR or LF in line " + std::to_string(lines.size() + 1));
    lines.push_back(line);
    start = end + 2;
  }
  std::size_t at = 0;
  auto fail = [&](const std::string& what) {
    s.errors.push_back("line " + std::to_string(at + 1) + ": " + what);
  };
  auto next = [&](std::string& line) {
    // At the end the caller's line keeps its old content, so the result must be tested before the
    // line is used.
    if (at >= lines.size()) return false;
    line = lines[at++];
    return true;
  };
  // The next line matched against re: the numbers of its groups, or none on a mismatch.
  auto expect = [&](const tandol_test::Pattern& re,
                    const char* what) -> std::optional<std::vector<long>> {
    std::string line;
    if (!next(line)) {
      fail(std::string("missing ") + what);
      return std::nullopt;
    }
    auto m = re.Match(line);
    if (!m) {
      fail(std::string("expected ") + what + ", found \"" + line + "\"");
      return std::nullopt;
    }
    std::vector<long> groups;
    // A pattern without groups, such as centre, gives an empty list on a match; callers tell
    // success by the optional, not by the list.
    for (const std::string& group : *m) groups.push_back(std::atol(group.c_str()));
    return groups;
  };
  // Static, so the patterns are built once for all calls. count refuses 0 and leading zeros
  // because text_part takes the single line "0" before it.
  static const tandol_test::Pattern count("[1-9][0-9]*"), number_symbol("([0-9]+) ([0-9]+)"),
      centre("-?[0-9]+  -?[0-9]+"), size("[0-9]+ [0-9]+"), label_offset("0 -?[0-9]+"),
      arc_ends("0:([0-9]+) 0:([0-9]+)"), arc_code("7 [123] 0");
  auto text_part = [&](const char* what) {
    std::string line;
    if (!next(line)) return fail(std::string("missing ") + what);
    if (line == "0") return;
    if (!count.Match(line)) return fail(std::string("bad line count of ") + what);
    long n = std::atol(line.c_str());
    // Text lines are skipped by count and never interpreted, so copied text that reads "9" or "0
    // 0" is not mistaken for a record or an end.
    for (long k = 0; k < n; ++k)
      if (!next(line)) return fail(std::string("the ") + what + " ends early");
    if (!next(line) || line != "0 0") fail(std::string("no \"0 0\" after the ") + what);
  };
  std::string line;
  if (!next(line) || line != "bdefile7 BUHR") fail("no header line");
  if (!next(line) || (line != "0" && line != "1")) fail("no property count");
  // Only the start of the line is compared; whatever follows "ParentPath=" is accepted, even
  // nothing.
  if (line == "1" && (!next(line) || line.rfind("ParentPath=", 0) != 0)) fail("no ParentPath line");
  // Narrower than bde7::UnitsOf: code 4, for example, has units there but is reported here.
  static const std::set<long> codes = {3, 5, 6, 9, 15, 22, 24};
  for (;;) {
    if (!next(line)) {
      fail("no trailer");
      return s;
    }
    if (line == "1") {
      auto head = expect(number_symbol, "number and symbol");
      if (!head) return s;
      // Compared before the count goes up, so nodes must be numbered 1, 2, 3 without a gap.
      if ((*head)[0] != s.nodes + 1) fail("node numbers out of order");
      if (!codes.count((*head)[1])) fail("unknown symbol code");
      ++s.nodes;
      if (!expect(centre, "centre")) return s;
      if (!expect(size, "size")) return s;
      auto parent = expect(number_symbol, "parent and flags");
      if (!parent) return s;
      // s.nodes already includes this node: node 3 may name 0 (top level), 1 or 2, but not itself.
      if ((*parent)[0] >= s.nodes) fail("parent is not an earlier node");
      if (!next(line)) return s;
      if (line == "1 49") {
        if (!next(line) || line.empty()) fail("no label text");
        s.labels.push_back(line);
        if (!expect(label_offset, "label offset")) return s;
      } else if (line != "0") {
        fail("bad label part");
      } else {
        // A node without a label still adds an entry, so in a well-formed file labels[k] belongs
        // to node k + 1.
        s.labels.push_back("");
      }
      text_part("node text");
    } else if (line == "2") {
      // Arcs are numbered from 1 on their own, apart from the nodes.
      if (!next(line) || line != std::to_string(s.arcs + 1)) fail("arc numbers out of order");
      ++s.arcs;
      auto ends = expect(arc_ends, "arc ends");
      if (!ends) return s;
      for (long n : *ends)
        if (n < 1 || n > s.nodes) fail("arc end is not a node");
      if (!expect(arc_code, "arc code")) return s;
      if (!next(line) || line != "0") fail("no arc line 5");
      text_part("arc text");
    } else if (line == "9") {
      // The totals must equal the records counted here: four nodes and three arcs need "4 3".
      if (!next(line) || line != std::to_string(s.nodes) + " " + std::to_string(s.arcs))
        fail("trailer counts differ from the records");
      if (!next(line) || line != "0") fail("no trailer end");
      // at has moved past the closing "0", so it equals the number of lines only when nothing
      // follows.
      if (at != lines.size()) fail("lines after the trailer");
      return s;
    } else {
      fail("unknown record \"" + line + "\"");
      return s;
    }
  }
}

}  // namespace bde7_check
