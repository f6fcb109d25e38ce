// The pieces below the walk: tree searches, profile matching, cut lists, the visible-name
// table with its saved regions, and the compiled-in predefined environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unitlib/bank_model.h"
#include "unitlib/bank_predefined.h"
#include "unitlib/bank_scope.h"
#include "unitlib/bank_trees.h"
#include "unitlib/bank_words.h"
#include "unitlib/term_text.h"

namespace bank {
namespace {

using ul::Term;

Term T(const std::string& text) {
  Term t = ul::ParseTerm(text);
  EXPECT_TRUE(t.IsValid()) << text;
  return t;
}

TEST(BankTrees, FindSubtermIsShallowestThenLeftmostAndRefsAddNoDepth) {
  KeyedTrees trees;
  trees.current().Add(T("key(m,1)"), T("inner(hit(deep))"));
  auto is_hit = [](Term t) { return t.Is("hit", 1); };
  // The right-hand hit is shallower than the left-hand one.
  auto found = FindSubterm(trees, T("f(g(h(hit(left))),hit(right))"), 20, is_hit);
  ASSERT_TRUE(found);
  EXPECT_EQ(ul::WritePlain(*found), "hit(right)");
  // Two hits of one depth: the leftmost; lists add no depth.
  found = FindSubterm(trees, T("f([a,[hit(one)]],hit(two))"), 20, is_hit);
  EXPECT_EQ(ul::WritePlain(*found), "hit(one)");
  // Through a ref, at depth 2 (f, then the tree's inner; the ref itself counts nothing).
  EXPECT_TRUE(FindSubterm(trees, T("f(ref(key(m,1)))"), 2, is_hit));
  EXPECT_FALSE(FindSubterm(trees, T("f(ref(key(m,1)))"), 1, is_hit));
  // A missing ref and a ref cycle find nothing and end.
  trees.current().Add(T("key(m,2)"), T("ref(key(m,2))"));
  EXPECT_FALSE(FindSubterm(trees, T("f(ref(key(m,9)),ref(key(m,2)))"), 20, is_hit));
}

// A name's upper-case form is remembered by its symbol id; an id given back and reused for
// another name must not answer with the old name's form.
TEST(BankTrees, UpperAtomOfAReleasedAndReusedIdIsOfItsNewText) {
  ul::TermSpaceMark mark;
  const ul::AtomId first = ul::Intern("first_after_mark");
  EXPECT_EQ(ul::SymbolText(UpperAtom(first)), "FIRST_AFTER_MARK");
  mark.Release();
  const ul::AtomId second = ul::Intern("second_after_mark");
  ASSERT_EQ(second, first);
  EXPECT_EQ(ul::SymbolText(UpperAtom(second)), "SECOND_AFTER_MARK");
}

TEST(BankTrees, NodeSrcposTakesTheRightPart) {
  KeyedTrees trees;
  Term node =
      T("subprogram_d(subprogram_spec(id('P'),formal_part(param_spec_list([]),srcpos(10,5,1))))");
  auto pos = NodeSrcpos(trees, node, W().formal_part);
  ASSERT_TRUE(pos);
  EXPECT_EQ(ul::WritePlain(*pos), "srcpos(10,5,1)");
  Term call =
      T("call_stmt(name(indexed_component(prefix(name(id('P'))),aggregate(component_association_"
        "list([]),srcpos(3,4,1)))))");
  EXPECT_EQ(ul::WritePlain(*NodeSrcpos(trees, call, W().aggregate)), "srcpos(3,4,1)");
  EXPECT_FALSE(NodeSrcpos(trees, T("call_stmt(name(id('P')))"), W().aggregate));
}

TEST(BankTrees, SpecsMatch) {
  struct Case {
    const char* a;
    const char* b;
    bool match;
  };
  const Case cases[] = {
      {"s(id('X'),formal_part(l,srcpos(1,2,1)))", "s(id('x'),formal_part(l,srcpos(9,9,2)))", true},
      {"s(type_mark(expanded_name([id('Integer')])))",
       "s(type_mark(expanded_name([id('Standard'),id('INTEGER')])))", true},
      {"s(type_mark(expanded_name([id('Standard'),id('Integer')])))", "s(type_mark(id('integer')))",
       true},
      {"s(name(id('A')))", "s(selected_component(prefix(name(id('P'))),selector(id('a'))))", false},
      {"s(id('A'))", "s(selected_component(prefix(name(id('P'))),selector(id('a'))))", true},
      {"s(numeric_lit('1'))", "s(numeric_lit('1.0'))", true},
      {"s(type_mark(expanded_name([id('Integer')])))", "s(type_mark(expanded_name([id('Float')])))",
       false},
      {"s([id('A'),id('B')])", "s([id('A')])", false},
      {"s('in','')", "s('in','out')", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SpecsMatch(T(c.a), T(c.b)), c.match) << c.a << " / " << c.b;
}

std::string Elements(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s.append(s.empty() ? "" : ",").append("e").append(std::to_string(i));
  return s;
}

TEST(BankTrees, CutListsAreReadWhole) {
  KeyedTrees trees;
  // 149 elements and the ref of the rest, whose own rest is cut again.
  trees.current().Add(T("key(m,1)"), T("node([" + Elements(1, 149) + ",ref(key(m,2))],[" +
                                       Elements(1, 149) + ",other])"));
  trees.current().Add(T("key(m,2)"),
                      T(std::string("[").append(Elements(150, 298)).append(",ref(key(m,3))]")));
  trees.current().Add(T("key(m,3)"), T("[e299]"));
  // A genuine ref to a subtree in the 150th place is left alone.
  trees.current().Add(T("key(m,4)"), T("list([" + Elements(1, 149) + ",ref(key(m,5))])"));
  trees.current().Add(T("key(m,5)"), T("package_d(x)"));
  trees.SpliceContinuations();
  Term whole = *trees.Find(T("key(m,1)"));
  EXPECT_EQ(ul::ListElements(whole.Arg(1)).size(), 299u);
  EXPECT_EQ(ul::WritePlain(ul::ListElements(whole.Arg(1)).back()), "e299");
  EXPECT_EQ(ul::ListElements(whole.Arg(2)).size(), 150u);
  EXPECT_EQ(ul::WritePlain(ul::ListElements(trees.Find(T("key(m,4)"))->Arg(1)).back()),
            "ref(key(m,5))");
}

TEST(BankTrees, CutListCycleEnds) {
  KeyedTrees trees;
  trees.current().Add(T("key(m,1)"), T("node([" + Elements(1, 149) + ",ref(key(m,2))])"));
  trees.current().Add(T("key(m,2)"),
                      T(std::string("[").append(Elements(150, 298)).append(",ref(key(m,2))]")));
  trees.SpliceContinuations();
  EXPECT_EQ(ul::ListElements(trees.Find(T("key(m,1)"))->Arg(1)).size(), 299u);
}

// ---- Visible names ------------------------------------------------------------------------

class BankScope : public ::testing::Test {
 protected:
  EntRef E(int id) { return EntRef::Run(id); }
  Regions regions;
  Scope scope{regions};
  const Words& w = W();
};

TEST_F(BankScope, NewerNamesHideOlderOnesUntilTheirRegionIsLeft) {
  RegionId outer = regions.Child(kOuterRegion, 1);
  RegionId inner = regions.Child(outer, 2);
  scope.Declare(Term::Atom("Step"), E(3), outer);
  scope.Declare(Term::Atom("STEP"), E(4), inner);
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("step"))), E(4));
  scope.Leave(inner);
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("step"))), E(3));
  // Leaving a library unit's region also forgets the context-clause level.
  scope.Add({Term::Atom("TEXT_IO"), E(9), kOuterRegion, w.withed});
  scope.Leave(outer);
  EXPECT_EQ(scope.VisibleCount(), 0u);
}

