// The fact store: store order under every operation, queries while the store changes, the
// first-argument index, counters, recorded terms.
#include <gtest/gtest.h>

#include <climits>
#include "unitlib/fact_store.h"

#include "unitlib/host_memory.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"

namespace ul {
namespace {

Term T(std::string_view text) { return ParseTerm(text); }

// Every solution of a query, each as the quoted text of the pattern.
std::vector<std::string> Solutions(FactStore& s, std::string_view pattern) {
  Term p = T(pattern);
  std::vector<std::string> out;
  Query q(s, p);
  while (q.Next()) out.push_back(WriteQuoted(p));
  return out;
}

using V = std::vector<std::string>;

TEST(FactStoreTest, QueryInStoreOrderAndAddAtFront) {
  FactStore s;
  s.AddBack(T("p(1)"));
  s.AddBack(T("p(2)"));
  EXPECT_EQ(Solutions(s, "p(X)"), (V{"p(1)", "p(2)"}));
  s.AddFront(T("p(0)"));
  EXPECT_EQ(Solutions(s, "p(X)"), (V{"p(0)", "p(1)", "p(2)"}));
  EXPECT_EQ(Solutions(s, "p(2)"), (V{"p(2)"}));
  EXPECT_EQ(Solutions(s, "q(X)"), V{});
  EXPECT_EQ(s.Count("p", 1), 3u);
}

TEST(FactStoreTest, IndexedQueriesKeepStoreOrderWithUnboundFirstArguments) {
  FactStore s;
  for (const char* f : {"k(a,1)", "k(_,2)", "k(b,3)", "k(a,4)", "k(f(x),5)", "k(f(y),6)",
                        "k(g(x),7)", "k(\"a\",8)", "k(1,9)", "k(1.0,10)", "k(Z,11)"}) {
    s.AddBack(T(f));
  }
  s.AddFront(T("k(a,0)"));
  EXPECT_EQ(Solutions(s, "k(a,N)"), (V{"k(a,0)", "k(a,1)", "k(a,2)", "k(a,4)", "k(a,11)"}));
  EXPECT_EQ(Solutions(s, "k(f(Q),N)"),
            (V{"k(f(_0001),2)", "k(f(x),5)", "k(f(y),6)", "k(f(_0001),11)"}));
  EXPECT_EQ(Solutions(s, "k(1,N)"), (V{"k(1,2)", "k(1,9)", "k(1,11)"}));
  EXPECT_EQ(Solutions(s, "k(1.0,N)"), (V{"k(1.0,2)", "k(1.0,10)", "k(1.0,11)"}));
  EXPECT_EQ(Solutions(s, "k(X,3)"), (V{"k(b,3)"}));
  EXPECT_EQ(Solutions(s, "k([a],N)"), (V{"k([a],2)", "k([a],11)"}));
}

TEST(FactStoreTest, StoredFactsAreCopiesAndQueriesDoNotChangeThem) {
  FactStore s;
  Term x = Term::NewVar();
  s.AddBack(Term::Struct("e", {I(1), x}));
  ASSERT_TRUE(Unify(x, A("bound_later")));
  EXPECT_EQ(Solutions(s, "e(1,V)"), (V{"e(1,_0001)"}));
  // Binding the variables of a solution leaves the stored fact alone.
  Term attrs = Term::NewVar();
  ASSERT_TRUE(s.First(Term::Struct("e", {I(1), attrs})));
  ASSERT_TRUE(Unify(attrs, A("z")));
  EXPECT_EQ(Solutions(s, "e(1,V)"), (V{"e(1,_0001)"}));
  // Undoing the caller's bindings later leaves a stored fact as it was added.
  Term y = Term::NewVar();
  {
    Choice c;
    ASSERT_TRUE(Unify(y, A("yes")));
    s.AddBack(Term::Struct("g", {y}));
    c.Undo();
  }
  EXPECT_EQ(Solutions(s, "g(V)"), (V{"g(yes)"}));
}

TEST(FactStoreTest, FreshFactsAreStoredAsTheyAreAndQueriedLikeCopies) {
  FactStore s;
  Term open = T("e(1,[a|T])");
  Term ground = T("g(1,[a,b])");
  Ref r1 = s.AddBackFresh(open);
  Ref r2 = s.AddBackFresh(ground);
  s.AddBack(T("e(2,[b])"));
  EXPECT_TRUE(s.StoredTermOf(r1).SameWord(open));
  EXPECT_TRUE(s.StoredTermOf(r2).SameWord(ground));
  EXPECT_TRUE(s.TermOf(r2).SameWord(ground));  // a ground fact needs no copy when read
  EXPECT_FALSE(s.TermOf(r1).SameWord(open));  // a fact with variables gives a fresh copy
  // Binding a solution's variables leaves the stored fact open.
  Term tail = Term::NewVar();
  ASSERT_TRUE(s.First(Term::Struct("e", {I(1), Term::List({A("a")}, tail)})));
  ASSERT_TRUE(Unify(tail, Term::Nil()));
  EXPECT_EQ(Solutions(s, "e(N,L)"), (V{"e(1,[a|_0001])", "e(2,[b])"}));
  EXPECT_EQ(Solutions(s, "g(1,L)"), (V{"g(1,[a,b])"}));
}

TEST(FactStoreTest, QueryFollowsTheStoreAsItChanges) {
  FactStore s;
  for (int i = 1; i <= 4; ++i) s.AddBack(Term::Struct("p", {I(i)}));
  Term x = Term::NewVar();
  Query q(s, Term::Struct("p", {x}));
  std::vector<int> seen;
  while (q.Next()) {
    int v = x.Deref().AsInt();
    seen.push_back(v);
    if (v == 1) {
      s.RemoveFirst(T("p(3)"));  // removed before the query reaches it: skipped
      q.RemoveCurrent();  // the fact the query stands on: no disturbance
      s.AddBack(T("p(5)"));  // added at the back before the end: met
      s.AddFront(T("p(0)"));  // behind the query: not met
    }
    if (v == 5) s.AddBack(T("p(6)"));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5, 6}));
  std::vector<std::string> now = Solutions(s, "p(X)");
  EXPECT_EQ(now, (V{"p(0)", "p(2)", "p(4)", "p(5)", "p(6)"}));
}

