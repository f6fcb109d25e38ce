/*
 * Turns finished diagram records into CR LF lines appended to the caller's string, and splits
 * source text into the line lists those records carry. A file comes from calling Header, then Node
 * and Arc for the records, then Trailer. The writer keeps no counts and checks no order, so
 * numbering and totals are the caller's duty.
 */
#include "strudia/bde7.h"

#include <charconv>

namespace bde7 {

std::optional<SymbolUnits> UnitsOf(int code) {
  // The editor's symbol table, codes 1 to 24; code 10 is stored as 20 x 10 and taken times 0.6.
  static const SymbolUnits kTable[24] = {{10, 10}, {10, 10}, {14, 4}, {3, 3},   {14, 6}, {4, 6},
                                         {0, 0},   {14, 4},  {14, 4}, {12, 6},  {14, 4}, {4, 6},
                                         {14, 4},  {14, 4},  {4, 6},  {20, 12}, {14, 4}, {2, 2},
                                         {14, 4},  {2, 2},   {1, 1},  {14, 4},  {14, 4}, {4, 6}};
  // Code 7 has a {0, 0} entry only to keep later codes at index code - 1; code 16, for example,
  // reads kTable[15], {20, 12}.
  if (code < 1 || code > 24 || code == 7) return std::nullopt;
  return kTable[code - 1];
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  AppendLines(text, lines);
  return lines;
}

// Entries already in lines are kept. "a\r\n\rb" adds "a", an empty line and "b".
void AppendLines(std::string_view text, std::vector<std::string>& lines) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
}

// The text must hold no line end itself, or the counts written by TextPart would no longer match.
void Writer::Line(std::string_view text) {
  out_.append(text);
  out_.append("\r\n");
}

void Writer::Append(long v) {
  // A 64-bit long needs at most 20 characters with its sign, so the conversion cannot run out of
  // room.
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
  out_.append(digits, static_cast<std::size_t>(end - digits));
}

void Writer::Numbers(long a, std::string_view between, long b) {
  Append(a);
  out_.append(between);
  Append(b);
  out_.append("\r\n");
}

void Writer::Number(long v) {
  Append(v);
  out_.append("\r\n");
}

void Writer::Header(const std::optional<std::string>& parent_path) {
  Line("bdefile7 BUHR");
  // A parent path that is present but empty still writes "1" and a bare "ParentPath=".
  if (parent_path) {
    Line("1");
    out_.append("ParentPath=");
    Line(*parent_path);
  } else {
    Line("0");
  }
}

// The count of a text part is that of the lines that follow it, so a reader never loses its
// place; no line at all is the single line "0".
void Writer::TextPart(const std::vector<std::string>& lines, const std::vector<Link>& links) {
  // Links count as lines too: two text lines and one link give "3", those three lines, then "0 0".
  std::size_t count = lines.size() + links.size();
  if (count == 0) {
    Line("0");
    return;
  }
  Number(static_cast<long>(count));
  for (const std::string& line : lines) Line(line);
  for (const Link& link : links) {
    out_.append("link ");
    out_.append(link.kind);
    out_.append(" ");
    out_.append(link.target);
    // Ends the line built up above, so each link takes exactly one line.
    Line(";");
  }
  Line("0 0");
}

void Writer::Node(const NodeRecord& n) {
  Line("1");
  Numbers(n.number, " ", n.symbol);
  // The two spaces between the coordinates are part of the format; bde7_check accepts no other
  // spacing here.
  Numbers(n.centre_x, "  ", n.centre_y);
  Numbers(n.width, " ", n.height);
  Numbers(n.parent, " ", n.flags);
  if (n.label.empty()) {
    Line("0");
  } else {
    Line("1 49");
    Line(n.label);
    Numbers(0, " ", n.label_offset);
  }
  TextPart(n.text_lines, n.links);
}

// An arc from node 3 to node 5 with code 1 gives "2", its number, "0:3 0:5", "7 1 0", "0" and the
// text part.
void Writer::Arc(const ArcRecord& a) {
  Line("2");
  Number(a.number);
  out_.append("0:");
  Numbers(a.from, " 0:", a.to);
  out_.append("7 ");
  Numbers(a.code, " ", 0);
  Line("0");
  TextPart(a.text_lines, {});
}

void Writer::Trailer(long highest_node, long arcs) {
  Line("9");
  Numbers(highest_node, " ", arcs);
  Line("0");
}

}  // namespace bde7
