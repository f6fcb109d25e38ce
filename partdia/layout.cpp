/*
 * Chooses how nodes and their leaves are arranged into groups and columns, and turns that
 * arrangement into sized, positioned boxes. PrelimSizeUp must run first, because the const
 * measuring methods read the size caches it fills. DoLayout then measures candidate arrangements
 * from StandardForm and RandomForms, maps them to a zoom level, and lets Evaluate accept one at
 * once or remember the best so far. The winner is measured again with its boxes kept, and the
 * caller passes that result through EqualizeWidths and then Locate. Vertical coordinates fall from
 * top to bottom, so heights are subtracted on the way down.
 */
#include "partdia/layout.h"

#include <cmath>

#include "strudia/geometry.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace partdia {

using ul::Term;

// Rounds up, but forgives an excess of about a thousandth so that floating-point noise adds no
// extra unit: 2.0005 gives 2, while 2.002 gives 3.
double WholeUp(double x) { return geom::Round(x + 0.499); }
// The sign is dropped first, so a distance measured in either direction gives the same slant: 42
// and -42 both give 14.
double ThirdUp(double x) { return geom::Round(std::fabs(x) / 3 + 0.499); }

// Estimates the width from four character classes, byte by byte. "Main" is 6 + 4.5 + 4.5 + 4.5 =
// 19.5; digits, punctuation and spaces fall into the 4.5 class.
double TextWidth(std::string_view text) {
  double w = 0;
  for (char c : text) {
    if (c == 'M' || c == 'W') w += 6;
    else if (c == 'm' || c == 'w') w += 5;
    else if (c >= 'A' && c <= 'Z') w += 5.5;
    else w += 4.5;
  }
  return w;
}

// Converts the page to layout units, four to a character width and eight to a character height, so
// the ratio compares directly with a diagram's width over height. A page of 694 by 358 with 7 by 9
// characters gives about 1.25.
double PageAspect(const ZoomLevel& z) {
  return (z.page_w / z.char_w * 4) / (z.page_h / z.char_h * 8);
}

// Tries level 4 first and takes the first level whose page holds the diagram. A missing level
// gives no mapping, but only if the search gets that far. With the test settings, 500 by 300 fails
// level 4 on height (487.5 > 298) and level 3 on width (875 > 694), then fits level 2 with scale
// min(0.9 * 601 / 300, 0.9 * 1166 / 500) = 1.803.
std::optional<Mapping> MapToZoom(const Settings& s, double w, double h) {
  for (int level = 4; level >= 1; --level) {
    auto it = s.zoom.find(level);
    if (it == s.zoom.end()) return std::nullopt;
    const ZoomLevel& z = it->second;
    if (h * z.char_h / 8 <= z.page_h && w * z.char_w / 4 <= z.page_w) {
      Mapping m;
      m.zoom = level;
      // The diagram fills 90% of the page in its tighter direction; a side of no length sets
      // no limit.
      double scale = 0;
      bool any = false;
      for (auto [page, size] : {std::pair{z.page_h, h}, std::pair{z.page_w, w}}) {
        if (size <= 0) continue;
        double v = 0.9 * page / size;
        scale = any ? geom::Min(scale, v) : v;
        any = true;
      }
      m.sx = m.sy = any ? scale : 1;
      return m;
    }
  }
  // Reached only after the loop has found all four levels and none was large enough, so at(1)
  // cannot throw. The scale is then that of the characters alone, and the diagram exceeds the
  // page.
  const ZoomLevel& z = s.zoom.at(1);
  Mapping m;
  m.zoom = 1;
  m.sx = z.char_w / 4;
  m.sy = z.char_h / 8;
  return m;
}

namespace {

// One column of all the leaves (none for a node without leaves), or two when `split` is set.
std::vector<int> ColumnChoice(int leaves, bool split) {
  if (split) {
    // The first column takes the odd leaf: five leaves become 3 and 2.
    int first = static_cast<int>(WholeUp(leaves / 2.0));
    return {first, leaves - first};
  }
  if (leaves == 0) return {};
  return {leaves};
}

void Trace(std::string_view text, int number) {
  ul::dbg_print(Term::List({Term::Atom(text), Term::Int(number)}));
}

}  // namespace

