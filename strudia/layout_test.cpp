// Sizing, arrangement, zoom mapping, equalisation and location on small trees built by hand,
// with the worked examples as expected values.
#include <gtest/gtest.h>

#include <cmath>

#include "strudia/layout.h"

namespace strudia {
namespace {

const ZoomTable kBuiltIn = {{{5, 449, 231, 7, 12},
                             {4, 583, 298, 7, 13},
                             {3, 694, 358, 7, 9},
                             {2, 1166, 601, 6, 16},
                             {1, 1822, 941, 6, 12}}};

// Builds composed trees: nodes with a label and a kind, elements in parent-first order.
class TreeBuilder {
 public:
  int Node(const std::string& label, bool slanted = false, bool exported = false,
           bool select = false) {
    DiagramNode n;
    n.label = label;
    n.label_size = text_size(label);
    n.slanted = slanted || select;
    n.select = select;
    n.exported = exported;
    d.nodes.push_back(n);
    return static_cast<int>(d.nodes.size() - 1);
  }
  // A composed element; its items are added later with Add.
  int Element(ComposedElement::Form form, int node = -1) {
    ComposedElement e;
    e.form = form;
    e.node = node;
    d.composed.push_back(e);
    return static_cast<int>(d.composed.size() - 1);
  }
  int Leaf(const std::string& label, bool slanted = false, bool exported = false) {
    return Element(ComposedElement::kLeaf, Node(label, slanted, exported));
  }
  void Add(int parent, int item) { d.composed[parent].items.push_back(item); }
  Diagram d;
};

TEST(Sizing, LabelTextWidths) {
  struct Case {
    const char* text;
    double width, height;
  } cases[] = {{"", 0, 0},     {"WWW", 19.5, 8}, {"www", 16.5, 8},      {"ABC", 18, 8},
               {"abc", 15, 8}, {"A_1", 16, 8},   {"Main_Loop", 47.5, 8}};
  for (const Case& c : cases) {
    TextSize s = text_size(c.text);
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
  }
  EXPECT_TRUE(text_size("ABC").whole);
  EXPECT_FALSE(text_size("Main_Loop").whole);
}

TEST(Sizing, PreliminaryLeavesNodesAndGroups) {
  LayoutParameters p;
  {
    TreeBuilder t;
    t.Leaf("");
    t.Leaf("Main_Loop");
    prelim_size_up(t.d, p);
    EXPECT_EQ(t.d.composed[0].pre_width, 16);
    EXPECT_EQ(t.d.composed[0].pre_height, 8);
    EXPECT_EQ(t.d.composed[1].pre_width, 64);
    EXPECT_EQ(t.d.composed[1].pre_height, 16);
  }
  // A node labelled 30 wide holding one or two items of 40 x 16, plain and as a task.
  for (bool slanted : {false, true}) {
    for (int items : {1, 2}) {
      TreeBuilder t;
      int node = t.Element(ComposedElement::kNode, t.Node("abcdef", slanted));
      for (int k = 0; k < items; ++k) t.Add(node, t.Leaf("AAAA"));
      prelim_size_up(t.d, p);
      double w0 = items == 1 ? 40 : 80;
      EXPECT_EQ(t.d.composed[node].pre_height, 24);
      EXPECT_EQ(t.d.composed[node].pre_width, slanted ? std::round(w0 + 12) : w0);
    }
  }
  // A system group of 64 x 16, 50 x 24 and 70 x 16: a square of side round(sqrt(70 x 56)).
  TreeBuilder t;
  int group = t.Element(ComposedElement::kGroup);
  t.Add(group, t.Leaf("AAAAAAAA"));
  int node = t.Element(ComposedElement::kNode, t.Node("a"));
  t.Add(group, node);
  t.Add(node, t.Leaf("AAAAab"));
  t.Add(group, t.Leaf("AAAAAAAAA"));
  prelim_size_up(t.d, p);
  EXPECT_EQ(t.d.composed[node].pre_width, 50);
  EXPECT_EQ(t.d.composed[node].pre_height, 24);
  EXPECT_EQ(t.d.composed[group].pre_width, 63);
  EXPECT_EQ(t.d.composed[group].pre_height, 63);
}

TEST(Sizing, FinalSizesAndOverhangs) {
  LayoutParameters p;
  {
    // A node with an empty interior is its label and twice P6 high.
    TreeBuilder t;
    t.Element(ComposedElement::kNode, t.Node("Pkg"));
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9362);
    size_up(t.d, a, p);
    EXPECT_EQ(a.elements[0].height, 36);
  }
  {
    // A slanted leaf of height 16: a slant of 5 on each side.
    TreeBuilder t;
    t.Leaf("Main_Loop", true);
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9362);
    auto [w, h] = size_up(t.d, a, p);
    EXPECT_EQ(a.elements[0].inner_width, 64);
    EXPECT_EQ(a.elements[0].mid_width, 69);
    EXPECT_EQ(a.elements[0].width, 74);
    EXPECT_EQ(w, 74);
    EXPECT_EQ(h, 16);
  }
  {
    // An exported leaf 64 wide sticks out of its node's box by a quarter of its width, which
    // the node records as its overhangs and the whole layout pays for.
    TreeBuilder t;
    int node = t.Element(ComposedElement::kNode, t.Node("P"));
    t.Add(node, t.Leaf("AAAAAAAA", false, true));
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9362);
    auto [w, h] = size_up(t.d, a, p);
    const Element& n = a.elements[0];
    EXPECT_EQ(n.left_overhang, 16);
    EXPECT_EQ(n.right_overhang, 16);
    EXPECT_EQ(n.width, 64 + 2 * 8);
    EXPECT_EQ(w, 80 + 32);
    EXPECT_EQ(h, 8 + 28 + 16 + 6);
  }
  {
    // An exported entry in a task: the task's recorded overhangs are smaller by half a slant
    // than the room that the layout leaves, so the entry never lands left of the layout.
    TreeBuilder t;
    int node = t.Element(ComposedElement::kNode, t.Node("T", true));
    t.Add(node, t.Leaf("AAAAAAAA", true, true));
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9362);
    auto [w, h] = size_up(t.d, a, p);
    const Element& n = a.elements[0];
    // Entry: 64 + 2 x 5 = 74, offsets round(74 / 4) = 19 (track: 74 / 4 = 18.5).
    double x0 = 74 + 2 * 8, height = 8 + 28 + 16 + 6, slant = std::floor(height / 3 + 0.5);
    EXPECT_EQ(n.width, x0 + 2 * slant);
    EXPECT_EQ(n.left_overhang, 18.5 - slant / 2);
    EXPECT_EQ(w, x0 + 2 * slant + 2 * 18.5);
  }
}

