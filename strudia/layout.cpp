// Arrangement in columns and tracks, the zoom mapping and the layout search.
#include <cmath>

#include "strudia/geometry.h"
#include "strudia/layout.h"
#include "unitlib/utility.h"

namespace strudia {

using geom::Round;

namespace {

// A trace line of the layout search (trace mode only).
void Trace(std::initializer_list<ul::Term> parts) {
  if (ul::TraceMode()) ul::dbg_print(ul::Term::List(parts));
}

}  // namespace

const ZoomLevel* ZoomTable::Level(int level) const {
  for (const ZoomLevel& z : facts)
    if (z.level == level) return &z;
  return nullptr;
}

namespace {

// One group of items cut from a list, [from, to) of it, with the aspect it is arranged for.
struct Cut {
  std::size_t from, to;
  double aspect;
};

class Arranger {
 public:
  Arranger(const Diagram& d, Arranged& out) : d_(d), out_(out) {}

  void Run(double aspect) {
    out_.elements.clear();
    // Every composed element gives an element, a group of several items a column or track or
    // two more: room for twice as many is seldom outgrown.
    out_.elements.reserve(2 * d_.composed.size());
    out_.elements.emplace_back();
    pending_.push_back({0, aspect, 0});
    while (!pending_.empty()) {
      Pending w = pending_.back();
      pending_.pop_back();
      Arrange(w);
    }
  }

 private:
  // A composed element to arrange (arrangement left open) into the element slot.
  struct Pending {
    int composed;
    double aspect;
    int element;
  };

  const ComposedElement& C(int i) const { return d_.composed[i]; }

  int NewElement(Arrangement type) {
    out_.elements.emplace_back();
    out_.elements.back().type = type;
    return static_cast<int>(out_.elements.size() - 1);
  }

  void Arrange(const Pending& w) {
    const ComposedElement& c = C(w.composed);
    switch (c.form) {
      case ComposedElement::kLeaf:
        out_.elements[w.element].type = Arrangement::kLeaf;
        out_.elements[w.element].node = c.node;
        break;
      case ComposedElement::kGroup:
        out_.elements[w.element].type = Arrangement::kColumns;
        Columns(c.items, w.aspect, w.element);
        break;
      case ComposedElement::kNode: {
        bool select = d_.nodes[c.node].select;
        out_.elements[w.element].type = Arrangement::kNode;
        out_.elements[w.element].node = c.node;
        int interior = NewElement(Arrangement::kInterior);
        out_.elements[w.element].items.push_back(interior);
        out_.elements[interior].single_track = select;
        Interior(c.items, w.aspect, select, interior);
        break;
      }
    }
  }

  // The widths and heights of the items into ws_ and hs_ (their room reused).
  void Sizes(const std::vector<int>& items) {
    ws_.clear();
    hs_.clear();
    for (int i : items) {
      ws_.push_back(C(i).pre_width);
      hs_.push_back(C(i).pre_height);
    }
  }

  // The root group as columns of the expected width and target height.
  void Columns(const std::vector<int>& items, double aspect, int element) {
    if (items.empty()) return;
    Sizes(items);
    double sum_h = geom::SumList(hs_);
    double avg_w = geom::Average(ws_, C(items.front()).pre_whole);
    double max_w = geom::MaxList(ws_);
    double column_w = Round((avg_w + max_w) / 2);
    double target = Round(std::sqrt(sum_h * column_w / aspect));
    double total_w = Round(sum_h / target * column_w);
    PackColumns(items, aspect, total_w, target, 0);
    for (const Cut& cut : cuts_) Stack(items, cut, Arrangement::kColumn, element);
  }

  // The nested group of a node as one track, or two when that comes closer to the aspect.
  void Interior(const std::vector<int>& items, double aspect, bool single, int element) {
    Sizes(items);
    double max_w = geom::MaxList(ws_), sum_h = geom::SumList(hs_);
    double r1 = max_w / sum_h;
    double h2 = Round(sum_h / 2);
    double r2 = (2 * max_w) / h2;
    if (single || items.size() < 2 || CloserAspect(aspect, r1, r2) == 1) {
      Stack(items, {0, items.size(), aspect}, Arrangement::kTrack, element);
      return;
    }
    PackColumns(items, aspect, 2 * max_w, h2, 2);
    for (const Cut& cut : cuts_) Stack(items, cut, Arrangement::kTrack, element);
  }

  // 1 when r1 is closer to a than r2 (a tie chooses r2).
  static int CloserAspect(double a, double r1, double r2) {
    double q1 = geom::Min(a, r1) / geom::Max(a, r1);
    double q2 = geom::Min(a, r2) / geom::Max(a, r2);
    return q1 > q2 ? 1 : 2;
  }

  // Splits the items into groups of target height, into cuts_; left = 1 makes the next group
  // the last one.
  void PackColumns(const std::vector<int>& items, double aspect, double rem_w, double target,
                   int left) {
    cuts_.clear();
    std::size_t from = 0;
    while (from < items.size()) {
      if (items.size() - from == 1 || left == 1) {
        cuts_.push_back({from, items.size(), aspect});
        break;
      }
      std::size_t to = TakeColumn(items, from, target);
      double mw = 0;
      for (std::size_t k = from; k < to; ++k)
        if (k == from || C(items[k]).pre_width > mw) mw = C(items[k]).pre_width;
      double cw = geom::Min(mw, rem_w);
      double f = rem_w > 0 ? cw / rem_w : 1.0;
      cuts_.push_back({from, to, aspect * f});
      aspect = aspect * (1.0 - f);
      rem_w = rem_w - cw;
      left = left - 1;
      from = to;
    }
  }