// Puts each item in a group of its own. A negative limit means one column per item, even one of
// zero leaves; otherwise columns are filled up to the limit, so five leaves with limit 2 give 2,
// 2, 1. The limit must not be 0, or the loop for an item with leaves would not end.
Arrangement StandardForm(const std::vector<Item>& items, int limit) {
  Arrangement a;
  for (std::size_t i = 0; i < items.size(); ++i) {
    a.groups.push_back({static_cast<int>(i)});
    int k = static_cast<int>(items[i].leaves.size());
    std::vector<int> cols;
    if (limit < 0) {
      cols.push_back(k);
    } else if (k > 0) {
      for (int left = k; left > 0; left -= limit) cols.push_back(left < limit ? left : limit);
    }
    a.columns.push_back(std::move(cols));
  }
  return a;
}

// Enumerates arrangements by depth-first search without recursion: Build replays the recorded
// choices, and Advance prepares the next path. Dead ends, where Build finds no group size to pick,
// are skipped. Duplicates are not filtered: three leafless nodes yield the split 2 + 1 from each
// of the three schemes.
bool RandomForms::Next(Arrangement& out) {
  while (!exhausted_) {
    bool built = Build(out);
    if (!Advance()) exhausted_ = true;
    if (built) return true;
  }
  return false;
}

// The most recent choice with an untried alternative takes it; later choices start afresh.
bool RandomForms::Advance() {
  // Searches from the last choice backwards. Cutting choices_ after the changed entry makes Build
  // start later choices at 0, which is needed because their number and ranges may depend on the
  // changed one. A choice among zero has no alternative and is passed over.
  for (std::size_t k = counts_.size(); k-- > 0;) {
    if (choices_[k] + 1 < counts_[k]) {
      ++choices_[k];
      choices_.resize(k + 1);
      return true;
    }
  }
  return false;
}

// Rebuilds a whole arrangement from choices_, recording in counts_ how many alternatives each
// choice had. The calls to choose must come in the same order for the same earlier choices, or the
// replayed indexes would refer to different decisions.
bool RandomForms::Build(Arrangement& out) {
  at_ = 0;
  counts_.clear();
  // Takes the current alternative of the next choice among `n`; -1 when there is none.
  auto choose = [&](int n) -> int {
    if (at_ >= choices_.size()) choices_.push_back(0);
    counts_.push_back(n);
    return n == 0 ? -1 : choices_[at_++];
  };
  const int n = static_cast<int>(leaves_.size());
  out.groups.clear();
  out.columns.assign(leaves_.size(), {});
  auto column_choice = [&](int item, bool fixed) {
    int k = leaves_[static_cast<std::size_t>(item)];
    // Two columns are offered only from four leaves up. A fixed item makes no choice at all, so it
    // adds no branches to the search.
    int c = fixed ? 0 : choose(k > 3 ? 2 : 1);
    out.columns[static_cast<std::size_t>(item)] = ColumnChoice(k, c == 1);
  };
  auto take = [&](int from, int size, bool fixed) {
    std::vector<int> g;
    for (int i = from; i < from + size && i < n; ++i) {
      g.push_back(i);
      column_choice(i, fixed);
    }
    out.groups.push_back(std::move(g));
  };
  auto pick = [&](const std::vector<int>& sizes) {
    int c = choose(static_cast<int>(sizes.size()));
    return c < 0 ? -1 : sizes[static_cast<std::size_t>(c)];
  };
  int scheme = choose(3);
  if (scheme == 0) {  // two groups
    std::vector<int> sizes;
    // A size of 1 is not offered, and the fixed sizes must be smaller than n so that the second
    // group is not empty. A single node therefore has no sizes here and the scheme is a dead end.
    if (WholeUp(n / 2.0) > 1) sizes.push_back(static_cast<int>(WholeUp(n / 2.0)));
    for (int s : {5, 4, 3})
      if (n > s) sizes.push_back(s);
    int p = pick(sizes);
    if (p < 0) return false;
    take(0, p, false);
    take(p, n - p, false);
  } else if (scheme == 1) {  // groups of one size, one column each
    std::vector<int> sizes;
    if (WholeUp(std::sqrt(n)) > 2) sizes.push_back(static_cast<int>(WholeUp(std::sqrt(n))));
    if (WholeUp(n / 4.0) > 1) sizes.push_back(static_cast<int>(WholeUp(n / 4.0)));
    for (int s : {5, 4, 3, 2})
      if (n > s) sizes.push_back(s);
    int p = pick(sizes);
    if (p < 0) return false;
    // The last group may be shorter, since take stops at n.
    for (int from = 0; from < n; from += p) take(from, p, true);
  } else {  // groups of stepwise sizes
    for (int from = 0; from < n;) {
      int left = n - from;
      // Taking everything left is always among the sizes, so pick cannot fail here and each step
      // moves forward.
      std::vector<int> sizes{left};
      if (WholeUp(std::sqrt(left)) > 2) sizes.push_back(static_cast<int>(WholeUp(std::sqrt(left))));
      if (WholeUp(left / 2.0) > 1) sizes.push_back(static_cast<int>(WholeUp(left / 2.0)));
      if (WholeUp(left / 4.0) > 1) sizes.push_back(static_cast<int>(WholeUp(left / 4.0)));
      int p = pick(sizes);
      take(from, p, false);
      from += p;
    }
  }
  return true;
}

