// Records of the version-7 diagram file ("bdefile7 BUHR"): header, node records, arc records and
// the trailer, each line ended by CR LF. The writer takes finished records (numbers, texts) and
// appends their lines to a text; it computes nothing of a layout, so that every generator that
// writes this format (strudia, depdia) can link it. Library: strudia_bde7 (strudia/CMakeLists.txt).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bde7 {

// Width and height units of one symbol code of the editor's table (codes 1 to 24).
struct SymbolUnits {
  double ux = 0, uy = 0;
};
// The units of a symbol code; nullopt for a code outside 1..24 and for code 7, which has none.
std::optional<SymbolUnits> UnitsOf(int code);

// A link line of a node: "link " + kind + " " + target + ";".
struct Link {
  std::string kind, target;
};

struct NodeRecord {
  long number = 0;
  int symbol = 0;
  long centre_x = 0, centre_y = 0;
  long width = 0, height = 0;  // in symbol units
  long parent = 0;  // 0 at the top level
  long flags = 0;
  std::string label;  // empty: the label part is the single line "0"
  long label_offset = 0;
  std::vector<std::string> text_lines;  // the copied source text, one entry per line
  std::vector<Link> links;
};

struct ArcRecord {
  long number = 0;
  long from = 0, to = 0;  // node numbers
  int code = 1;
  std::vector<std::string> text_lines;
};

// Splits copied source text into lines: CR LF, LF and a lone CR each end a line; a text that
// ends with a line end gives no empty line after it, and the empty text gives no line.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines appended to lines.
void AppendLines(std::string_view text, std::vector<std::string>& lines);

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  // "bdefile7 BUHR", then "1" and "ParentPath=" + the parent's file name, or "0".
  void Header(const std::optional<std::string>& parent_path);
  void Node(const NodeRecord& node);
  void Arc(const ArcRecord& arc);
  // "9", the highest node number and the number of arcs, "0".
  void Trailer(long highest_node, long arcs);

 private:
  void Line(std::string_view text);
  void Append(long v);
  void Number(long v);  // the number as a line
  void Numbers(long a, std::string_view between, long b);  // a, between, b as a line
  void TextPart(const std::vector<std::string>& lines, const std::vector<Link>& links);
  std::string& out_;
};

}  // namespace bde7