TEST(Sizing, GroupsOfOneAndNone) {
  LayoutParameters p;
  TreeBuilder t;
  t.Leaf("ab");
  prelim_size_up(t.d, p);
  Arranged a;
  a.elements.resize(3);
  a.elements[0].type = Arrangement::kColumns;
  a.elements[0].items = {1};
  a.elements[1].type = Arrangement::kColumn;
  a.elements[1].items = {2};
  a.elements[2].type = Arrangement::kLeaf;
  a.elements[2].node = 0;
  size_up(t.d, a, p);
  EXPECT_EQ(a.elements[0].width, a.elements[1].width);
  EXPECT_EQ(a.elements[0].width, 26);
  Arranged empty;
  empty.elements.resize(1);
  empty.elements[0].type = Arrangement::kTrack;
  auto [w, h] = size_up(t.d, empty, p);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(Arrangement, InteriorOfThreeItemsTakesTwoTracks) {
  LayoutParameters p;
  TreeBuilder t;
  int node = t.Element(ComposedElement::kNode, t.Node("P"));
  for (int k = 0; k < 3; ++k) t.Add(node, t.Leaf("AAAA"));
  prelim_size_up(t.d, p);
  Arranged a = arrange(t.d, 1822.0 / 941.0);
  const Element& interior = a.elements[a.elements[0].items[0]];
  ASSERT_EQ(interior.type, Arrangement::kInterior);
  ASSERT_EQ(interior.items.size(), 2u);
  EXPECT_EQ(a.elements[interior.items[0]].items.size(), 2u);
  EXPECT_EQ(a.elements[interior.items[1]].items.size(), 1u);
  // A select node keeps every item in one track.
  TreeBuilder s;
  int select = s.Element(ComposedElement::kNode, s.Node("", false, false, true));
  for (int k = 0; k < 3; ++k) s.Add(select, s.Leaf("AAAA", true));
  prelim_size_up(s.d, p);
  Arranged b = arrange(s.d, 1822.0 / 941.0);
  EXPECT_EQ(b.elements[b.elements[0].items[0]].items.size(), 1u);
}

TEST(Arrangement, ManyRootsStandInColumns) {
  LayoutParameters p;
  TreeBuilder t;
  int group = t.Element(ComposedElement::kGroup);
  for (int k = 0; k < 12; ++k) t.Add(group, t.Leaf("Unit_" + std::to_string(k)));
  prelim_size_up(t.d, p);
  Arranged a = arrange(t.d, 1822.0 / 941.0);
  const Element& root = a.elements[0];
  ASSERT_EQ(root.type, Arrangement::kColumns);
  std::size_t items = 0;
  for (int c : root.items) {
    EXPECT_EQ(a.elements[c].type, Arrangement::kColumn);
    items += a.elements[c].items.size();
  }
  EXPECT_EQ(items, 12u);
  EXPECT_GT(root.items.size(), 1u);
}

TEST(ZoomMapping, WorkedExamples) {
  EXPECT_NEAR(kBuiltIn.Level(3)->Aspect(), 1.2462, 5e-5);
  EXPECT_NEAR(kBuiltIn.Level(4)->Aspect(), 1.8166, 5e-5);
  struct Case {
    double w, h;
    int level;
    double scale;
    bool accepted;
  } cases[] = {{200, 100, 4, 2.6235, true},
               {400, 250, 2, 2.1636, false},
               {300, 300, 3, 0.9 * 358 / 300, true},
               {390, 100, 3, 0.9 * 694 / 390, false},
               {2000, 100, 1, 1.5, false}};
  for (const Case& c : cases) {
    std::optional<Mapping> m = map_layout(c.w, c.h, kBuiltIn);
    ASSERT_TRUE(m) << c.w << " x " << c.h;
    EXPECT_EQ(m->level, c.level) << c.w << " x " << c.h;
    EXPECT_NEAR(m->sx, c.scale, 5e-5) << c.w << " x " << c.h;
    EXPECT_EQ(m->sx, m->sy);
    EXPECT_EQ(accepts_layout(*m, c.w, c.h, kBuiltIn), c.accepted) << c.w << " x " << c.h;
  }
  // A level the mapping reaches without a zoom fact makes it fail.
  ZoomTable no_four = {{{3, 694, 358, 7, 9}, {1, 1822, 941, 6, 12}}};
  EXPECT_FALSE(map_layout(10, 10, no_four));
  // At the same level, the attempt strictly closer to the page aspect is better.
  EXPECT_TRUE(better_layout(2, 400, 250, 1, 100, 100, kBuiltIn));
  EXPECT_FALSE(better_layout(1, 400, 250, 2, 100, 100, kBuiltIn));
  EXPECT_TRUE(better_layout(3, 390, 300, 3, 390, 100, kBuiltIn));
  EXPECT_FALSE(better_layout(3, 390, 100, 3, 390, 100, kBuiltIn));
}

TEST(LayoutSearch, AttemptsPerLevelOneFactAndTheBestKept) {
  LayoutParameters p;
  TreeBuilder t;
  int group = t.Element(ComposedElement::kGroup);
  for (int k = 0; k < 400; ++k) t.Add(group, t.Leaf("Unit_Name_" + std::to_string(k)));
  prelim_size_up(t.d, p);
  // Too big for any level: every level-1 fact gives one attempt, and the best one stands.
  ZoomTable twice = kBuiltIn;
  twice.facts.push_back({1, 1000, 1000, 6, 12});
  std::optional<LayoutResult> r = do_layout(t.d, p, twice);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->attempts, 2);
  EXPECT_EQ(r->mapping.level, 1);
  EXPECT_FALSE(r->arranged.elements.empty());
  // Its sizes are its own: sizing it again gives the same.
  Arranged copy = r->arranged;
  size_up(t.d, copy, p);
  EXPECT_EQ(copy.elements[0].width, r->arranged.elements[0].width);
  // No level-1 fact: nothing can be judged.
  ZoomTable none = {{{4, 583, 298, 7, 13}}};
  EXPECT_FALSE(do_layout(t.d, p, none));
  // Sixteen level-1 facts: the sixteenth attempt ends the search unjudged.
  ZoomTable many = kBuiltIn;
  for (int k = 0; k < 20; ++k) many.facts.push_back({1, 1822, 941, 6, 12});
  r = do_layout(t.d, p, many);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->attempts, 16);
}

