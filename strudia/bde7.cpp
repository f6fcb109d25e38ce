#include "strudia/bde7.h"

namespace bde7 {

std::optional<SymbolUnits> UnitsOf(int code) {
  // The editor's symbol table, codes 1 to 24; code 10 is stored as 20 x 10 and taken times 0.6.
  static const SymbolUnits kTable[24] = {{10, 10}, {10, 10}, {14, 4}, {3, 3},   {14, 6}, {4, 6},
                                         {0, 0},   {14, 4},  {14, 4}, {12, 6},  {14, 4}, {4, 6},
                                         {14, 4},  {14, 4},  {4, 6},  {20, 12}, {14, 4}, {2, 2},
                                         {14, 4},  {2, 2},   {1, 1},  {14, 4},  {14, 4}, {4, 6}};
  if (code < 1 || code > 24 || code == 7) return std::nullopt;
  return kTable[code - 1];
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void Writer::Line(std::string_view text) {
  out_.append(text);
  out_.append("\r\n");
}

void Writer::Number(long v) { Line(std::to_string(v)); }

void Writer::Header(const std::optional<std::string>& parent_path) {
  Line("bdefile7 BUHR");
  if (parent_path) {
    Line("1");
    Line("ParentPath=" + *parent_path);
  } else {
    Line("0");
  }
}

void Writer::Node(const NodeRecord& n) {
  Line("1");
  Line(std::to_string(n.number) + " " + std::to_string(n.symbol));
  Line(std::to_string(n.centre_x) + "  " + std::to_string(n.centre_y));
  Line(std::to_string(n.width) + " " + std::to_string(n.height));
  Line(std::to_string(n.parent) + " " + std::to_string(n.flags));
  if (n.label.empty()) {
    Line("0");
  } else {
    Line("1 49");
    Line(n.label);
    Line("0 " + std::to_string(n.label_offset));
  }
  // The count is that of the lines that follow, so a reader never loses its place.
  std::size_t count = n.text_lines.size() + n.links.size();
  if (count == 0) {
    Line("0");
    return;
  }
  Number(static_cast<long>(count));
  for (const std::string& line : n.text_lines) Line(line);
  for (const Link& link : n.links) Line("link " + link.kind + " " + link.target + ";");
  Line("0 0");
}

void Writer::Arc(const ArcRecord& a) {
  Line("2");
  Number(a.number);
  Line("0:" + std::to_string(a.from) + " 0:" + std::to_string(a.to));
  Line("7 " + std::to_string(a.code) + " 0");
  Line("0");
  if (a.text_lines.empty()) {
    Line("0");
    return;
  }
  Number(static_cast<long>(a.text_lines.size()));
  for (const std::string& line : a.text_lines) Line(line);
  Line("0 0");
}

void Writer::Trailer(long highest_node, long arcs) {
  Line("9");
  Line(std::to_string(highest_node) + " " + std::to_string(arcs));
  Line("0");
}

}  // namespace bde7