TEST(FactStoreTest, IndexedQueryFollowsTheStoreAsItChanges) {
  FactStore s;
  s.AddBack(T("r(a,1)"));
  s.AddBack(T("r(_,2)"));
  s.AddBack(T("r(a,3)"));
  Term n = Term::NewVar();
  Query q(s, Term::Struct("r", {A("a"), n}));
  std::vector<int> seen;
  while (q.Next()) {
    seen.push_back(n.Deref().AsInt());
    if (seen.size() == 1) {
      s.RemoveAll(T("r(_,2)"));
      s.AddBack(T("r(_,4)"));
      s.AddBack(T("r(b,5)"));
      s.AddBack(T("r(a,6)"));
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 6}));
}

TEST(FactStoreTest, RetryUndoesTheCallersBindingsOfTheLastSolution) {
  FactStore s;
  s.AddBack(T("p(1)"));
  s.AddBack(T("p(2)"));
  Term x = Term::NewVar(), y = Term::NewVar(), before = Term::NewVar();
  Query q(s, Term::Struct("p", {x}));
  ASSERT_TRUE(Unify(before, A("kept")));  // made before the first solution
  std::vector<std::string> pairs;
  while (q.Next()) {
    ASSERT_TRUE(y.IsVar());
    ASSERT_TRUE(Unify(y, x));
    pairs.push_back(WriteQuoted(Term::Struct("s", {x, y, before})));
  }
  EXPECT_EQ(pairs, (V{"s(1,1,kept)", "s(2,2,kept)"}));
}