TEST(LayoutSearch, TheBestAttemptIsKeptWithItsOwnSizes) {
  LayoutParameters p;
  TreeBuilder t;
  int group = t.Element(ComposedElement::kGroup);
  for (int k = 0; k < 300; ++k) t.Add(group, t.Leaf("Unit_Name_" + std::to_string(k)));
  prelim_size_up(t.d, p);
  // Two level-1 facts, each attempt arranged for its own page aspect; the first comes closer to
  // the page and is kept although the second was made after it.
  ZoomTable table = kBuiltIn;
  table.facts.push_back({1, 1822, 20, 6, 12});
  Arranged first = arrange(t.d, 1822.0 / 941), second = arrange(t.d, 1822.0 / 20);
  auto [w1, h1] = size_up(t.d, first, p);
  auto [w2, h2] = size_up(t.d, second, p);
  ASSERT_NE(first.elements[0].items.size(), second.elements[0].items.size());
  std::optional<Mapping> m1 = map_layout(w1, h1, table), m2 = map_layout(w2, h2, table);
  ASSERT_TRUE(m1 && m2);
  ASSERT_FALSE(accepts_layout(*m1, w1, h1, table));
  ASSERT_FALSE(accepts_layout(*m2, w2, h2, table));
  ASSERT_FALSE(better_layout(m2->level, w2, h2, m1->level, w1, h1, table));
  std::optional<LayoutResult> r = do_layout(t.d, p, table);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->attempts, 2);
  EXPECT_EQ(r->mapping.level, m1->level);
  EXPECT_EQ(r->mapping.sx, m1->sx);
  ASSERT_EQ(r->arranged.elements.size(), first.elements.size());
  for (std::size_t i = 0; i < first.elements.size(); ++i) {
    EXPECT_EQ(r->arranged.elements[i].width, first.elements[i].width);
    EXPECT_EQ(r->arranged.elements[i].height, first.elements[i].height);
  }
}

