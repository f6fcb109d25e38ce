/*
 * Turns a laid-out diagram into the text of a diagram file. DiagramText walks the groups in order
 * and hands each box to one Writer, which numbers the records and appends their lines to a single
 * string. The number of a top-level record is then passed as the parent of the leaves in its
 * columns, so a parent must be written before its leaves.
 */
#include "partdia/writer.h"

#include <cstdint>

#include "strudia/geometry.h"

namespace partdia {

namespace {

struct Symbol {
  int code;
  double unit_x, unit_y;
};

// An exported node gets one of two symbols whatever its other traits: 12 for data, 6 for the rest.
// The unit sizes are the divisors with which Record turns a box size into a symbol scale.
Symbol SymbolOf(NodeKind kind, bool exported) {
  if (exported) return kind == NodeKind::kData ? Symbol{12, 4, 6} : Symbol{6, 4, 6};
  switch (kind) {
    case NodeKind::kPackage: return {22, 14, 4};
    case NodeKind::kSubprogram: return {3, 14, 4};
    case NodeKind::kTask: return {5, 14, 6};
    case NodeKind::kData: return {11, 14, 4};
    case NodeKind::kDeclaration: break;
  }
  return {15, 4, 6};
}

// The cast drops a fraction toward zero, so 10.5 is written as 10 and -10.5 as -10.
std::string Num(double v) { return std::to_string(static_cast<std::int64_t>(v)); }

class Writer {
 public:
  Writer(const Model& model, const Mapping& map) : model_(model), map_(map) {}

  // One node record; gives its number.
  int Record(const Box& b, int parent, bool exported, const std::string& own_file) {
    int number = next_++;
    const NodeInfo& info = model_.nodes[static_cast<std::size_t>(b.node)];
    double w = b.task ? b.mid : b.width;
    double left = geom::Round(b.x * map_.sx + map_.x0);
    double top = geom::Round(b.y * map_.sy + map_.y0);
    // Right and bottom are measured from the rounded left and top, not from the raw position. The
    // height is subtracted because y grows upward here.
    double right = geom::Round(left + w * map_.sx);
    double bottom = geom::Round(top - b.height * map_.sy);
    double label_top = geom::Round(b.label_y * map_.sy + map_.y0);
    auto [cx, cy] = geom::RectCentre(geom::Rect{left, top, right, bottom});
    Symbol sym = SymbolOf(info.kind, exported);
    // The flags are summed, not or-ed, so base_flags must not already hold 32, 4096 or 8192.
    int flags = info.base_flags + (exported ? 0 : 32) + (info.is_template ? 4096 : 0) +
                (own_file.empty() ? 0 : 8192);
    Line("1");
    Line(std::to_string(number) + " " + std::to_string(sym.code));
    Line(Num(cx) + "  " + Num(cy));
    Line(Num(geom::Round((right - left) / sym.unit_x + 0.49)) + " " +
         Num(geom::Round((top - bottom) / sym.unit_y + 0.49)));
    Line(std::to_string(parent) + " " + std::to_string(flags));
    if (info.label.empty()) {
      Line("0");
    } else {
      Line("1 49");
      Line(info.label);
      // The label height is stored relative to the centre: a label_top of 120 with cy 100 gives "0
      // 20".
      Line("0 " + Num(label_top - cy));
    }
    if (own_file.empty()) {
      Line("0");
    } else {
      Line("1");
      Line("with " + own_file + ";");
      Line("0 0");
    }
    if (number > max_) max_ = number;
    return number;
  }

  void Line(std::string_view s) {
    text_.append(s);
    text_.append("\r\n");
  }
  int max() const { return max_; }
  std::string& text() { return text_; }

 private:
  const Model& model_;
  const Mapping& map_;
  std::string text_;
  int next_ = 1;
  int max_ = 0;
};

}  // namespace

std::string DiagramText(const Model& model, const std::vector<Item>& items, const Laid& laid,
                        const Mapping& map) {
  Writer w(model, map);
  w.Line("bdefile5");
  w.Line("0");
  for (const GroupBox& g : laid.groups) {
    for (const SubBox& sub : g.subs) {
      const Item& item = items[static_cast<std::size_t>(sub.item)];
      // Parent 0 is a number that no record has, so it marks a node at the top level.
      int number = w.Record(sub.box, 0, false, item.own_file);
      for (const ColumnBox& c : sub.columns)
        for (const Box& leaf : c.leaves)
          w.Record(leaf, number, model.exported[static_cast<std::size_t>(leaf.node)], {});
    }
  }
  w.Line("9");
  w.Line(std::to_string(w.max()) + " 0");
  w.Line("0");
  return std::move(w.text());
}

}  // namespace partdia