TEST_F(BankScope, WithedAndUsedNamesAreNotAddedTwice) {
  scope.Add({Term::Atom("P"), E(1), kOuterRegion, w.withed});
  scope.Add({Term::Atom("P"), E(1), kOuterRegion, w.used});
  scope.Add({Term::Atom("p"), E(1), kOuterRegion, w.used});  // another name text
  scope.Declare(Term::Atom("P"), E(1), kOuterRegion);  // declared names always
  EXPECT_EQ(scope.VisibleCount(), 3u);
}

TEST_F(BankScope, SavedRegionComesBackInItsOrderOnce) {
  RegionId lib = regions.Child(kOuterRegion, 7);
  scope.Add({Term::Atom("W"), E(1), kOuterRegion, w.withed});
  scope.Declare(Term::Atom("Unit"), E(7), kOuterRegion);
  for (int i = 0; i < 120; ++i)
    scope.Declare(Term::Atom(std::string("N").append(std::to_string(i % 3))), E(100 + i), lib);
  scope.Save(w.package_d, lib);
  EXPECT_EQ(scope.VisibleCount(), 0u);
  // The body's own context clause made W visible already: it is not added again.
  scope.Add({Term::Atom("W"), E(1), kOuterRegion, w.withed});
  scope.Reenter(lib);
  EXPECT_EQ(scope.VisibleCount(), 122u);
  // The newest N0 before saving is the newest again.
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("N0"))), E(100 + 117));
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("UNIT"))), E(7));
  // A saved region is used up when re-entered.
  scope.Clear();
  scope.Reenter(lib);
  EXPECT_EQ(scope.VisibleCount(), 0u);
}

