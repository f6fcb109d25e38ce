// Declaration names over parse-tree terms, as the parse files hold them.
#include <gtest/gtest.h>

#include "unitlib/decl_names.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace ul {
namespace {

// The text has to follow Prolog quoting: 'P' in quotes is an atom, while a bare P would be a
// variable and could not stand for a declared name.
Term T(std::string_view text) { return ParseTerm(text); }
// Quotes are kept, so the expected texts tell an atom such as 'P' from a variable, and show an
// operator name as '"+"' with its inner double quotes.
std::string Q(Term t) { return WriteQuoted(t); }

// Every test gets a fresh instance, so keyed trees consulted by one test are not seen by the next.
// Member order matters: scoped takes a reference to host, so host must be declared before it and
// is destroyed after it.
class DeclNamesTest : public ::testing::Test {
 protected:
  MemoryHost host;
  ScopedHost scoped{host};
  FactStore store;

  // Flattens a declaration to "kind name parts", or "none" when there is no declaration, so one
  // string comparison covers all three fields. It goes through the FactStore overload, so a ref in
  // the node is looked up among the keyed_tree facts consulted so far.
  std::string Describe(std::string_view node) {
    auto d = declaration_name(store, T(node));
    if (!d) return "none";
    return Q(d->kind) + " " + Q(d->name) + " " + Q(d->parts);
  }
};

TEST_F(DeclNamesTest, DeclarationsOfEveryNodeKind) {
  struct Case {
    const char* node;
    const char* expected;
  };
  // No row holds a ref, so the empty store is enough. The parts follow the name:
  // package_b(id('P'),empty,empty) leaves [empty,empty], but generic_d passes its whole
  // generic_spec on as a single part. Several ids give one declaration with a joined name, 'X,Y'.
  // An object_d with empty as its fourth argument is still a declaration unless it is marked
  // 'constant'; the same constant with dontcare there is one too. Incomplete and private types
  // give none.
  const Case cases[] = {
      {"subprogram_d(subprogram_spec(id('P'),empty))", "subprogram_d 'P' []"},
      {"subprogram_b(subprogram_spec(designator(id('F')),empty,type_mark(x)),d,s,h)",
       "subprogram_b 'F' [d,s,h]"},
      {"subprogram_d(subprogram_spec(designator(op_symbol(string_lit('\"+\"'))),empty,t))",
       "subprogram_d '\"+\"' []"},
      {"package_d(package_spec(id('P'),basic_d_item_list([]),empty))",
       "package_d 'P' [basic_d_item_list([]),empty]"},
      {"package_b(id('P'),empty,empty)", "package_b 'P' [empty,empty]"},
      {"task_d(task_spec('type',id('T'),empty))", "task_d 'T' [empty]"},
      {"task_b(id('T'),d,s,h)", "task_b 'T' [d,s,h]"},
      {"b_stub(subprogram_spec(id('S'),empty))", "b_stub 'S' []"},
      {"b_stub(id('Body'))", "b_stub 'Body' []"},
      {"generic_d(generic_spec(generic_formal_part(generic_param_d_list([])),package_spec(id('G'),"
       "x,empty)))",
       "generic_d 'G' "
       "[generic_spec(generic_formal_part(generic_param_d_list([])),package_spec(id('G'),x,empty))"
       "]"},
      {"object_d(id_list([id('X')]),'',st,empty,srcpos(15,10,1))", "object_d 'X' []"},
      {"object_d(id_list([id('X'),id('Y')]),'',st,dontcare,srcpos(1,2,1))", "object_d 'X,Y' []"},
      {"object_d(id_list([id('C')]),'constant',st,empty,srcpos(1,2,1))",
       "none"},  // deferred constant
      {"object_d(id_list([id('C')]),'constant',st,dontcare,srcpos(1,2,1))", "object_d 'C' []"},
      {"number_d(id_list([id('N')]),dontcare)", "number_d 'N' []"},
      {"type_d(full_type_d(id('T'),empty,d),srcpos(1,2,1))", "type_d 'T' []"},
      {"type_d(incomplete_type_d(id('T'),empty),srcpos(1,2,1))", "none"},
      {"type_d(private_type_d(id('T'),empty,''),srcpos(1,2,1))", "none"},
      {"subtype_d(id('S'),si,srcpos(1,2,1))", "subtype_d 'S' []"},
      {"entry_d(id('E'),empty,empty)", "entry_d 'E' []"},
      {"renaming_d(id('R'),tm,n)", "renaming_d 'R' []"},
      {"renaming_d(id('Q'),expanded_name([id('X'),id('Y')]))", "renaming_d 'Q' []"},
      {"renaming_d(subprogram_spec(id('RP'),empty),n)", "renaming_d 'RP' []"},
      {"exception_d(id_list([id('E1'),id('E2')]))", "exception_d 'E1,E2' []"},
      {"generic_instantiation(id('I'),expanded_name([id('G')]),empty)",
       "generic_instantiation 'I' []"},
      {"basic_d(dontcare)", "none"},
      {"dontcare", "none"},
  };
  // EXPECT lets the remaining rows run after a failure, and the streamed node tells which row it
  // was.
  for (const Case& c : cases) EXPECT_EQ(Describe(c.node), c.expected) << c.node;
}

TEST_F(DeclNamesTest, SpecNamesAndSubprogramKinds) {
  struct Case {
    const char* spec;
    const char* expected;
  };
  // The wrapper round the name decides the kind: in a subprogram_spec a bare id is a procedure and
  // a designator a function. A bare id directly in generic_instantiation means a package, and
  // directly in b_stub a body_stub. In generic_spec the second argument is what gets named.
  const Case cases[] = {
      {"subprogram_spec(id('P'),empty)", "'P' procedure"},
      {"subprogram_spec(designator(id('F')),empty,r)", "'F' function"},
      {"subprogram_spec(designator(op_symbol(string_lit('\"and\"'))),empty,r)",
       "'\"and\"' function"},
      {"generic_instantiation(id('I'),g,empty)", "'I' package"},
      {"generic_instantiation(subprogram_spec(id('IP'),empty),g,empty)", "'IP' procedure"},
      {"generic_instantiation(designator(id('IF')),g,empty)", "'IF' function"},
      {"generic_instantiation(designator(op_symbol(string_lit('\"*\"'))),g,empty)",
       "'\"*\"' function"},
      {"generic_spec(f,subprogram_spec(designator(id('GF')),empty,r))", "'GF' function"},
      {"generic_spec(f,package_spec(id('GP'),v,empty))", "'GP' package"},
      {"b_stub(subprogram_spec(id('S'),empty))", "'S' procedure"},
      {"b_stub(id('PB'))", "'PB' body_stub"},
  };
  for (const Case& c : cases) {
    auto s = spec_name(T(c.spec));
    // The optional is dereferenced below, so a row without a result must end the test here.
    ASSERT_TRUE(s.has_value()) << c.spec;
    EXPECT_EQ(Q(s->name) + " " + Q(s->subprogram_kind), c.expected) << c.spec;
  }
  // A package_spec has no result by itself, though the same term inside a generic_spec is named
  // with kind package.
  EXPECT_FALSE(spec_name(T("package_spec(id('P'),v,empty)")).has_value());
}

TEST_F(DeclNamesTest, KindClasses) {
  auto kc = kind_class(A("task_b"));
  ASSERT_TRUE(kc.has_value());
  EXPECT_EQ(Q(kc->cls) + " " + Q(kc->unit_kind), "task body");
  kc = kind_class(A("generic_instantiation"));
  EXPECT_EQ(Q(kc->cls) + " " + Q(kc->unit_kind), "instantiation instance");
  EXPECT_EQ(Q(kind_class(A("exception_d"))->cls), "exception");
  // A b_stub is a declaration to declaration_name yet has no class here, so a caller that combines
  // the two must handle nullopt.
  EXPECT_FALSE(kind_class(A("b_stub")).has_value());
  EXPECT_FALSE(kind_class(A("stmt")).has_value());
}

// The parse file of a package P with one object X, as the parser writes it at level 2.
constexpr const char* kPackageFile =
    "ada_file('M','/w/p.ada','p.ada').\r\n\r\n"
    "keyed_tree(key('M',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark(\r\n"
    "expanded_name([id('Integer')])),empty),empty,srcpos(15,10,1))).\r\n\r\n"
    "keyed_tree(key('M',2),package_d(package_spec(id('P'),basic_d_item_list(\r\n"
    "[basic_d(ref(key('M',1)))]),empty))).\r\n\r\n"
    "keyed_tree(key('M',3),compilation_unit(context_clause(with_clause__use_clause_list__list(\r\n"
    "[with_clause__use_clause_list(with_clause(id_list([id('A'),id('B')])),use_clause_list([use_"
    "clause(\r\n"
    "expanded_name_list([expanded_name([id('A')])]))])),with_clause__use_clause_list(with_clause("
    "id_list(\r\n"
    "[id('C')])),use_clause_list([]))])),library_unit(ref(key('M',2))))).\r\n";

TEST_F(DeclNamesTest, UnitInfoOfALibraryPackageFollowsRefs) {
  ConsultText(store, kPackageFile);
  EXPECT_EQ(host.err, "");
  // KeyedTree takes the key itself, not a ref to it, and gives the compilation_unit term that
  // unit_info expects.
  auto cu = KeyedTree(store, T("key('M',3)"));
  ASSERT_TRUE(cu.has_value());
  auto info = unit_info(store, *cu);
  ASSERT_TRUE(info.has_value());
  // The name and kind come from the tree of key 2, reached through library_unit(ref(key('M',2))).
  EXPECT_EQ(Q(info->name_path), "['P']");
  EXPECT_EQ(Q(info->category), "library_unit");
  EXPECT_EQ(Q(info->kind), "package_d");
  // Names of separate with clauses are joined into one flat list: A and B from the first, C from
  // the second. The second clause's empty use list adds nothing to the used names.
  EXPECT_EQ(Q(info->withed_names), "['A','B','C']");
  EXPECT_EQ(Q(info->used_names), "[expanded_name([id('A')])]");
  EXPECT_EQ(Describe("ref(key('M',1))"), "object_d 'X' []");
  EXPECT_EQ(Describe("ref(key('M',99))"), "none");
}

TEST_F(DeclNamesTest, UnitInfoOfBodiesAndSubunits) {
  ConsultText(store,
              "keyed_tree(key('M',1),package_b(id('Q'),empty,empty)).\n"
              "keyed_tree(key('M',2),subprogram_b(subprogram_spec(id('C'),empty),empty,dontcare,"
              "empty)).\n");
  auto body =
      unit_info(store, T("compilation_unit(context_clause(with_clause__use_clause_list__list([])),"
                         "secondary_unit(library_unit_b(ref(key('M',1)))))"));
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(Q(body->name_path) + " " + Q(body->category) + " " + Q(body->kind),
            "['Q'] library_unit_b package_b");
  EXPECT_EQ(Q(body->withed_names) + Q(body->used_names), "[][]");
  auto sub = unit_info(
      store,
      T("compilation_unit(context_clause(with_clause__use_clause_list__list([])),"
        "secondary_unit(subunit(expanded_name([id('A'),id('B')]),proper_b(ref(key('M',2))))))"));
  ASSERT_TRUE(sub.has_value());
  // The subunit's own name comes first, then the parent name reversed: C within expanded_name A, B
  // gives C, B, A, with the root last.
  EXPECT_EQ(Q(sub->name_path) + " " + Q(sub->category) + " " + Q(sub->kind),
            "['C','B','A'] subunit subprogram_b");
  EXPECT_FALSE(
      unit_info(store, T("compilation_unit(c, library_unit(ref(key('M',7))))")).has_value());
}

TEST_F(DeclNamesTest, ListsContinuedInTheirOwnClauseAreFollowed) {
  // The parse-file writer cuts a long list after 149 elements into a clause of its own.
  std::string text = "keyed_tree(key('M',9),[id('C2'),id('C3')]).\n";
  ConsultText(store, text);
  Term ctx =
      T("context_clause(with_clause__use_clause_list__list([with_clause__use_clause_list("
        "with_clause(id_list([id('C1'),ref(key('M',9))])),use_clause_list([]))]))");
  // The trailing ref is replaced by the elements of its tree, so C1 is followed by C2 and C3 in
  // order.
  EXPECT_EQ(Q(withed_names(ctx, &store)), "['C1','C2','C3']");
  // Without a second argument the KeyedTreeSource overload is chosen, as only it has a default.
  // With no trees to look in, the ref is dropped and the list ends at C1.
  EXPECT_EQ(Q(withed_names(ctx)), "['C1']");
  EXPECT_EQ(Describe("exception_d(id_list([id('E'),ref(key('M',9))]))"),
            "exception_d 'E,C2,C3' []");
}

TEST_F(DeclNamesTest, RefCyclesOfACorruptFileEnd) {
  ConsultText(store,
              "keyed_tree(key('M',1),ref(key('M',1))).\n"
              "keyed_tree(key('M',2),[id('A'),ref(key('M',2))]).\n");
  // Key 1 refers straight to itself, so the chain never reaches a tree.
  EXPECT_EQ(Describe("ref(key('M',1))"), "none");
  // The list of key 2 continues in itself. Its elements are taken once, and reading stops when key
  // 2 comes up again.
  EXPECT_EQ(Q(withed_names(
                T("context_clause(with_clause__use_clause_list__list([with_clause__use_clause_list("
                  "with_clause(id_list(ref(key('M',2)))),use_clause_list([]))]))"),
                &store)),
            "['A']");
}

// Chains of refs end at their tree however long they are; a chain that comes back to a key on
// it, after any number of steps, ends with no tree.
TEST_F(DeclNamesTest, RefChainsEndAtTheirTreeOrAtACycle) {
  std::string text;
  const int n = 5000;
  // Keys 1 to 4999 each refer to the next one; key 5000 holds the entry_d that ends the chain.
  for (int i = 1; i < n; ++i) {
    text += "keyed_tree(key('M'," + std::to_string(i) + "),ref(key('M'," + std::to_string(i + 1) +
            "))).\n";
  }
  text += "keyed_tree(key('M'," + std::to_string(n) + "),entry_d(id('E'),empty,empty)).\n";
  // 10001 -> 10002 -> ... -> 10007 -> 10003: a cycle of five entered after two steps.
  for (int i = 10001; i <= 10007; ++i) {
    int next = i == 10007 ? 10003 : i + 1;
    text += "keyed_tree(key('M'," + std::to_string(i) + "),ref(key('M'," + std::to_string(next) +
            "))).\n";
  }
  text += "keyed_tree(key('M',20001),ref(key('M',20002))).\n";  // 20002 is missing
  ConsultText(store, text);
  StoreTrees trees(store);
  auto end = ResolveRefs(trees, T("ref(key('M',1))"));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(Q(*end), "entry_d(id('E'),empty,empty)");
  EXPECT_EQ(Describe("ref(key('M',1))"), "entry_d 'E' []");
  // Key 10001 is outside the cycle and never comes up again, so comparing with the starting key
  // alone would not end this walk.
  EXPECT_FALSE(ResolveRefs(trees, T("ref(key('M',10001))")).has_value());
  // This start lies on the cycle: 10005, 10006, 10007, 10003, 10004 and back to 10005.
  EXPECT_FALSE(ResolveRefs(trees, T("ref(key('M',10005))")).has_value());
  EXPECT_FALSE(ResolveRefs(trees, T("ref(key('M',20001))")).has_value());
  EXPECT_EQ(Q(*ResolveRefs(trees, T("f(x)"))), "f(x)");  // not a ref: given back
}

}  // namespace
}  // namespace ul
