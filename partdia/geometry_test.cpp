// Sizes, zoom mapping, equalization, location, the layout forms and file names of declaration
// diagrams, against the figures worked out by hand for the default layout parameters.
#include <gtest/gtest.h>

#include <set>

#include "partdia/layout.h"
#include "partdia/run.h"
#include "partdia/writer.h"
#include "unitlib/host_memory.h"

namespace partdia {
namespace {

Settings Defaults() {
  Settings s;
  s.zoom = {{1, {1822, 941, 6, 12}},
            {2, {1166, 601, 6, 16}},
            {3, {694, 358, 7, 9}},
            {4, {583, 298, 7, 13}}};
  return s;
}

NodeInfo Node(std::string label, NodeKind kind, bool is_template = false) {
  NodeInfo n;
  n.label = std::move(label);
  n.kind = kind;
  n.is_template = is_template;
  return n;
}

// A model of nodes; parent_of[i] is the parent of node i (-1: a root).
Model MakeModel(std::vector<NodeInfo> nodes, std::vector<int> parent_of,
                std::vector<int> exported = {}) {
  Model m;
  m.nodes = std::move(nodes);
  m.parent = parent_of;
  m.children.assign(m.nodes.size(), {});
  m.exported.assign(m.nodes.size(), false);
  for (int e : exported) m.exported[static_cast<std::size_t>(e)] = true;
  for (std::size_t i = 0; i < parent_of.size(); ++i) {
    if (parent_of[i] < 0) m.roots.push_back(static_cast<int>(i));
    else m.children[static_cast<std::size_t>(parent_of[i])].push_back(static_cast<int>(i));
  }
  return m;
}

TEST(PartdiaGeometry, LabelWidthsAndRounding) {
  EXPECT_DOUBLE_EQ(TextWidth("Main"), 19.5);
  EXPECT_DOUBLE_EQ(TextWidth("MW"), 12);
  EXPECT_DOUBLE_EQ(TextWidth("\"+\""), 13.5);
  EXPECT_EQ(ThirdUp(42), 14);
  EXPECT_EQ(ThirdUp(-42), 14);
  EXPECT_EQ(WholeUp(0.3), 1);
  EXPECT_EQ(WholeUp(0.15), 1);
  EXPECT_EQ(WholeUp(2.0), 2);
  EXPECT_EQ(WholeUp(2.0005), 2);
  EXPECT_EQ(WholeUp(2.002), 3);
}

TEST(PartdiaGeometry, NodeLeafAndColumnSizes) {
  // Node 0: package without leaves; node 1: package with one exported leaf of label width 20.
  Model m = MakeModel({Node("Main", NodeKind::kPackage), Node("P", NodeKind::kPackage),
                       Node("abcdefg", NodeKind::kData)},
                      {-1, -1, 1}, {2});
  Settings s = Defaults();
  Geometry g(m, s);
  std::vector<Item> items{{0, {}, ""}, {1, {2}, ""}};
  g.PrelimSizeUp(items);
  Laid laid = g.Extent(items, StandardForm(items, -1));
  ASSERT_EQ(laid.groups.size(), 2u);
  const SubBox& empty = laid.groups[0].subs[0];
  EXPECT_EQ(empty.box.width, 36);  // round(19.5 + 16)
  EXPECT_EQ(empty.box.height, 42);  // 0 + 28 + 8 + 6
  const SubBox& full = laid.groups[1].subs[0];
  ASSERT_EQ(full.columns.size(), 1u);
  const Box& leaf = full.columns[0].leaves[0];
  EXPECT_DOUBLE_EQ(TextWidth("abcdefg"), 31.5);
  EXPECT_EQ(leaf.width, 48);  // round(31.5 + 16)
  EXPECT_EQ(leaf.height, 16);
  EXPECT_EQ(full.columns[0].width, 48);
  EXPECT_EQ(full.columns[0].widened, 60);  // 1.25 x 48
  EXPECT_EQ(full.box.width, 64);  // max(4.5, 48) + 16
  EXPECT_EQ(laid.groups[1].overhang, 12);
  EXPECT_EQ(laid.groups[1].width, 76);  // grows by the widening
  EXPECT_EQ(laid.width, 36 + 12 + 76);
  EXPECT_EQ(laid.height, 16 + 28 + 8 + 6);

  g.EqualizeWidths(laid);
  g.Locate(laid, 0, 0);
  // The exported leaf lies across the left border: x = inner x - P5 - W / 4.
  const SubBox& located = laid.groups[1].subs[0];
  EXPECT_EQ(located.box.x, 48 + 12);
  EXPECT_EQ(located.inner_x, 48 + 12 + 8);
  EXPECT_EQ(located.columns[0].leaves[0].x, 68 - 8 - 12);
  EXPECT_EQ(located.inner_y, -14 - 8 - 6);
}

TEST(PartdiaGeometry, TaskNodeSlant) {
  Model m =
      MakeModel({Node("T", NodeKind::kTask, true), Node("abcde", NodeKind::kData)}, {-1, 0}, {1});
  Settings s = Defaults();
  Geometry g(m, s);
  std::vector<Item> items{{0, {}, ""}};
  g.PrelimSizeUp(items);
  Laid laid = g.Extent(items, StandardForm(items, -1));
  const Box& b = laid.groups[0].subs[0].box;
  EXPECT_EQ(b.height, 42);
  EXPECT_EQ(b.inner, 22);  // round(5.5 + 16), halves upward
  EXPECT_EQ(b.mid, 22 + 14);
  EXPECT_EQ(b.outer, 22 + 28);
  g.Locate(laid, 0, 0);
  EXPECT_EQ(laid.groups[0].subs[0].box.x, 7);
}

TEST(PartdiaGeometry, ZoomMapping) {
  Settings s = Defaults();
  std::optional<Mapping> m = MapToZoom(s, 500, 300);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->zoom, 2);
  EXPECT_NEAR(m->sx, 1.803, 1e-9);
  EXPECT_EQ(MapToZoom(s, 100, 100)->zoom, 4);
  // Too large for level 1: one layout unit per CharW/4 by CharH/8 there.
  m = MapToZoom(s, 5000, 5000);
  EXPECT_EQ(m->zoom, 1);
  EXPECT_DOUBLE_EQ(m->sx, 1.5);
  EXPECT_DOUBLE_EQ(m->sy, 1.5);
  s.zoom.erase(3);
  EXPECT_FALSE(MapToZoom(s, 500, 300));
}

TEST(PartdiaGeometry, StandardFormColumns) {
  std::vector<Item> items{{0, {1, 2, 3, 4, 5}, ""}, {6, {}, ""}};
  Arrangement a = StandardForm(items, 2);
  EXPECT_EQ(a.columns[0], (std::vector<int>{2, 2, 1}));
  EXPECT_TRUE(a.columns[1].empty());
  a = StandardForm(items, -1);
  EXPECT_EQ(a.columns[0], (std::vector<int>{5}));
  EXPECT_EQ(a.columns[1], (std::vector<int>{0}));
}

// The candidates of the random form, as group sizes and column counts.
std::vector<std::string> Candidates(std::vector<int> leaves, std::size_t limit = 100) {
  RandomForms forms(std::move(leaves));
  Arrangement a;
  std::vector<std::string> out;
  while (out.size() < limit && forms.Next(a)) {
    std::string s;
    for (const auto& g : a.groups) {
      s += "[";
      for (int i : g) s += std::to_string(a.columns[static_cast<std::size_t>(i)].size());
      s += "]";
    }
    out.push_back(s);
  }
  return out;
}

TEST(PartdiaGeometry, RandomFormCandidates) {
  // One node with five leaves: the stepwise scheme only, one column, then two.
  EXPECT_EQ(Candidates({5}), (std::vector<std::string>{"[1]", "[2]"}));
  // Three nodes: two groups of 2 + 1; groups of 2; stepwise 3 or 2 + 1.
  EXPECT_EQ(Candidates({0, 0, 0}),
            (std::vector<std::string>{"[00][0]", "[00][0]", "[000]", "[00][0]"}));
  // Two nodes: one group; the column choice of the last node varies first.
  EXPECT_EQ(Candidates({4, 4}, 4), (std::vector<std::string>{"[11]", "[12]", "[21]", "[22]"}));
}

TEST(PartdiaGeometry, SearchStopsAtTheSixteenthRandomCandidate) {
  // Ten nodes of four leaves each; pages at levels 4 and 3 too small to accept anything.
  std::vector<NodeInfo> nodes;
  std::vector<int> parents;
  std::vector<Item> items;
  for (int i = 0; i < 10; ++i) {
    Item item;
    item.node = static_cast<int>(nodes.size());
    nodes.push_back(Node(std::string("N").append(std::to_string(i)), NodeKind::kPackage));
    parents.push_back(-1);
    for (int k = 0; k < 4; ++k) {
      item.leaves.push_back(static_cast<int>(nodes.size()));
      nodes.push_back(Node("L", NodeKind::kData));
      parents.push_back(item.node);
    }
    items.push_back(item);
  }
  Model m = MakeModel(nodes, parents);
  Settings s = Defaults();
  s.zoom[4] = {1, 1, 7, 13};
  s.zoom[3] = {1, 1, 7, 9};
  Geometry g(m, s);
  g.PrelimSizeUp(items);
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  auto result = g.DoLayout(items);
  ASSERT_TRUE(result);
  EXPECT_EQ(host.out, std::string(16, '.') + "\r\n");
  EXPECT_EQ(result->second.zoom, 2);

  // Without the zoom levels that the search needs, no candidate can be mapped.
  s.zoom.erase(2);
  host.out.clear();
  EXPECT_FALSE(g.DoLayout(items));
}

TEST(PartdiaNames, UniqueNames) {
  std::set<std::string> used;
  auto taken = [&](const std::string& n) { return used.count(n) > 0; };
  EXPECT_EQ(UniqueName("Very_Long_Name", taken), "VERY_LON.BDE");
  used.insert("VERY_LON.BDE");
  EXPECT_EQ(UniqueName("Very_Long_Name", taken), "VERY_LO1.BDE");
  for (int i = 1; i <= 9; ++i) used.insert("VERY_LO" + std::to_string(i) + ".BDE");
  EXPECT_EQ(UniqueName("Very_Long_Name", taken), "VERY_L10.BDE");
  EXPECT_EQ(UniqueName("p", taken), "P.BDE");
  used.insert("P.BDE");
  EXPECT_EQ(UniqueName("P", taken), "P1.BDE");
  for (int i = 1; i <= 99; ++i)
    used.insert(std::string("P").append(std::to_string(i)).append(".BDE"));
  EXPECT_FALSE(UniqueName("P", taken));
  // Operator designators never reach another directory.
  EXPECT_EQ(UniqueName("\"/=\"", taken), "\"_=\".BDE");
  EXPECT_EQ(WithExtension("x", ".PAL"), "x.PAL");
  EXPECT_EQ(WithExtension("dir/", ".BDE"), "dir/.BDE");
  EXPECT_EQ(WithExtension("a.b", ".PAL"), "a.b");
  EXPECT_EQ(WithExtension("", ".BDE"), "");
}

TEST(PartdiaWriter, EmptyDiagramAndRecordFlags) {
  Model none;
  Laid empty;
  EXPECT_EQ(DiagramText(none, {}, empty, Mapping{4, 0, 0, 1, 1}),
            "bdefile5\r\n0\r\n9\r\n0 0\r\n0\r\n");

  Model m = MakeModel({Node("TT", NodeKind::kTask, true), Node("Pkg_Name", NodeKind::kPackage),
                       Node("X", NodeKind::kData), Node("Go", NodeKind::kTask)},
                      {-1, -1, 1, 1}, {2, 3});
  Settings s = Defaults();
  Geometry g(m, s);
  std::vector<Item> items{{0, {}, ""}, {1, {2, 3}, "PKG_NAME.BDE"}};
  g.PrelimSizeUp(items);
  auto result = g.DoLayout(items);
  ASSERT_TRUE(result);
  g.EqualizeWidths(result->first);
  g.Locate(result->first, 0, 0);
  std::string text = DiagramText(m, items, result->first, result->second);
  EXPECT_NE(text.find("\r\n1 5\r\n"), std::string::npos);  // number 1, task symbol
  EXPECT_NE(text.find("\r\n0 4133\r\n1 49\r\nTT\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n0 8229\r\n1 49\r\nPkg_Name\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n1\r\nwith PKG_NAME.BDE;\r\n0 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n3 12\r\n"), std::string::npos);  // exported data leaf
  EXPECT_NE(text.find("\r\n2 5\r\n1 49\r\nX\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n4 6\r\n"), std::string::npos);  // exported task leaf
  EXPECT_EQ(text.substr(text.size() - 11), "9\r\n4 0\r\n0\r\n");
}

}  // namespace
}  // namespace partdia
