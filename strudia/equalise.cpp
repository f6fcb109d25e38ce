// Width equalisation: every element of a column or a track takes the width of the widest one
// there; a node that grows spreads the gain as equal shifts before its tracks.
#include "strudia/geometry.h"
#include "strudia/layout.h"

namespace strudia {

void equalise(const Diagram& d, Arranged& a) {
  // Every column and track is reached from the root, and only its own pass changes the widths of
  // its items, so one forward walk (parents first) does the whole tree.
  for (Element& group : a.elements) {
    if (group.type != Arrangement::kColumn && group.type != Arrangement::kTrack) continue;
    std::vector<double> widths;
    for (int i : group.items) widths.push_back(a.elements[i].width);
    double max = geom::MaxList(widths);
    for (int i : group.items) {
      Element& e = a.elements[i];
      if (e.type != Arrangement::kNode && e.type != Arrangement::kLeaf) continue;
      double gain;
      if (d.nodes[e.node].slanted) {
        double slant = e.width - e.mid_width;
        gain = max - e.width;
        e.width = max;
        e.mid_width = max - slant;
        e.inner_width = max - 2 * slant;
      } else {
        gain = max - e.width;
        e.width = max;
      }
      if (e.type == Arrangement::kNode) {
        Element& interior = a.elements[e.items[0]];
        double shift = gain / static_cast<double>(interior.items.size() + 1);
        interior.track_shift = shift;
        e.track_shift = shift;
      }
    }
  }
}

}  // namespace strudia