TEST(LayoutSearch, EmptyDiagramMapsWithoutDividingByZero) {
  LayoutParameters p;
  TreeBuilder t;
  t.Element(ComposedElement::kGroup);
  prelim_size_up(t.d, p);
  std::optional<LayoutResult> r = do_layout(t.d, p, kBuiltIn);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mapping.level, 4);
  EXPECT_TRUE(std::isfinite(r->mapping.sx));
  EXPECT_EQ(r->attempts, 1);
}

// A hand-made arranged tree: element 0 a column of the given items.
struct Hand {
  TreeBuilder t;
  Arranged a;
  int Add(Arrangement type, int node, double width) {
    Element e;
    e.type = type;
    e.node = node;
    e.width = width;
    a.elements.push_back(e);
    return static_cast<int>(a.elements.size() - 1);
  }
};

TEST(Equalise, ColumnsAndTracksTakeTheWidestWidth) {
  Hand h;
  int col = h.Add(Arrangement::kColumn, -1, 40);
  int pkg = h.Add(Arrangement::kLeaf, h.t.Node("P"), 40);
  int sub = h.Add(Arrangement::kLeaf, h.t.Node("S"), 25);
  int task = h.Add(Arrangement::kLeaf, h.t.Node("T", true), 30);
  h.a.elements[task].mid_width = 26;
  h.a.elements[task].inner_width = 22;
  int wide = h.Add(Arrangement::kLeaf, h.t.Node("W"), 50);
  h.a.elements[col].items = {pkg, sub, task, wide};
  // A node with two tracks that gains 12, and the widest node, which gains nothing.
  int track = h.Add(Arrangement::kTrack, -1, 0);
  int grows = h.Add(Arrangement::kNode, h.t.Node("G"), 38);
  int grows_in = h.Add(Arrangement::kInterior, -1, 0);
  int widest = h.Add(Arrangement::kNode, h.t.Node("X"), 50);
  int widest_in = h.Add(Arrangement::kInterior, -1, 0);
  h.a.elements[track].items = {grows, widest};
  h.a.elements[grows].items = {grows_in};
  h.a.elements[grows_in].items = {h.Add(Arrangement::kTrack, -1, 0),
                                  h.Add(Arrangement::kTrack, -1, 0)};
  h.a.elements[widest].items = {widest_in};
  h.a.elements[widest_in].items = {h.Add(Arrangement::kTrack, -1, 0)};
  equalise(h.t.d, h.a);
  EXPECT_EQ(h.a.elements[pkg].width, 50);
  EXPECT_EQ(h.a.elements[sub].width, 50);
  EXPECT_EQ(h.a.elements[task].width, 50);
  EXPECT_EQ(h.a.elements[task].mid_width, 46);
  EXPECT_EQ(h.a.elements[task].inner_width, 42);
  EXPECT_EQ(h.a.elements[grows].track_shift, 4);
  EXPECT_EQ(h.a.elements[grows_in].track_shift, 4);
  EXPECT_EQ(h.a.elements[widest].width, 50);
  EXPECT_EQ(h.a.elements[widest_in].track_shift, 0);
}

