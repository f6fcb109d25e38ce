// Node and layout sizing: label texts, the preliminary sizes that the arrangement works on and
// the final sizes and overhangs of an arranged tree.
#include <cmath>

#include "strudia/geometry.h"
#include "strudia/layout.h"

namespace strudia {

using geom::Round;

// Adds up a fixed advance for each char. The whole flag turns false at the first M, W, m or w and
// stays so, even when the halves add up: "MM" adds 6.5 + 6.5 = 13 and is still marked not whole.
TextSize text_size(std::string_view text) {
  TextSize s;
  // An empty text keeps the default TextSize, so the height of 8 is not set for it.
  if (text.empty()) return s;
  s.height = 8;
  for (char c : text) {
    if (c == 'M' || c == 'W') {
      s.width += 6.5;
      s.whole = false;
    } else if (c == 'm' || c == 'w') {
      s.width += 5.5;
      s.whole = false;
    } else if (c >= 'A' && c <= 'Z') {
      s.width += 6;
    } else {
      s.width += 5;
    }
  }
  return s;
}

void prelim_size_up(Diagram& d, const LayoutParameters& p) {
  // Children stand behind their parents, so a backward walk sizes every item first.
  for (std::size_t i = d.composed.size(); i-- > 0;) {
    ComposedElement& e = d.composed[i];
    if (e.form == ComposedElement::kLeaf) {
      const TextSize& l = d.nodes[e.node].label_size;
      e.pre_width = Round(l.width + 2 * p.p[9]);
      e.pre_height = Round(l.height + 2 * p.p[10]);
      // Both sizes have just been rounded, so the flag holds whatever the label's own flag says.
      e.pre_whole = true;
      continue;
    }
    // The largest item width (the first of equal ones) and the sum of the item heights.
    double max_w = 0, sum_h = 0;
    bool max_whole = true;
    for (std::size_t k = 0; k < e.items.size(); ++k) {
      const ComposedElement& item = d.composed[e.items[k]];
      // The flag is taken together with the width, so that it describes the item that sets max_w.
      if (k == 0 || item.pre_width > max_w) {
        max_w = item.pre_width;
        max_whole = item.pre_whole;
      }
      sum_h += item.pre_height;
    }
    if (e.form == ComposedElement::kGroup) {
      // A group is taken as a square with the area of its items stacked in one column: widths 40
      // and 30 with heights 10 and 30 give sqrt(40 * 40) = 40 a side.
      e.pre_width = e.pre_height = Round(std::sqrt(max_w * sum_h));
      e.pre_whole = true;
      continue;
    }
    const DiagramNode& n = d.nodes[e.node];
    const TextSize& l = n.label_size;
    double w0;
    bool whole;
    // Several items are expected to stand in two tracks.
    double a = e.items.size() > 1 ? 2 * max_w : max_w;
    // The wider of items and label sets the width and lends its flag; a tie goes to the items. Two
    // items with a widest of 30 count as 60, which beats a label of 50.
    if (a >= l.width) {
      w0 = a;
      whole = max_whole;
    } else {
      w0 = l.width;
      whole = l.whole;
    }
    // Two tracks share the items, so only half of their summed height counts, and the halving is
    // why this case is rounded. Heights 20 and 40 under a label of 8 give 30 + 8 = 38.
    e.pre_height = e.items.size() > 1 ? Round(sum_h / 2 + l.height) : sum_h + l.height;
    if (n.slanted) {
      // The slant is reckoned from pre_height, which therefore has to be set first.
      e.pre_width = Round(w0 + e.pre_height / 2);
      e.pre_whole = true;
    } else {
      e.pre_width = w0;
      e.pre_whole = whole;
    }
  }
}

namespace {

// What sizing passes up besides the size: the overhangs L and R and the exported offsets XL, XR.
struct Margins {
  // An exported leaf or node starts xl and xr at a quarter of its width. A track adds its items'
  // overhangs to them, an interior hands on those of its outermost items, and the enclosing node
  // takes them over as its own l and r.
  double l = 0, r = 0, xl = 0, xr = 0;
};

}  // namespace

// Walks backward because each case reads the sizes and margins of its items, so items must have
// higher indices than the element that holds them. Element 0 is the root. The result is the root's
// width with both its overhangs, and its height.
std::pair<double, double> size_up(const Diagram& d, Arranged& a, const LayoutParameters& p) {
  std::vector<Margins> margins(a.elements.size());
  for (std::size_t i = a.elements.size(); i-- > 0;) {
    Element& e = a.elements[i];
    Margins& m = margins[i];
    switch (e.type) {
      case Arrangement::kLeaf: {
        const DiagramNode& n = d.nodes[e.node];
        e.label_width = n.label_size.width;
        e.label_height = n.label_size.height;
        const TextSize& l = n.label_size;
        double w0 = Round(l.width + 2 * p.p[9]);
        e.height = Round(l.height + 2 * p.p[10]);
        if (n.slanted) {
          // The slant widens the box in two equal steps: w0 = 40 and height 18 give a slant of 6,
          // so the three widths are 40, 46 and 52.
          double slant = Round(e.height / 3);
          e.inner_width = w0;
          e.mid_width = w0 + slant;
          e.width = w0 + 2 * slant;
        } else {
          e.width = w0;
        }
        double x = n.exported ? Round(e.width / 4) : 0;
        e.left_overhang = e.right_overhang = 0;
        m = {0, 0, x, x};
        break;
      }
      case Arrangement::kNode: {
        const DiagramNode& n = d.nodes[e.node];
        e.label_width = n.label_size.width;
        e.label_height = n.label_size.height;
        // A node reads its first item without a test, so it must have one, even if that item has
        // no height.
        const Element& inner = a.elements[e.items[0]];
        const Margins& im = margins[e.items[0]];
        // The inner overhangs are paid for inside the box, before the padding on both sides.
        double x0 = geom::Max(e.label_width, inner.width + im.l + im.r) + 2 * p.p[5];
        // The gap p[8] separates label and content, so it is left out when the content has no
        // height.
        e.height = inner.height > 0 ? e.label_height + 2 * p.p[6] + inner.height + p.p[8]
                                    : e.label_height + 2 * p.p[6];
        double c = 0;
        if (n.slanted) {
          double slant = Round(e.height / 3);
          e.inner_width = x0;
          e.mid_width = x0 + slant;
          e.width = x0 + 2 * slant;
          if (!n.select) c = slant / 2;
        } else {
          e.width = x0;
        }
        // A select node stops the inner offsets here and exports a quarter of its width on both
        // sides, whether or not n.exported is set.
        if (n.select) {
          e.left_overhang = e.right_overhang = 0;
          double q = Round(e.width / 4);
          m = {0, 0, q, q};
        } else {
          // Location shifts a slanted box right by half a slant, so the recorded overhangs are
          // smaller by that much than the room the parent leaves.
          e.left_overhang = im.xl - c;
          e.right_overhang = im.xr - c;
          double xl = n.exported ? Round(e.width / 4 + im.xl - c) : 0;
          double xr = n.exported ? Round(e.width / 4 + im.xr - c) : 0;
          m = {im.xl, im.xr, xl, xr};
        }
        break;
      }
      case Arrangement::kColumn:
      case Arrangement::kTrack: {
        double gap = e.type == Arrangement::kColumn ? p.p[4] : p.p[8];
        double w = 0, h = 0, l = 0, r = 0, best_l = 0, best_r = 0;
        bool any_xl = false, any_xr = false;
        for (std::size_t k = 0; k < e.items.size(); ++k) {
          const Element& item = a.elements[e.items[k]];
          const Margins& im = margins[e.items[k]];
          if (k == 0) {
            w = item.width;
            l = im.l;
            r = im.r;
          } else {
            w = geom::Max(w, item.width);
            l = geom::Max(l, im.l);
            r = geom::Max(r, im.r);
          }
          h += item.height;
          // Only items with an offset of their own compete for best_l. With w = 40, an item with l
          // = 10 and xl = 0 and one with l = 4 and xl = 9 give l = 10 but xl = 40 / 4 + 4 = 14.
          if (im.xl != 0 && (!any_xl || im.l > best_l)) best_l = im.l, any_xl = true;
          if (im.xr != 0 && (!any_xr || im.r > best_r)) best_r = im.r, any_xr = true;
        }
        // The size is unsigned, so size() - 1 would wrap around for an empty list.
        if (!e.items.empty()) h += static_cast<double>(e.items.size() - 1) * gap;
        e.width = w;
        e.height = h;
        e.left_overhang = l;
        e.right_overhang = r;
        m = {l, r, 0, 0};
        if (e.type == Arrangement::kTrack) {
          m.xl = any_xl ? w / 4 + best_l : 0;
          m.xr = any_xr ? w / 4 + best_r : 0;
        }
        break;
      }
      case Arrangement::kColumns:
      case Arrangement::kInterior: {
        double gap = e.type == Arrangement::kColumns ? p.p[3] : p.p[7];
        double w = 0, h = 0;
        std::size_t n = e.items.size();
        for (std::size_t k = 0; k < n; ++k) {
          const Element& item = a.elements[e.items[k]];
          const Margins& im = margins[e.items[k]];
          // The overhangs between neighbours are paid inside; the outermost ones pass up.
          w += item.width;
          // Widths 20 and 30 with a right overhang of 3, a left one of 2 and a gap of 5 make 20 +
          // 3 + 30 + 2 + 5 = 60.
          if (k > 0) w += im.l + gap;
          if (k + 1 < n) w += im.r;
          h = k == 0 ? item.height : geom::Max(h, item.height);
        }
        e.width = w;
        e.height = h;
        e.left_overhang = n ? margins[e.items.front()].l : 0;
        e.right_overhang = n ? margins[e.items.back()].r : 0;
        m = {e.left_overhang, e.right_overhang, 0, 0};
        if (e.type == Arrangement::kInterior && n) {
          m.xl = margins[e.items.front()].xl;
          m.xr = margins[e.items.back()].xr;
        }
        break;
      }
    }
  }
  // An empty arrangement has no root to read, and root_left keeps its former value.
  if (a.elements.empty()) return {0, 0};
  const Element& root = a.elements[0];
  a.root_left = margins[0].l;
  return {root.width + margins[0].l + margins[0].r, root.height};
}

}  // namespace strudia