  // The end of the items that one group of target height takes from `from` on (at least one).
  std::size_t TakeColumn(const std::vector<int>& items, std::size_t from, double target) const {
    double acc = 0;
    std::size_t k = from;
    for (; k < items.size(); ++k) {
      double next = acc + C(items[k]).pre_height;
      if (next < target) {
        acc = next;
        continue;
      }
      // Overshooting is taken when it is no worse than stopping short.
      if (acc == 0 || next - target <= target - acc) ++k;
      break;
    }
    return k;
  }

  // A column or track of the cut's items, one above the other, each arranged for its share.
  void Stack(const std::vector<int>& items, const Cut& cut, Arrangement type, int parent) {
    int group = NewElement(type);
    out_.elements[parent].items.push_back(group);
    out_.elements[group].items.reserve(cut.to - cut.from);
    double rem_h = 0;
    for (std::size_t k = cut.from; k < cut.to; ++k) rem_h += C(items[k]).pre_height;
    double aspect = cut.aspect;
    for (std::size_t k = cut.from; k < cut.to; ++k) {
      int i = items[k];
      double h = geom::Min(C(i).pre_height, rem_h);
      double f = rem_h > 0 ? h / rem_h : 1.0;
      int e = NewElement(Arrangement::kLeaf);
      out_.elements[group].items.push_back(e);
      pending_.push_back({i, aspect / f, e});
      aspect = f < 1.0 ? aspect / (1.0 - f) : 100.0;
      rem_h = rem_h - h;
    }
  }

  const Diagram& d_;
  Arranged& out_;
  std::vector<Pending> pending_;
  std::vector<double> ws_, hs_;  // the sizes of one group's items
  std::vector<Cut> cuts_;  // the groups one list is cut into
};

}  // namespace

Arranged arrange(const Diagram& d, double aspect) {
  Arranged a;
  if (!d.composed.empty()) Arranger(d, a).Run(aspect);
  return a;
}

std::optional<Mapping> map_layout(double w, double h, const ZoomTable& zoom) {
  for (int level = 4; level >= 1; --level) {
    const ZoomLevel* z = zoom.Level(level);
    if (z == nullptr) return std::nullopt;
    if ((z->char_h / 8) * h <= z->page_h && (z->char_w / 4) * w <= z->page_w) {
      // Scaled uniformly to fill 90% of the page in its tighter direction; an empty layout,
      // which has no direction, keeps the scale 1.
      double s = geom::Min(0.9 * z->page_h / h, 0.9 * z->page_w / w);
      if (!std::isfinite(s)) s = 1;
      return Mapping{level, 0, 0, s, s};
    }
  }
  const ZoomLevel* z = zoom.Level(1);
  return Mapping{1, 0, 0, z->char_w / 4, z->char_h / 8};
}

bool accepts_layout(const Mapping& m, double w, double h, const ZoomTable& zoom) {
  if (m.level == 4) return true;
  if (m.level != 3) return false;
  double r3 = zoom.Level(3)->Aspect();
  return std::fabs(r3 - w / h) / r3 < 0.38;
}

bool better_layout(int level, double w, double h, int best_level, double best_w, double best_h,
                   const ZoomTable& zoom) {
  if (level != best_level) return level > best_level;
  double r = zoom.Level(level)->Aspect();
  return std::fabs(r - w / h) < std::fabs(r - best_w / best_h);
}

std::optional<LayoutResult> do_layout(const Diagram& d, const LayoutParameters& p,
                                      const ZoomTable& zoom, void (*on_attempt)()) {
  struct Best {
    double w, h;
    LayoutResult result;
  };
  std::optional<Best> best;
  int attempts = 0;
  for (const ZoomLevel& page : zoom.facts) {
    if (page.level != 1) continue;
    Arranged arranged = arrange(d, page.page_w / page.page_h);
    Trace({ul::A("After arrange")});
    auto [w, h] = size_up(d, arranged, p);
    Trace({ul::A("After size_up")});
    std::optional<Mapping> m = map_layout(w, h, zoom);
    if (!m) continue;  // the attempt is lost
    Trace({ul::A("After map, zoom is "), ul::I(m->level)});
    int n = attempts++;
    if (on_attempt) on_attempt();
    if (n == 15) break;  // the search is bounded: the best so far stands
    bool accepted = accepts_layout(*m, w, h, zoom);
    Trace({ul::A("After evaluate_layout")});
    if (accepted) return LayoutResult{std::move(arranged), *m, attempts};
    if (!best || better_layout(m->level, w, h, best->result.mapping.level, best->w, best->h, zoom))
      best = Best{w, h, LayoutResult{std::move(arranged), *m, 0}};
  }
  if (!best) return std::nullopt;
  best->result.attempts = attempts;
  return std::move(best->result);
}

}  // namespace strudia
