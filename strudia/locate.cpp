// Location: absolute positions in layout units, exported items moved onto their node's border,
// and the logical coordinates of a node for the diagram file.
#include "strudia/geometry.h"
#include "strudia/layout.h"

namespace strudia {

using geom::Round;

namespace {

class Locator {
 public:
  Locator(const Diagram& d, Arranged& a, const LayoutParameters& p)
      : d_(d), a_(a), p_(p.p), slot_(a.elements.size()), parent_(a.elements.size(), -1) {
    for (std::size_t i = 0; i < a.elements.size(); ++i)
      for (int item : a.elements[i].items) parent_[item] = static_cast<int>(i);
  }

  void Run() {
    if (a_.elements.empty()) return;
    // A node at the root gets the room that sizing added to the layout's width for the exported
    // items that stick out of it, so that none of them lands left of the layout.
    slot_[0] = {0, 0, IsNode(a_.elements[0]) ? a_.root_left : 0};
    // Parents stand before their children, so each element's slot is set when it is reached.
    for (std::size_t i = 0; i < a_.elements.size(); ++i) Place(static_cast<int>(i));
  }

 private:
  // Where an element goes: the top-left corner of its slot and the overhang room on its left.
  struct Slot {
    double x = 0, y = 0, room = 0;
  };

  static bool IsNode(const Element& e) {
    return e.type == Arrangement::kNode || e.type == Arrangement::kLeaf;
  }
  bool Slanted(const Element& e) const { return IsNode(e) && d_.nodes[e.node].slanted; }

  void Place(int i) {
    Element& e = a_.elements[i];
    const Slot s = slot_[i];
    switch (e.type) {
      case Arrangement::kColumns:
      case Arrangement::kInterior: {
        e.x = s.x;
        e.y = s.y;
        bool interior = e.type == Arrangement::kInterior;
        double shift = interior ? e.track_shift : 0;
        double gap = interior ? p_[7] : p_[3];
        double x = s.x;
        for (std::size_t k = 0; k < e.items.size(); ++k) {
          Element& part = a_.elements[e.items[k]];
          if (interior) part.track_index = static_cast<int>(k + 1);
          slot_[e.items[k]] = {x + shift, s.y, 0};
          x = x + part.width + part.left_overhang + part.right_overhang + gap + shift;
        }
        break;
      }
      case Arrangement::kColumn:
      case Arrangement::kTrack: {
        e.x = s.x;
        e.y = s.y;
        double gap = e.type == Arrangement::kColumn ? p_[4] : p_[8];
        double y = s.y;
        for (int item : e.items) {
          slot_[item] = {s.x, y, e.left_overhang};
          if (e.type == Arrangement::kTrack) PlaceExported(item, e.track_index);
          y = y - a_.elements[item].height - gap;
        }
        break;
      }
      case Arrangement::kNode:
      case Arrangement::kLeaf: PlaceNode(i); break;
    }
  }

  void PlaceNode(int i) {
    Element& e = a_.elements[i];
    const Slot& s = slot_[i];
    double slant = Slanted(e) ? e.width - e.mid_width : 0;
    e.x = Slanted(e) ? Round(s.x + slant / 2) + s.room : s.x + s.room;
    e.y = s.y;
    e.label_x = 0;
    if (e.type == Arrangement::kLeaf) {
      e.label_y = Round(s.y - p_[10] - e.label_height / 2);
      return;
    }
    e.label_y = Round(s.y - e.label_height / 2 - p_[8]);
    slot_[e.items[0]] = {e.x + p_[5] + slant / 2, s.y - p_[8] - e.label_height - p_[6], 0};
  }

  // Moves the slot of an exported item of track `track` onto its node's border.
  void PlaceExported(int i, int track) {
    const Element& e = a_.elements[i];
    if (!IsNode(e) || !d_.nodes[e.node].exported) return;
    Slot& s = slot_[i];
    double de = Slanted(e) ? Round(e.height / 3) : 0;
    int side = track;
    double bx = s.x, dp = 0, depth = 0, shift = 0;
    double half_h = Round(e.height / 2);
    const Element* parent = ParentNode(i);
    if (parent != nullptr && !d_.nodes[parent->node].select) {
      shift = parent->track_shift;
      // The border of a task or entry follows its slanted side.
      if (d_.nodes[parent->node].slanted) {
        dp = Round(parent->height / 3);
        depth = Round((parent->y - s.y + half_h) / 3);
      }
    } else if (parent != nullptr) {
      // Items of a select straddle the border of the select's own parent.
      const Element* g = ParentNode(static_cast<int>(parent - a_.elements.data()));
      if (g != nullptr) {
        double gwm = Slanted(*g) ? g->mid_width : g->width;
        double dg = Round(g->height / 3);
        double left = Round(g->x + dg / 2 + p_[5]);
        if (parent->x < left) {
          side = 1;
          bx = left;
        } else {
          side = 2;
          bx = Round(g->x + gwm - dg / 2 - p_[5] - e.width);
        }
        dp = dg;
        depth = Round((g->y - s.y + half_h) / 3);
      }
    }
    if (side == 1) s.x = bx - p_[5] - e.width / 4 - depth - shift - s.room - de / 4;
    else s.x = bx + p_[5] + e.width / 4 + (dp - depth) + shift + de / 2;
  }

  // The node whose interior holds the element (through its track and interior).
  const Element* ParentNode(int i) const {
    int track = parent_[i];
    int interior = track < 0 ? -1 : parent_[track];
    int node = interior < 0 ? -1 : parent_[interior];
    if (node < 0 || a_.elements[node].type != Arrangement::kNode) return nullptr;
    return &a_.elements[node];
  }

  const Diagram& d_;
  Arranged& a_;
  const double* p_;
  std::vector<Slot> slot_;
  std::vector<int> parent_;
};

}  // namespace

void locate(const Diagram& d, Arranged& a, const LayoutParameters& p) { Locator(d, a, p).Run(); }

LogicalBox logical_box(const Diagram& d, const Element& e, const Mapping& m) {
  LogicalBox b;
  double w = d.nodes[e.node].slanted ? e.mid_width : e.width;
  b.x1 = Round(e.x * m.sx + m.x0);
  b.y1 = Round(e.y * m.sy + m.y0);
  b.x2 = Round(b.x1 + w * m.sx);
  b.y2 = Round(b.y1 - e.height * m.sy);
  b.label_y1 = Round(e.label_y * m.sy + m.y0);
  auto [cx, cy] = geom::RectCentre({b.x1, b.y1, b.x2, b.y2});
  b.cx = cx;
  b.cy = cy;
  return b;
}

}  // namespace strudia
