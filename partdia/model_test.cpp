// The node model: which entities and parse trees give nodes, and the parent relation over the
// items that give none.
#include <gtest/gtest.h>

#include "partdia/model.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace partdia {
namespace {

// Joins the labels with blanks in list order, so a comparison with the result checks the order of
// the nodes as well as their names.
std::string Labels(const Model& m, const std::vector<int>& nodes) {
  std::string s;
  for (int n : nodes) s += (s.empty() ? "" : " ") + m.nodes[static_cast<std::size_t>(n)].label;
  return s;
}

// Covers the entity classes together with the climb past an entity that gives no node. Several
// attribute lists end in an unbound tail, which is the open end that the search for
// subprogram_kind has to stop at.
TEST(PartdiaModel, LibraryEntitiesByClass) {
  ul::FactStore store;
  ul::ConsultText(store, R"(
entity(1,package,['P'],_).
entity(2,body_stub,['Stub','P'],_).
entity(3,object,['V','Stub','P'],_).
entity(4,instantiation,['NoKind','P'],[(generic_ref , 9)|_]).
entity(5,instantiation,['Pi','P'],[(subprogram_kind , package)|_]).
entity(6,generic,['Gs','P'],[(subprogram_kind , function)|_]).
entity(7,generic,['Gp','P'],[(x , y),(subprogram_kind , package)|_]).
entity(8,task_type,['TT','P'],_).
entity(9,entry,['E','TT','P'],_).
entity(10,renaming,['R','P'],_).
encloses(1,2).
encloses(2,3).
encloses(1,4).
encloses(1,5).
encloses(1,6).
encloses(1,7).
encloses(1,8).
encloses(8,9).
encloses(1,10).
exported(9).
)");
  Model m = DeriveModel(store, false);
  EXPECT_EQ(Labels(m, m.roots), "P");
  // The stub gives no node: V hangs under P; the instantiation without a kind is left out.
  EXPECT_EQ(Labels(m, m.children[0]), "V Pi Gs Gp TT R");
  // Listed in node order, which is the order of the entity facts. Ten entities give eight nodes,
  // because 2 has a class that gives none and 4 has no subprogram_kind.
  struct Want {
    const char* label;
    NodeKind kind;
    bool is_template;
  } wants[] = {{"P", NodeKind::kPackage, false},  {"V", NodeKind::kData, false},
               {"Pi", NodeKind::kPackage, false}, {"Gs", NodeKind::kSubprogram, true},
               {"Gp", NodeKind::kPackage, true},  {"TT", NodeKind::kTask, true},
               {"E", NodeKind::kTask, false},     {"R", NodeKind::kDeclaration, false}};
  // The loop below indexes both arrays by i, so a different count has to end the test here.
  ASSERT_EQ(m.nodes.size(), std::size(wants));
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    EXPECT_EQ(m.nodes[i].label, wants[i].label);
    EXPECT_EQ(m.nodes[i].kind, wants[i].kind) << wants[i].label;
    EXPECT_EQ(m.nodes[i].is_template, wants[i].is_template) << wants[i].label;
    // exported(9) names an input key, while the flag is stored by node index: entity 9 is node 6
    // here, as entities 2 and 4 left no node.
    EXPECT_EQ(m.exported[i], std::string(wants[i].label) == "E") << wants[i].label;
  }
  // Only the entity facts are removed; the nine containment facts must still be there.
  EXPECT_EQ(store.Count("entity", 4), 0u);
  EXPECT_EQ(store.Count("encloses", 2), 9u);
}