// A negative width marks a size not yet computed. Sizes are cached by node and also by text, so
// nodes with equal labels share one measurement.
Geometry::Size Geometry::LabelSize(int node) {
  Size& known = node_labels_[static_cast<std::size_t>(node)];
  if (known.w >= 0) return known;
  const std::string& text = model_.nodes[static_cast<std::size_t>(node)].label;
  auto it = label_sizes_.find(text);
  if (it == label_sizes_.end())
    it = label_sizes_.emplace(text, Size{TextWidth(text), kTextHeight}).first;
  known = it->second;
  return known;
}

// Fills the label and leaf caches for the given items; repeated calls skip leaves already sized.
// With the default parameters a label 31.5 wide gives a leaf of round(31.5 + 16) = 48.
void Geometry::PrelimSizeUp(const std::vector<Item>& items) {
  for (const Item& item : items) {
    LabelSize(item.node);
    for (int leaf : item.leaves) {
      Size& size = leaf_sizes_[static_cast<std::size_t>(leaf)];
      if (size.w >= 0) continue;
      Size l = LabelSize(leaf);
      size = Size{geom::Round(l.w + 2 * s_.P(9)), geom::Round(l.h + 2 * s_.P(10))};
    }
  }
}

// Reads the caches without filling them, so the leaf must have been through PrelimSizeUp. A task
// symbol is slanted by a third of its height on either side, which is why it has three widths
// instead of one.
Box Geometry::SizeLeaf(int node) const {
  Box b;
  b.node = node;
  Size size = leaf_sizes_[static_cast<std::size_t>(node)];
  Size label = node_labels_[static_cast<std::size_t>(node)];
  b.label_w = label.w;
  b.label_h = label.h;
  b.height = size.h;
  b.task = model_.nodes[static_cast<std::size_t>(node)].kind == NodeKind::kTask;
  if (b.task) {
    double t = ThirdUp(size.h);
    b.inner = size.w;
    b.mid = size.w + t;
    b.outer = size.w + 2 * t;
  } else {
    b.width = size.w;
  }
  return b;
}

