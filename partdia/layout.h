// The geometry of one declaration diagram: label and node sizes, the layout forms and their
// search over the zoom levels, width equalization, and location. Sizes are in layout units; y
// grows upward, the top of the diagram being at y = 0.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "partdia/model.h"

namespace partdia {

struct ZoomLevel {
  double page_w = 0, page_h = 0, char_w = 0, char_h = 0;
};

struct Settings {
  std::array<double, 10> p{12, 12, 12, 16, 8, 14, 10, 6, 8, 4};  // the layout parameters P1..P10
  std::map<int, ZoomLevel> zoom;  // the first zoom fact of each level
  double P(int n) const { return p[static_cast<std::size_t>(n - 1)]; }
};

// Where and how large a laid-out diagram is drawn on its zoom level's page.
struct Mapping {
  int zoom = 0;
  double x0 = 0, y0 = 0, sx = 1, sy = 1;
};

// X + 0.499 rounded: X rounded up, a value less than 0.001 above an integer rounded down.
double WholeUp(double x);
// |X| / 3 + 0.499 rounded: a third of X, rounded up (the slant of a task symbol).
double ThirdUp(double x);
// Width of a label text: "M" and "W" 6, "m" and "w" 5, other capitals 5.5, the rest 4.5.
double TextWidth(std::string_view text);
inline constexpr double kTextHeight = 8;

// The first level of 4, 3, 2, 1 on whose page the diagram fits, with its scale; level 1 at one
// layout unit per CharW/4 by CharH/8 when none fits. nullopt when a level tried is unknown.
std::optional<Mapping> MapToZoom(const Settings& s, double w, double h);
// Page aspect of a level: (PageW / CharW * 4) / (PageH / CharH * 8).
double PageAspect(const ZoomLevel& z);

// One top-level element of a composed diagram: a node and the nodes drawn inside it.
struct Item {
  int node = -1;
  std::vector<int> leaves;
  std::string own_file;  // the file of the node's own diagram, empty for none
};

// Sizes and places of a located layout. Widths of task symbols: inner without the slanted
// sides, mid with one, outer with both.
struct Box {
  int node = -1;
  double width = 0, inner = 0, mid = 0, outer = 0, height = 0, x = 0, y = 0;
  double label_w = 0, label_h = 0, label_y = 0;
  bool task = false;
  // The width that counts among its neighbours: the outer width of a task symbol.
  double Span() const { return task ? outer : width; }
};
struct ColumnBox {
  std::vector<Box> leaves;
  double width = 0, widened = 0, height = 0, x = 0, y = 0;
};
struct SubBox {
  int item = -1;
  Box box;
  std::vector<ColumnBox> columns;
  double inner_w = 0, inner_h = 0, inner_x = 0, inner_y = 0;
  double pair_w = 0, overhang = 0;  // its width and left overhang inside its group
};
struct GroupBox {
  std::vector<SubBox> subs;
  double width = 0, height = 0, overhang = 0, x = 0, y = 0;
};
struct Laid {
  std::vector<GroupBox> groups;
  double width = 0, height = 0;
};

// The arrangement of a candidate: groups of item indices, and per item the sizes of its columns.
struct Arrangement {
  std::vector<std::vector<int>> groups;
  std::vector<std::vector<int>> columns;
};

// The standard form with column limit `limit` (-1: one column per node).
Arrangement StandardForm(const std::vector<Item>& items, int limit);

// The random forms, one candidate per Next(), depth first over the choices of grouping scheme,
// group sizes and column splits.
class RandomForms {
 public:
  explicit RandomForms(std::vector<int> leaf_counts) : leaves_(std::move(leaf_counts)) {}
  bool Next(Arrangement& out);

 private:
  bool Build(Arrangement& out);
  bool Advance();
  std::vector<int> leaves_;
  std::vector<int> choices_, counts_;
  std::size_t at_ = 0;
  bool exhausted_ = false;
};

// Everything that sizing and location read about the nodes of one run.
class Geometry {
 public:
  Geometry(const Model& model, const Settings& settings)
      : model_(model),
        s_(settings),
        node_labels_(model.nodes.size(), Size{-1, -1}),
        leaf_sizes_(model.nodes.size(), Size{-1, -1}) {}
  // Label and leaf sizes of the nodes of a composed diagram (each text measured once a run).
  void PrelimSizeUp(const std::vector<Item>& items);
  // The sized layout tree of an arrangement.
  Laid Extent(const std::vector<Item>& items, const Arrangement& a) const;
  // Gives the nodes of each group, and the leaves of each column, one width.
  void EqualizeWidths(Laid& laid) const;
  // Positions of every element, the diagram's top-left corner at (x, y).
  void Locate(Laid& laid, double x, double y) const;
  // The layout search: the standard forms, then the random forms; writes one "." per random
  // candidate and the line end. nullopt when no candidate can be mapped.
  std::optional<std::pair<Laid, Mapping>> DoLayout(const std::vector<Item>& items);

  const Model& model() const { return model_; }

 private:
  struct Size {
    double w = 0, h = 0;
  };
  // The best candidate of a search that was not accepted.
  struct Best {
    bool found = false;
    Arrangement arrangement;
    Size size;
    Mapping map;
  };
  Size LabelSize(int node);
  Box SizeLeaf(int node) const;
  // Width and height of an arrangement; the sized tree too when `out` is given.
  Size Measure(const std::vector<Item>& items, const Arrangement& a, Laid* out) const;
  void LocateLeaf(Box& b, double x, double y, double column_top, int column_index) const;
  // Whether a candidate is accepted; when not, it becomes the best one when it is better.
  bool Evaluate(const Mapping& m, Size size, const Arrangement& a, Best& best) const;

  const Model& model_;
  const Settings& s_;
  std::unordered_map<std::string, Size> label_sizes_;  // per distinct text, for the run
  std::vector<Size> node_labels_, leaf_sizes_;  // per node; a width below 0: not yet measured
};

}  // namespace partdia
