// Unification, the standard order, copying and the binding trail.
#include <gtest/gtest.h>

#include "unitlib/host_memory.h"
#include "unitlib/term.h"
#include "unitlib/term_text.h"

namespace ul {
namespace {

Term T(std::string_view text) { return ParseTerm(text); }

// Releasing to a mark gives back what was made after it (more than a chunk of the heap and a
// block of symbol text, so that both are freed) and keeps everything made before it.
TEST(TermTest, ReleasingToAMarkKeepsOlderTermsAndSymbols) {
  Term old = T("old_term(first, [1, 2.5, 'it''s'], X)");
  const std::string old_text = WriteQuoted(old);
  const AtomId old_id = Intern("old_term");
  TermSpaceMark mark;
  const std::uint64_t used = TermHeapUsage().used_bytes;
  const AtomId first_new = Intern("made after the mark");
  for (int i = 0; i < 3; ++i) {
    for (int n = 0; n < 20000; ++n) Intern("symbol " + std::to_string(n) + std::string(40, 'x'));
    std::vector<Term> many(300000, Term::Int(i));
    Term::List(many);
    mark.Release();
    EXPECT_EQ(TermHeapUsage().used_bytes, used);
    EXPECT_EQ(Intern("old_term"), old_id);
    EXPECT_EQ(WriteQuoted(old), old_text);
    EXPECT_EQ(Intern("made after the mark"), first_new) << "the first id after the mark again";
  }
}

// An id given back comes again for another text: what the writer worked out for the old text
// (that it needs no quotes) must not stick to the new one.
TEST(TermTest, ASymbolIdReleasedAndReusedIsWrittenByItsNewText) {
  TermSpaceMark mark;
  const Term bare = Term::Atom("plain_after_mark");
  EXPECT_EQ(WriteQuoted(bare), "plain_after_mark");
  mark.Release();
  const Term quoted = Term::Atom("needs quotes");
  ASSERT_EQ(quoted.Symbol(), bare.Symbol());
  EXPECT_EQ(WriteQuoted(quoted), "'needs quotes'");
}

TEST(TermTest, UnifyBindsAndFailureLeavesNothingBound) {
  Term x = Term::NewVar(), y = Term::NewVar();
  Term a = Term::Struct("f", {x, A("b"), y});
  EXPECT_FALSE(Unify(a, Term::Struct("f", {A("a"), A("c"), A("d")})));
  EXPECT_TRUE(x.IsVar());
  EXPECT_TRUE(y.IsVar());
  EXPECT_TRUE(Unify(a, Term::Struct("f", {A("a"), A("b"), x})));
  EXPECT_EQ(x.Deref().Text(), "a");
  EXPECT_EQ(y.Deref().Text(), "a");
  // Kinds are kept apart: an atom is not the string of its text, 1 is not 1.0.
  EXPECT_FALSE(Unify(A("a"), Term::String("a")));
  EXPECT_FALSE(Unify(I(1), Term::Float(1.0)));
  EXPECT_TRUE(Unify(Term::Float(0.5), Term::Float(0.5)));
  EXPECT_TRUE(Unifiable(T("[a|X]"), T("[Y,b]")));
  EXPECT_FALSE(Unifiable(T("f(X,X)"), T("f(a,b)")));
}

TEST(TermTest, ChoiceUndoesEveryBindingSinceIt) {
  Term x = Term::NewVar(), y = Term::NewVar();
  {
    Choice c;
    ASSERT_TRUE(Unify(x, A("a")));
    {
      Choice inner;
      ASSERT_TRUE(Unify(y, A("b")));
      inner.Undo();
      EXPECT_TRUE(y.IsVar());
    }
    EXPECT_FALSE(x.IsVar());
    c.Undo();
    EXPECT_TRUE(x.IsVar());
  }
  // Without a Choice bindings stay.
  ASSERT_TRUE(Unify(x, A("c")));
  EXPECT_EQ(x.Deref().Text(), "c");
}

TEST(TermTest, StandardOrder) {
  Term older = Term::NewVar();
  Term younger = Term::NewVar();
  std::vector<Term> sorted = {older,       younger,     I(3),         Term::Float(3.5),
                              I(10),       A("ab"),     A("abc"),     Term::String("abd"),
                              A("b"),      A("f"),      T("f(x)"),    T("[a]"),
                              T("a(x,y)"), T("g(a,b)"), T("a(x,y,z)")};
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    EXPECT_LT(Compare(sorted[i], sorted[i + 1]), 0) << i;
    EXPECT_GT(Compare(sorted[i + 1], sorted[i]), 0) << i;
  }
  EXPECT_EQ(Compare(I(2), Term::Float(2.0)), 0);  // numbers together, by value
  EXPECT_TRUE(Identical(A("x"), Term::String("x")));
  EXPECT_TRUE(Identical(T("f(a,[b])"), T("f(a,[b])")));
  EXPECT_FALSE(Identical(T("f(a,[b])"), T("f(a,[c])")));
  EXPECT_LT(Compare(A("Z"), A("a")), 0);  // character codes
  EXPECT_LT(Compare(A("z"), A("\xE9")), 0);  // codes from 128 up come last
}

TEST(TermTest, SortKeepsDuplicatesAndIsStable) {
  std::vector<Term> v = {A("b"), A("a"), A("b")};
  SortKeepDuplicates(v);
  EXPECT_EQ(WriteQuoted(Term::List(v)), "[a,b,b]");
  // 2 and 2.0 are equal in the order: they keep their places.
  std::vector<Term> w = {T("f(x)"), Term::Float(2.0), A("abc"), I(10), I(2), I(3)};
  SortKeepDuplicates(w);
  EXPECT_EQ(WriteQuoted(Term::List(w)), "[2.0,2,3,10,abc,f(x)]");
}

TEST(TermTest, CopyKeepsSharingOfManyVariables) {
  // More distinct variables than a short search holds, each met twice, in two copies in a row.
  constexpr int kVars = 40;
  std::vector<Term> vars, args;
  for (int i = 0; i < kVars; ++i) vars.push_back(Term::NewVar());
  for (int round = 0; round < 2; ++round) args.insert(args.end(), vars.begin(), vars.end());
  Term t = Term::Struct(Intern("f"), args);
  for (int copy = 0; copy < 2; ++copy) {
    Term c = Copy(t);
    for (int i = 0; i < kVars; ++i) {
      Term a = c.Arg(static_cast<std::uint32_t>(i + 1));
      EXPECT_TRUE(a.IsVar());
      EXPECT_FALSE(a.SameWord(vars[static_cast<std::size_t>(i)]));
      EXPECT_TRUE(a.SameWord(c.Arg(static_cast<std::uint32_t>(i + 1 + kVars))));
      if (i > 0) { EXPECT_FALSE(a.SameWord(c.Arg(static_cast<std::uint32_t>(i)))); }
    }
  }
  bool ground = true;
  Copy(Term::Struct("g", {Term::NewVar()}), &ground);
  EXPECT_FALSE(ground);
  Copy(T("g(a)"), &ground);
  EXPECT_TRUE(ground);
}

TEST(TermTest, CopyRenamesVariablesAndKeepsSharing) {
  Term t = T("f(X, g(X, Y), [a|T])");
  Term c = Copy(t);
  EXPECT_EQ(WriteQuoted(c), WriteQuoted(t));
  Term cx = c.Arg(1), cy = c.Arg(2).Arg(2);
  EXPECT_TRUE(cx.IsVar());
  EXPECT_FALSE(cx.SameWord(t.Arg(1)));
  EXPECT_TRUE(cx.SameWord(c.Arg(2).Arg(1)));
  ASSERT_TRUE(Unify(cy, A("z")));
  EXPECT_TRUE(t.Arg(2).Arg(2).IsVar());
  // A ground term is shared, not copied.
  Term g = T("h(a, [1,2,3])");
  EXPECT_TRUE(Copy(g).SameWord(g));
  // Bound variables are replaced by their values.
  Term v = Term::NewVar();
  Term s = Term::Struct("k", {v});
  ASSERT_TRUE(Unify(v, A("q")));
  EXPECT_TRUE(IsGround(s));
  Term cs = Copy(s);
  EXPECT_TRUE(cs.Arg(1).IsAtom());
  EXPECT_FALSE(cs.Arg(1).SameWord(v) && v.IsVar());
}

TEST(TermTest, DeepTermsWithoutRecursion) {
  const int n = 300000;
  Term deep = A("x"), deep2 = A("x");
  for (int i = 0; i < n; ++i) {
    deep = Term::Struct("s", {deep});
    deep2 = Term::Struct("s", {deep2});
  }
  EXPECT_TRUE(Unify(deep, deep2));
  EXPECT_EQ(Compare(deep, deep2), 0);
  EXPECT_TRUE(IsGround(deep));
  std::vector<Term> elems(n, A("e"));
  Term open = Term::List(elems, Term::NewVar());
  Term c = Copy(open);
  Term tail;
  EXPECT_EQ(ListElements(c, &tail).size(), static_cast<std::size_t>(n));
  EXPECT_TRUE(tail.IsVar());
  EXPECT_FALSE(IsProperList(c));
}

TEST(TermTest, AccessorsAndListCells) {
  Term t = T("f(a, 1, \"x\")");
  EXPECT_TRUE(t.Is("f", 3));
  EXPECT_EQ(t.Arg(2).AsInt(), 1);
  EXPECT_FALSE(t.Arg(4).IsValid());
  // "No term" is no variable, unifies with nothing and is written as nothing.
  EXPECT_FALSE(Term().IsVar());
  EXPECT_FALSE(Unify(Term(), Term::NewVar()));
  EXPECT_EQ(WriteQuoted(Term()), "");
  EXPECT_FALSE(Copy(Term()).IsValid());
  Term l = T("[a,b]");
  EXPECT_EQ(l.Functor(), atoms::kDot);
  EXPECT_EQ(l.Arity(), 2u);
  EXPECT_TRUE(Term::Struct(".", {A("a"), Term::Nil()}).IsList());
  EXPECT_TRUE(Term::Nil().IsAtom());
  EXPECT_TRUE(A("f").Is("f", 0));
  EXPECT_EQ(Intern("zz_new"), Intern("zz_new"));
  EXPECT_EQ(SymbolText(atoms::kEmpty), "");
  EXPECT_EQ(WriteQuoted(StructToList(T("f(a,[b])"))), "[f,a,[b]]");
  EXPECT_EQ(WriteQuoted(StructToList(I(3))), "[3]");
  EXPECT_EQ(WriteQuoted(ListToStruct(T("[g,1,X]"))), "g(1,_0001)");
  EXPECT_EQ(WriteQuoted(ListToStruct(T("['.',a,[]]"))), "[a]");
  EXPECT_FALSE(ListToStruct(T("[1,2]")).IsValid());
}

}  // namespace
}  // namespace ul