// Computes the extent bottom up, from leaves to columns, nodes, groups and diagram. With a null
// `out` it keeps no boxes, which lets the search compare candidates cheaply; Extent runs the same
// code to keep them, so the sizes agree.
Geometry::Size Geometry::Measure(const std::vector<Item>& items, const Arrangement& a,
                                 Laid* out) const {
  // Sums and largest values are taken from the front, the first of equal largest ones kept.
  double diagram_w = 0, diagram_h = 0;
  for (const std::vector<int>& members : a.groups) {
    GroupBox g;
    double group_h = 0, pair_w = 0, pair_o = 0;
    bool first_sub = true;
    for (int index : members) {
      const Item& item = items[static_cast<std::size_t>(index)];
      SubBox sub;
      sub.item = index;
      std::size_t next_leaf = 0;
      double inner_w = 0, inner_widened = 0, inner_h = 0, overhang = 0;
      const std::vector<int>& columns = a.columns[static_cast<std::size_t>(index)];
      for (std::size_t ci = 0; ci < columns.size(); ++ci) {
        int count = columns[ci];
        ColumnBox c;
        bool exported = false;
        double width = 0, height = 0;
        for (int i = 0; i < count; ++i) {
          // Leaves are consumed in order across the columns, so the column counts of an item must
          // not add up to more than its leaves.
          int node = item.leaves[next_leaf++];
          Box leaf = SizeLeaf(node);
          if (model_.exported[static_cast<std::size_t>(node)]) exported = true;
          width = geom::Max(width, leaf.Span());
          height += leaf.height;
          if (out) c.leaves.push_back(leaf);
        }
        c.width = width;
        c.height = height + (std::max(count, 1) - 1) * s_.P(8);
        // Exported leaves stick out over the node's border by a quarter of their width, so their
        // column claims 1.25 times its width: 48 becomes 60.
        c.widened = exported ? geom::Round(1.25 * c.width) : c.width;
        inner_w += c.width;
        inner_widened += c.widened;
        inner_h = geom::Max(inner_h, c.height);
        // Only the first column sticks out to the left, so its extra width alone decides how far
        // the node must be moved right.
        if (ci == 0) overhang = c.widened - c.width;
        if (out) sub.columns.push_back(std::move(c));
      }
      double gaps = (std::max<double>(static_cast<double>(columns.size()), 1) - 1) * s_.P(7);
      sub.inner_w = inner_w + gaps;
      sub.inner_h = inner_h;
      sub.overhang = overhang;
      inner_widened += gaps;

      Box& b = sub.box;
      b.node = item.node;
      Size label = node_labels_[static_cast<std::size_t>(item.node)];
      b.label_w = label.w;
      b.label_h = label.h;
      double base = geom::Round(geom::Max(label.w, sub.inner_w) + 2 * s_.P(5));
      b.height = sub.inner_h + 2 * s_.P(6) + label.h + s_.P(8);
      b.task = model_.nodes[static_cast<std::size_t>(item.node)].kind == NodeKind::kTask;
      if (b.task) {
        double t = ThirdUp(b.height);
        b.inner = base;
        b.mid = base + t;
        b.outer = base + 2 * t;
      } else {
        b.width = base;
      }
      // The node's own box is sized without the widening, which is added here: a box of 64 with a
      // column widened from 48 to 60 needs 76.
      sub.pair_w = b.Span() + inner_widened - sub.inner_w;
      group_h += b.height;
      if (first_sub || sub.pair_w > pair_w) {
        pair_w = sub.pair_w;
        // The group takes the overhang of its widest node, not the largest overhang among its
        // nodes.
        pair_o = sub.overhang;
      }
      first_sub = false;
      if (out) g.subs.push_back(std::move(sub));
    }
    g.height = group_h + (std::max<double>(static_cast<double>(members.size()), 1) - 1) * s_.P(4);
    g.width = pair_w;
    g.overhang = pair_o;
    diagram_w += g.width;
    diagram_h = geom::Max(diagram_h, g.height);
    if (out) out->groups.push_back(std::move(g));
  }
  diagram_w += (std::max<double>(static_cast<double>(a.groups.size()), 1) - 1) * s_.P(3);
  if (out) {
    out->width = diagram_w;
    out->height = diagram_h;
  }
  return Size{diagram_w, diagram_h};
}

Laid Geometry::Extent(const std::vector<Item>& items, const Arrangement& a) const {
  Laid laid;
  Measure(items, a, &laid);
  return laid;
}

namespace {

// Gives every box the width `max`; a task symbol keeps its slant.
void Widen(Box& b, double max, bool full_mid) {
  if (b.task) {
    double t = b.outer - b.mid;
    b.outer = max;
    b.mid = full_mid ? max : max - t;
    b.inner = max - 2 * t;
  } else {
    b.width = max;
  }
}

}  // namespace