TEST(FactStoreTest, QueryStartedBeforeThePredicateHasFacts) {
  FactStore s;
  Term x = Term::NewVar();
  Query q(s, Term::Struct("late", {x}));
  s.AddBack(T("late(1)"));
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(x.Deref().AsInt(), 1);
  EXPECT_FALSE(q.Next());
}

TEST(FactStoreTest, RemoveFirstRemoveAllAndCollectAll) {
  FactStore s;
  EXPECT_EQ(s.RemoveAll(T("p(_)")), 0u);
  EXPECT_FALSE(s.RemoveFirst(T("p(_)")));
  for (const char* f : {"p(a,1)", "p(b,2)", "p(a,3)", "p(c,4)"}) s.AddBack(T(f));
  Term pat = T("p(a,N)");
  ASSERT_TRUE(s.RemoveFirst(pat));
  EXPECT_EQ(WriteQuoted(pat), "p(a,1)");
  Term all = s.CollectAll(T("x"), T("p(_,_)"));
  EXPECT_EQ(WriteQuoted(all), "[x,x,x]");
  Term n = Term::NewVar();
  Term nums = s.CollectAll(n, Term::Struct("p", {Term::NewVar(), n}));
  EXPECT_EQ(WriteQuoted(nums), "[2,3,4]");
  EXPECT_TRUE(n.IsVar());  // the goal's bindings are not kept
  EXPECT_EQ(WriteQuoted(s.CollectAll(n, T("none(1)"))), "[]");
  Term k = Term::NewVar();
  EXPECT_EQ(s.RemoveAll(Term::Struct("p", {k, I(3)})), 1u);
  EXPECT_TRUE(k.IsVar());
  EXPECT_EQ(Solutions(s, "p(K,N)"), (V{"p(b,2)", "p(c,4)"}));
}

TEST(FactStoreTest, RemovingManyFactsStaysLinear) {
  FactStore s;
  const int n = 200000;
  for (int i = 0; i < n; ++i) s.AddBack(Term::Struct("big", {I(i % 1000), I(i)}));
  // Removing the first fact again and again, then querying, must not rescan removed facts.
  for (int i = 0; i < n / 2; ++i)
    ASSERT_TRUE(s.RemoveFirst(Term::Struct("big", {Term::NewVar(), Term::NewVar()})));
  Term v = Term::NewVar();
  ASSERT_TRUE(s.First(Term::Struct("big", {Term::NewVar(), v})));
  EXPECT_EQ(v.Deref().AsInt(), n / 2);
  EXPECT_EQ(s.Count("big", 2), static_cast<std::size_t>(n / 2));
  int hits = 0;
  for (int i = 0; i < 1000; ++i) {
    Query q(s, Term::Struct("big", {I(i), Term::NewVar()}));
    while (q.Next()) ++hits;
  }
  EXPECT_EQ(hits, n / 2);
}

