// The layout stage of one diagram: sizing, arrangement and layout search, width equalisation,
// location and the logical coordinates that the writer puts into the diagram file.
//
// The composed tree (from the fact-store term of composition) and each arranged tree are held as
// flat vectors of elements in which a parent always stands before its children, so that every
// pass walks them by index (forward: parents first, backward: children first) and no pass
// recurses, however deep the nesting. Every layout attempt builds an arranged tree of its own;
// the search keeps the best one whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitlib/term.h"

namespace strudia {

// layout_parameters(P1, ..., P10); p[1] is P1.
struct LayoutParameters {
  double p[11] = {0, 12, 12, 12, 16, 8, 14, 10, 6, 8, 4};
};

// A label text measured in layout units. whole: the width is a whole number as computed (no
// character of a fractional width), which decides how a mean of widths is rounded.
struct TextSize {
  double width = 0, height = 0;
  bool whole = true;
};
TextSize text_size(std::string_view text);

// One node or leaf of a diagram, as composition made it.
struct DiagramNode {
  ul::Term id;
  std::string label;
  ul::AtomId kind = 0;  // node kind atom of node_info
  bool slanted = false;  // task, entry and select nodes
  bool select = false;
  ul::AtomId type_mark = 0;
  long base_flags = 5;
  bool exported = false;
  bool expand_link = false;
  std::vector<std::pair<std::string, std::string>> links;  // link(Kind, Target), in order
  TextSize label_size;
};

// The composed tree: a group (items), a node with a nested group (items) or a leaf.
struct ComposedElement {
  enum Form { kGroup, kNode, kLeaf } form = kLeaf;
  int node = -1;  // index into Diagram::nodes (node and leaf)
  std::vector<int> items;
  // Preliminary size; pre_whole tells whether the width is a whole number as computed.
  double pre_width = 0, pre_height = 0;
  bool pre_whole = true;
};

struct Diagram {
  std::vector<DiagramNode> nodes;
  std::vector<ComposedElement> composed;  // [0] is the root
  std::optional<std::string> parent_path;
};

// Preliminary sizes of every composed element, children before parents.
void prelim_size_up(Diagram& d, const LayoutParameters& p);

// The arranged tree.
enum class Arrangement { kColumns, kColumn, kInterior, kTrack, kNode, kLeaf };

struct Element {
  Arrangement type = Arrangement::kLeaf;
  int node = -1;  // node and leaf: index into Diagram::nodes
  std::vector<int> items;  // groups: their items; a node: its interior
  bool single_track = false;  // the interior of a select node
  // Final sizes. width is the extent across: the outer width of a slanted node.
  double width = 0, height = 0;
  double mid_width = 0, inner_width = 0;  // slanted nodes
  double left_overhang = 0, right_overhang = 0;  // as recorded for location
  double label_width = 0, label_height = 0, label_x = 0, label_y = 0;
  // Location.
  double x = 0, y = 0;
  int track_index = 0;
  double track_shift = 0;
};

struct Arranged {
  std::vector<Element> elements;  // [0] is the root; parents before children
  // The room that sizing left on the root's left for exported items (its margin L), where
  // location places a node at the root.
  double root_left = 0;
};

// One level of the zoom table: zoom(Level, PageW, PageH, CharW, CharH).
struct ZoomLevel {
  int level = 0;
  double page_w = 0, page_h = 0, char_w = 0, char_h = 0;
  // Page aspect in layout units: (PageW / CharW x 4) / (PageH / CharH x 8).
  double Aspect() const { return (page_w / char_w * 4) / (page_h / char_h * 8); }
};

struct ZoomTable {
  std::vector<ZoomLevel> facts;  // in store order
  // The first fact of a level; nullptr when it has none.
  const ZoomLevel* Level(int level) const;
};

struct Mapping {
  int level = 0;
  double x0 = 0, y0 = 0, sx = 0, sy = 0;
};

// The arrangement of the composed tree for a target aspect.
Arranged arrange(const Diagram& d, double aspect);
// Final sizes of an arranged tree; gives the layout's total width and height.
std::pair<double, double> size_up(const Diagram& d, Arranged& a, const LayoutParameters& p);
// The zoom mapping of a layout of w x h layout units; nullopt when a level that the mapping
// reaches has no zoom fact.
std::optional<Mapping> map_layout(double w, double h, const ZoomTable& zoom);

// Whether a mapped attempt ends the search: level 4, or level 3 near enough its page aspect.
bool accepts_layout(const Mapping& m, double w, double h, const ZoomTable& zoom);
// Whether a layout is better than the best so far: a higher level, or at the same level strictly
// closer to that level's page aspect.
bool better_layout(int level, double w, double h, int best_level, double best_w, double best_h,
                   const ZoomTable& zoom);

struct LayoutResult {
  Arranged arranged;
  Mapping mapping;
  int attempts = 0;
};
// The layout search; on_attempt is called once per attempt made (the progress dots). nullopt
// when no attempt could be judged.
std::optional<LayoutResult> do_layout(const Diagram& d, const LayoutParameters& p,
                                      const ZoomTable& zoom, void (*on_attempt)() = nullptr);

// Gives the elements of every column and every track the width of the widest one there.
void equalise(const Diagram& d, Arranged& a);
// Places the tree with its root at (0, 0).
void locate(const Diagram& d, Arranged& a, const LayoutParameters& p);

// The logical box of a node (left, top, right, bottom), its label's top and its centre.
struct LogicalBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double label_y1 = 0;
  double cx = 0, cy = 0;
};
LogicalBox logical_box(const Diagram& d, const Element& e, const Mapping& m);

}  // namespace strudia