// Gives the nodes of a group one width, and the leaves of a column one width. It has to run before
// Locate, which derives the positions of exported leaves and of task symbols from the final
// widths.
void Geometry::EqualizeWidths(Laid& laid) const {
  for (GroupBox& g : laid.groups) {
    double max = 0;
    for (const SubBox& sub : g.subs) max = geom::Max(max, sub.box.Span());
    for (SubBox& sub : g.subs) {
      Widen(sub.box, max, false);
      for (ColumnBox& c : sub.columns) {
        double widest = 0;
        for (const Box& b : c.leaves) widest = geom::Max(widest, b.Span());
        for (Box& b : c.leaves) {
          int parent = model_.parent[static_cast<std::size_t>(b.node)];
          bool parent_task =
              parent >= 0 && model_.nodes[static_cast<std::size_t>(parent)].kind == NodeKind::kTask;
          // An exported task leaf on a parent that is not a task gets its full middle width;
          // LocateLeaf uses the same condition to leave out the slant shift.
          Widen(b, widest, model_.exported[static_cast<std::size_t>(b.node)] && !parent_task);
        }
      }
    }
  }
}

// Places one leaf from its column's left edge x and its own top y. Column_index counts from 1.
void Geometry::LocateLeaf(Box& b, double x, double y, double column_top, int column_index) const {
  int parent = model_.parent[static_cast<std::size_t>(b.node)];
  bool parent_task =
      parent >= 0 && model_.nodes[static_cast<std::size_t>(parent)].kind == NodeKind::kTask;
  bool exported = model_.exported[static_cast<std::size_t>(b.node)];
  double w = b.Span(), h = b.height;
  b.x = x;
  if (exported) {
    // The run of a task parent's slanted side from its top down to the middle of the leaf.
    double slant = 0;
    if (parent_task) {
      double parent_label_h = kTextHeight;
      // The distance runs from the parent's top, above the column by both margins and the label,
      // down to the leaf's middle; a third of it is how far the side has moved there. The parent's
      // label height is the constant that LabelSize gives to every label.
      slant = ThirdUp(column_top + s_.P(6) + parent_label_h + s_.P(8) - y + std::trunc(h / 2));
    }
    // The first column moves left across the border and later ones move right. With x = 68, a
    // margin of 8 and a width of 48, the leaf lands at 68 - 8 - 12 = 48.
    if (column_index == 1) b.x = x - s_.P(5) - w / 4 - slant;
    else b.x = x + s_.P(5) + w / 4 + slant;
  }
  if (b.task && (!exported || parent_task)) b.x = std::trunc(b.x + ThirdUp(h) / 2);
  b.y = y;
  b.label_y = geom::Round(y - s_.P(10) - b.label_h / 2);
}

// Walks groups from left to right and nodes from top to bottom, starting at the top left corner
// (x, y).
void Geometry::Locate(Laid& laid, double x, double y) const {
  double gx = x;
  for (GroupBox& g : laid.groups) {
    g.x = gx;
    g.y = y;
    double ny = y;
    for (SubBox& sub : g.subs) {
      Box& b = sub.box;
      // Every node of the group is indented by the same overhang, so their left edges line up.
      double nx = gx + g.overhang;
      double t = b.task ? b.outer - b.mid : 0;
      // A task symbol is moved right by half its slant: a slant of 14 puts it at 7.
      b.x = b.task ? nx + geom::Round(t / 2) : nx;
      b.y = ny;
      b.label_y = geom::Round(ny - b.label_h / 2 - s_.P(8));
      sub.inner_x = nx + s_.P(5) + t;
      sub.inner_y = ny - s_.P(6) - b.label_h - s_.P(8);
      double cx = sub.inner_x;
      int column_index = 0;
      for (ColumnBox& c : sub.columns) {
        c.x = cx;
        c.y = sub.inner_y;
        ++column_index;
        double ly = c.y;
        for (Box& leaf : c.leaves) {
          LocateLeaf(leaf, c.x, ly, c.y, column_index);
          ly = ly - leaf.height - s_.P(8);
        }
        // Steps by the plain column width, since the widening lies outside the node's border.
        cx += c.width + s_.P(7);
      }
      ny = ny - b.height - s_.P(4);
    }
    gx += g.width + s_.P(3);
  }
}