TEST_F(BankScope, StubSavesEveryVisibleName) {
  RegionId pkg = regions.Child(kOuterRegion, 1);
  RegionId stub = regions.Child(pkg, 2);
  scope.Declare(Term::Atom("Outer"), E(5), pkg);
  scope.Declare(Term::Atom("Own"), E(6), stub);
  scope.Save(w.b_stub, stub);
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("OUTER"))), E(5));  // other regions stay
  EXPECT_FALSE(scope.Lookup(UpperAtom(Term::Atom("OWN"))));
  scope.Clear();
  scope.Reenter(stub);
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("OUTER"))), E(5));
  EXPECT_EQ(scope.Lookup(UpperAtom(Term::Atom("OWN"))), E(6));
}

// ---- Predefined environment ---------------------------------------------------------------

TEST(BankPredefined, CompiledInTables) {
  EXPECT_EQ(Environment::CompiledEntityCount(), 188u);
  EXPECT_EQ(Environment::CompiledPairCount(), 170u);
  RunModel run;
  Environment env(run);
  auto text_io = env.FirstLibraryNamed(UpperAtom(Term::Atom("Text_IO")));
  ASSERT_TRUE(text_io);
  EXPECT_EQ(env.Children(text_io->ref).size(), 73u);
  auto integer_io = env.ChildrenNamed(text_io->ref, UpperAtom(Term::Atom("integer_io")));
  ASSERT_EQ(integer_io.size(), 1u);
  EXPECT_EQ(env.Children(integer_io[0]).size(), 8u);
  EXPECT_EQ(ul::WriteQuoted(env.Lookup(integer_io[0])->name_path), "['INTEGER_IO','TEXT_IO']");
  auto put_line = env.ChildrenNamed(text_io->ref, UpperAtom(Term::Atom("PUT_LINE")));
  EXPECT_EQ(put_line.size(), 3u);
  EXPECT_FALSE(env.Lookup(put_line[0])->is_function);
  EXPECT_TRUE(
      env.Lookup(env.ChildrenNamed(text_io->ref, UpperAtom(Term::Atom("COL")))[1])->is_function);
  EXPECT_EQ(env.AlwaysVisible().size(), 9u);
  // IO_EXCEPTIONS is a unit without an entity; MACHINE_CODE an entity without a unit.
  EXPECT_TRUE(env.FindUnit(Term::List({Term::Atom("io_exceptions")}), W().library_unit));
  EXPECT_FALSE(env.FirstLibraryNamed(UpperAtom(Term::Atom("IO_EXCEPTIONS"))));
  EXPECT_FALSE(env.FindUnit(Term::List({Term::Atom("MACHINE_CODE")}), W().library_unit));
  EXPECT_TRUE(env.FirstLibraryNamed(UpperAtom(Term::Atom("MACHINE_CODE"))));
  EXPECT_TRUE(env.IsExported(put_line[2]));
}

TEST(BankPredefined, ThisRunHidesThePredefinedUnits) {
  RunModel run;
  Environment env(run);
  run.AddEntity(1, W().package, Term::List({Term::Atom("Calendar")}), {});
  EXPECT_EQ(env.FirstLibraryNamed(UpperAtom(Term::Atom("CALENDAR")))->ref, EntRef::Run(1));
}

}  // namespace
}  // namespace bank