TEST(FactStoreTest, ForEachVisitsStoredFactsInOrderAndToleratesRemoval) {
  FactStore s;
  for (int i = 0; i < 5; ++i) s.AddBack(Term::Struct("v", {I(i)}));
  std::vector<int> seen;
  s.ForEach(Intern("v"), 1, [&](Term f) {
    seen.push_back(f.Arg(1).AsInt());
    if (f.Arg(1).AsInt() == 1) {
      s.RemoveFirst(T("v(1)"));
      s.RemoveFirst(T("v(2)"));
    }
    return f.Arg(1).AsInt() < 3;
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
}

TEST(FactStoreTest, Counters) {
  FactStore s;
  std::int32_t v = -1;
  EXPECT_TRUE(s.ReadCounter(1, v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(s.SetCounter(1, 5));
  EXPECT_TRUE(s.ReadThenIncrement(1, v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(s.ReadCounter(1, v));
  EXPECT_EQ(v, 6);
  EXPECT_TRUE(s.SetCounter(31, 1));
  EXPECT_FALSE(s.SetCounter(32, 1));
  EXPECT_FALSE(s.ReadCounter(32, v));
  EXPECT_FALSE(s.ReadThenIncrement(32, v));
  EXPECT_FALSE(s.ReadCounter(-1, v));
  // Counters never wrap.
  EXPECT_TRUE(s.SetCounter(2, INT32_MAX));
  EXPECT_THROW(s.ReadThenIncrement(2, v), ProgramExit);
}

TEST(FactStoreTest, RecordedTerms) {
  FactStore s;
  Term key = A("dnode");
  Ref r1 = s.RecordFront(key, T("dnode(1,L,A)"));
  Ref r2 = s.RecordFront(key, T("dnode(2,L,A)"));
  s.RecordFront(A("other"), T("x"));
  EXPECT_EQ(s.RecordedRefs(key), (std::vector<Ref>{r2, r1}));
  // The name of a structure serves as key too.
  EXPECT_EQ(s.RecordedRefs(T("dnode(_,_,_)")).size(), 2u);
  // Binding a term's variables leaves the record alone until it is replaced.
  Term t = s.TermOf(r1);
  Term attrs = t.Arg(3);
  ASSERT_TRUE(Unify(attrs, T("[exported|_]")));
  EXPECT_TRUE(s.TermOf(r1).Arg(3).IsVar());
  ASSERT_TRUE(s.Replace(r1, t));
  EXPECT_EQ(WriteQuoted(s.TermOf(r1)), "dnode(1,_0001,[exported|_0002])");
  std::vector<Ref> found;
  EXPECT_FALSE(s.Recorded(key, T("dnode(_,_,[exported|_])"), [&](Ref r) {
    found.push_back(r);
    return false;  // ask for the next solution
  }));
  EXPECT_EQ(found, (std::vector<Ref>{r2, r1}));  // r2's open list unifies too
  Term id = Term::NewVar();
  EXPECT_TRUE(s.Recorded(key, Term::Struct("dnode", {id, Term::NewVar(), T("[exported,x|_]")}),
                         [&](Ref r) { return r == r2; }));
  EXPECT_EQ(id.Deref().AsInt(), 2);  // the kept solution's bindings stay
  EXPECT_EQ(s.Count("dnode", 3), 0u);  // recorded terms are not facts
  s.EraseAll(key);
  EXPECT_TRUE(s.RecordedRefs(key).empty());
  EXPECT_FALSE(s.TermOf(r1).IsValid());
  EXPECT_EQ(s.RecordedRefs(A("other")).size(), 1u);
  // Facts have references too, and a reference can stand inside a term.
  Ref f = s.AddBack(T("fact(1)"));
  Term held = Term::Struct("sub", {RefTerm(f)});
  EXPECT_EQ(RefOf(ParseTerm(WriteQuoted(held)).Arg(1)), f);
  EXPECT_EQ(RefOf(A("x")), 0u);
  EXPECT_EQ(WriteQuoted(s.TermOf(f)), "fact(1)");
  // A fact is not replaced in place: its predicate and index come from its term.
  EXPECT_FALSE(s.Replace(f, T("other(2)")));
  EXPECT_EQ(WriteQuoted(s.TermOf(f)), "fact(1)");
  EXPECT_TRUE(s.Erase(f));
  EXPECT_FALSE(s.Erase(f));
  EXPECT_EQ(s.Count("fact", 1), 0u);
}

TEST(FactStoreTest, AtomFactsAndRules) {
  FactStore s;
  s.AddBack(A("flag"));
  s.AddBack(T("(h(X) :- b(X))"));
  EXPECT_TRUE(s.First(A("flag")));
  EXPECT_FALSE(s.First(A("other")));
  EXPECT_EQ(Solutions(s, "(H :- B)"), (V{"h(_0001) :- b(_0001)"}));
  // Numbers, strings and variables are no facts.
  EXPECT_THROW(s.AddBack(I(3)), ProgramExit);
  EXPECT_FALSE(s.First(Term::NewVar()));
  EXPECT_FALSE(s.First(Term::String("flag")));
}

}  // namespace
}  // namespace ul