// Returns true when the candidate is good enough to end the search; `best` is then left unchanged
// and the caller uses the candidate itself. Level 4 is accepted outright, level 3 only if the
// shape is within 38% of the page's, about 0.77 to 1.72 for a page aspect of 1.25.
bool Geometry::Evaluate(const Mapping& m, Size size, const Arrangement& a, Best& best) const {
  if (m.zoom == 4) return true;
  auto aspect_of = [](Size z) { return z.h > 0 ? z.w / z.h : 0.0; };
  double aspect = aspect_of(size);
  if (m.zoom == 3) {
    double r3 = PageAspect(s_.zoom.at(3));
    if (std::fabs(r3 - aspect) / r3 < 0.38) return true;
  }
  bool better = !best.found;
  if (!better) {
    // A higher zoom level wins regardless of shape; at equal levels the closer aspect wins and a
    // tie keeps the earlier candidate.
    if (m.zoom > best.map.zoom) {
      better = true;
    } else if (m.zoom == best.map.zoom) {
      double rz = PageAspect(s_.zoom.at(m.zoom));
      better = std::fabs(rz - aspect) < std::fabs(rz - aspect_of(best.size));
    }
  }
  if (better) best = Best{true, a, size, m};
  return false;
}

// Returns the boxes sized but neither equalized nor located. The result is empty only if no
// candidate could be mapped to a zoom level.
std::optional<std::pair<Laid, Mapping>> Geometry::DoLayout(const std::vector<Item>& items) {
  auto end_line = [] { ul::WriteText(ul::kStandardOutput, ul::kLineEnd); };
  auto chosen = [&](const Arrangement& a, const Mapping& m) {
    return std::optional<std::pair<Laid, Mapping>>{std::pair{Extent(items, a), m}};
  };
  Best best;
  // Standard phase.
  const int n = static_cast<int>(items.size());
  int m = 0;
  for (const Item& item : items) m += static_cast<int>(item.leaves.size());
  std::vector<int> limits{-1};
  // A column holds at least one leaf.
  auto at_least_one = [](double v) { return v < 1 ? 1 : static_cast<int>(v); };
  // The further limits are the average number of leaves per node and half of it: two nodes with
  // eight leaves in total try 4 and then 2. A single node skips the average, which would repeat
  // the one-column form.
  if (n != 1 && n > 0) limits.push_back(at_least_one(WholeUp(static_cast<double>(m) / n)));
  if (m > 2) limits.push_back(at_least_one(WholeUp(static_cast<double>(m) / n / 2)));
  for (int limit : limits) {
    Arrangement a = StandardForm(items, limit);
    Size size = Measure(items, a, nullptr);
    std::optional<Mapping> map = MapToZoom(s_, size.w, size.h);
    if (!map) continue;
    Trace("After standard form, zoom is ", map->zoom);
    if (Evaluate(*map, size, a, best)) {
      end_line();
      return chosen(a, *map);
    }
  }
  // Random phase.
  std::vector<int> leaf_counts;
  for (const Item& item : items) leaf_counts.push_back(static_cast<int>(item.leaves.size()));
  RandomForms forms(std::move(leaf_counts));
  Arrangement a;
  int count = 0;
  while (forms.Next(a)) {
    Size size = Measure(items, a, nullptr);
    std::optional<Mapping> map = MapToZoom(s_, size.w, size.h);
    if (!map) continue;
    // Only candidates that could be mapped are counted.
    int v = count++;
    Trace("After random form, zoom is ", map->zoom);
    ul::WriteText(ul::kStandardOutput, ".");
    // The sixteenth candidate ends the search before it is evaluated, so at most fifteen random
    // forms compete with the standard ones.
    if (v == 15) {
      end_line();
      Trace("Random_form was executed ", v);
      break;
    }
    if (Evaluate(*map, size, a, best)) {
      end_line();
      Trace("Random_form was executed ", v);
      return chosen(a, *map);
    }
  }
  // True when the forms ran out before the limit; the other exits have already written their line
  // end.
  if (count < 16) {
    Trace("Random_form was executed ", count);
    end_line();
  }
  if (!best.found) return std::nullopt;
  return chosen(best.arrangement, best.map);
}

}  // namespace partdia