TEST(Location, WorkedExamples) {
  LayoutParameters p;
  {
    // A single leaf at the root, and a node whose interior starts below its label.
    TreeBuilder t;
    t.Leaf("ab");
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9);
    size_up(t.d, a, p);
    locate(t.d, a, p);
    EXPECT_EQ(a.elements[0].x, 0);
    EXPECT_EQ(a.elements[0].y, 0);
    EXPECT_EQ(a.elements[0].label_x, 0);
    EXPECT_EQ(a.elements[0].label_y, -8);
  }
  {
    TreeBuilder t;
    int node = t.Element(ComposedElement::kNode, t.Node("P"));
    t.Add(node, t.Leaf("ab"));
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9);
    size_up(t.d, a, p);
    locate(t.d, a, p);
    const Element& interior = a.elements[a.elements[0].items[0]];
    EXPECT_EQ(interior.x, 8);
    EXPECT_EQ(interior.y, -28);
    EXPECT_EQ(a.elements[0].label_y, -10);
  }
  {
    // Two columns of widths 80 and 60, and an interior of tracks 50 and 40 with shift 5.
    Hand h;
    int cols = h.Add(Arrangement::kColumns, -1, 152);
    int c1 = h.Add(Arrangement::kColumn, -1, 80);
    int c2 = h.Add(Arrangement::kColumn, -1, 60);
    h.a.elements[cols].items = {c1, c2};
    locate(h.t.d, h.a, p);
    EXPECT_EQ(h.a.elements[c1].x, 0);
    EXPECT_EQ(h.a.elements[c2].x, 92);
    Hand g;
    int in = g.Add(Arrangement::kInterior, -1, 100);
    int t1 = g.Add(Arrangement::kTrack, -1, 50);
    int t2 = g.Add(Arrangement::kTrack, -1, 40);
    g.a.elements[in].items = {t1, t2};
    g.a.elements[in].track_shift = 5;
    locate(g.t.d, g.a, p);
    EXPECT_EQ(g.a.elements[t1].x, 5);
    EXPECT_EQ(g.a.elements[t2].x, 70);
    EXPECT_EQ(g.a.elements[t2].track_index, 2);
  }
  {
    // An exported entry in the left track of a task moves onto the task's slanted border.
    TreeBuilder t;
    int task = t.Element(ComposedElement::kNode, t.Node("T", true));
    t.Add(task, t.Leaf("AAAA", true, true));
    prelim_size_up(t.d, p);
    Arranged a = arrange(t.d, 1.9);
    size_up(t.d, a, p);
    locate(t.d, a, p);
    const Element& tn = a.elements[0];
    const Element& track = a.elements[a.elements[tn.items[0]].items[0]];
    const Element& entry = a.elements[track.items[0]];
    ASSERT_EQ(entry.width, 50);  // 40 + 2 x 5
    double s = std::floor((tn.y - entry.y + 8) / 3 + 0.5);
    double slot = track.x - 8 - 50.0 / 4 - s - 0 - track.left_overhang - 5.0 / 4;
    EXPECT_EQ(entry.x, std::floor(slot + 5.0 / 2 + 0.5) + track.left_overhang);
    EXPECT_EQ(tn.x, 10 + 12.5);  // round(19 / 2) + the room of 50 / 4 left for the entry
    // The whole layout leaves room for it: nothing stands left of x = 0.
    EXPECT_GE(entry.x - 5.0 / 2, 0);
  }
}

TEST(Location, LogicalCoordinatesRoundHalvesUp) {
  TreeBuilder t;
  t.Node("P");
  Element e;
  e.node = 0;
  e.width = 10;
  e.height = 5;
  Mapping m{4, 0, 0, 2, 2};
  e.y = -100;
  EXPECT_EQ(logical_box(t.d, e, m).y1, -200);
  e.y = -100.3;
  EXPECT_EQ(logical_box(t.d, e, m).y1, -201);
  e.x = 0;
  e.y = 0;
  e.width = 7.5;
  e.height = 3.5;
  m.sx = m.sy = 1;
  LogicalBox b = logical_box(t.d, e, m);
  EXPECT_EQ(b.cx, 4);  // x2 = 8: 0 + 8 / 2
  EXPECT_EQ(b.cy, -1);  // y2 = round(-3.5) = -3; round(-3 + 1.5) = -1
}

}  // namespace
}  // namespace strudia