// Tests the shapes one tree at a time, without a store, with old and new forms of the same
// declaration side by side.
TEST(PartdiaModel, ParseTreesGiveNodesByShape) {
  // Where the label is nullptr the kind and the template mark are not compared, so their values in
  // those rows have no effect.
  struct Case {
    const char* tree;
    const char* label;  // nullptr: no node
    NodeKind kind;
    bool is_template;
  } cases[] = {
      {"object_d(id_list([id('A'),id('B')]),'constant',x,empty,srcpos(1,2,1))", nullptr,
       NodeKind::kData, false},
      {"object_d(id_list([id('A'),id('B')]),'constant',x,dontcare,srcpos(1,2,1))", "A,B",
       NodeKind::kData, false},
      {"object_d(id_list([id('A')]),'',x,empty)", "A", NodeKind::kData, false},
      {"type_d(full_type_d(id('T'),empty,x),srcpos(1,2,1))", "T", NodeKind::kData, true},
      {"type_d(private_type_d(id('T'),empty,''),srcpos(1,2,1))", nullptr, NodeKind::kData, true},
      {"subtype_d(id('S'),x,srcpos(1,2,1))", "S", NodeKind::kData, true},
      {"subtype_d(id('S'),x)", "S", NodeKind::kData, true},
      {"subprogram_d(subprogram_spec(designator(op_symbol(string_lit('\"+\"'))),f,r))", "\"+\"",
       NodeKind::kSubprogram, false},
      {"task_d(task_spec('',id('T'),empty))", "T", NodeKind::kTask, false},
      {"task_d(task_spec('type',id('T'),empty))", "T", NodeKind::kTask, true},
      {"generic_d(generic_spec(f,package_spec(id('G'),l,empty)))", "G", NodeKind::kPackage, true},
      {"generic_d(generic_spec(f,subprogram_spec(id('G'),empty)))", "G", NodeKind::kSubprogram,
       true},
      {"generic_instantiation(id('I'),g,empty)", "I", NodeKind::kPackage, false},
      {"generic_instantiation(designator(id('F')),g,empty)", "F", NodeKind::kSubprogram, false},
      {"renaming_d(subprogram_spec(id('R'),empty),name(id('Q')))", "R", NodeKind::kDeclaration,
       false},
      {"renaming_d(id('R'),t,n)", "R", NodeKind::kDeclaration, false},
      {"number_d(id_list([id('N')]),dontcare)", "N", NodeKind::kData, false},
      {"compilation_unit(c,u)", nullptr, NodeKind::kData, false},
  };
  for (const Case& c : cases) {
    NodeInfo info;
    bool gives = ParseTreeNode(ul::ParseTerm(c.tree), info);
    ASSERT_EQ(gives, c.label != nullptr) << c.tree;
    // A refused tree leaves info at its defaults, so there is nothing further to compare.
    if (!gives) continue;
    EXPECT_EQ(info.label, c.label) << c.tree;
    EXPECT_EQ(info.kind, c.kind) << c.tree;
    EXPECT_EQ(info.is_template, c.is_template) << c.tree;
  }
}

// Builds containment from refs alone, as the store has no parse_child fact. Trees 5 and 6 refer to
// each other and give no node, so they must add neither a node nor a root.
TEST(PartdiaModel, ParseContainmentFromRefsSkipsTreesWithoutNodes) {
  ul::FactStore store;
  ul::ConsultText(store, R"(
keyed_tree(key(m,1),object_d(id_list([id('V')]),'',x,empty,srcpos(1,2,1))).
keyed_tree(key(m,2),sequence_of_stmts([block(d_part(basic_d_item_list([basic_d(ref(key(m,1)))])))])).
keyed_tree(key(m,3),subprogram_b(subprogram_spec(id('Q'),empty),empty,ref(key(m,2)),empty)).
keyed_tree(key(m,4),compilation_unit(c,library_unit(ref(key(m,3))))).
keyed_tree(key(m,5),loop(ref(key(m,6)))).
keyed_tree(key(m,6),loop(ref(key(m,5)))).
)");
  Model m = DeriveModel(store, true);
  // Q is contained in tree 4, but that tree gives no node and has no parent, so the climb from it
  // ends at -1 and Q stays a root.
  EXPECT_EQ(Labels(m, m.roots), "Q");
  ASSERT_EQ(m.nodes.size(), 2u);
  // V comes first in the facts and is node 0, Q is node 1. The ref to V stands in tree 2, which
  // gives no node; its parent is tree 3, so V ends up under Q.
  EXPECT_EQ(Labels(m, m.children[1]), "V");
  EXPECT_EQ(m.parent[0], 1);
  EXPECT_EQ(store.Count("keyed_tree", 2), 0u);
}

}  // namespace
}  // namespace partdia
