/*
 * Checks the term store by building terms, releasing some and looking at the tags and values that
 * come back. The fixture starts the store afresh for each test, so the tests can name tables by
 * number: 7 for structures, 8 for constant texts, 9 for list cells, and 10 for the first one added
 * later. Calls that must end the run go through a helper that catches the thrown end and hands
 * back the error text for comparison. The capacity tests fill tables exactly, so that a single
 * entry lost or gained would shift a later term into another table.
 */
#include "parser/term_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/memory_host.h"

namespace td {
namespace {

class TermStoreTest : public ::testing::Test {
 protected:
  // Dropping the tables of the previous test restarts the numbering and the slots; without this
  // the literal tags and offsets expected below would depend on the order of the tests.
  void SetUp() override { InitTermStore(); }

  // The error output of a call that must end the run with status 254.
  template <typename F>
  std::string FatalOf(F f) {
    // Emptied first, so that a test may make several failing calls and compare each message on its
    // own.
    host.err.clear();
    try {
      f();
    } catch (const RunEnded& end) {
      EXPECT_EQ(end.status, kStatusFailed);
      return host.err;
    }
    ADD_FAILURE() << "the call did not end the run";
    return std::string();
  }

  // Reads the heads as integers, and stops only at a nil tail, so the list must be properly ended.
  static std::vector<int> Values(Term list) {
    std::vector<int> v;
    for (; list.tag != kTagNil; list = ListTail(list)) v.push_back(ListHead(list).value);
    return v;
  }

  // Each round appends a one-cell list; the first append, onto nil, yields that cell itself, which
  // stays the first cell from then on.
  static Term ListOf(std::initializer_list<int> values) {
    Term l = kNil;
    for (int v : values) l = AppendList(l, Cons(MakeInteger(v), kNil));
    return l;
  }

  MemoryHost host;
};

TEST_F(TermStoreTest, StructureTakesUpToFiveArguments) {
  Term i = MakeInteger(1);
  Term five = Structure(Functor::id, {i, i, i, i, MakeInteger(5)});
  EXPECT_EQ(ExtractArgument(five, 5, false).value, 5);
  // The count is checked before a slot is taken, so the failed call uses up no entry.
  EXPECT_EQ(FatalOf([&] {
              Structure(Functor::id, {i, i, i, i, i, i});
            }),
            "Structure: NumArgs too large\n");
}

TEST_F(TermStoreTest, GetFunctorOfEveryOtherTermIsMinusOne) {
  EXPECT_EQ(GetFunctor(Structure(Functor::key, {kEmpty})), static_cast<int>(Functor::key));
  for (Term t : {MakeInteger(3), MakeConstant("X"), kNil, Cons(kEmpty, kNil), kEmpty, kNull})
    EXPECT_EQ(GetFunctor(t), -1) << t.tag;
}

// Equal constants compare equal because interning gives both the same offset in the buffer,
// whereas two structures with the same content occupy two slots.
TEST_F(TermStoreTest, TermEqualIsIdentityOfTheStoredEntry) {
  EXPECT_TRUE(TermEqual(MakeConstant("Same"), MakeConstant("Same")));
  EXPECT_FALSE(TermEqual(MakeConstant("Same"), MakeConstant("same")));
  EXPECT_FALSE(TermEqual(Structure(Functor::id, {kEmpty}), Structure(Functor::id, {kEmpty})));
  Term s = Structure(Functor::id, {kEmpty});
  EXPECT_TRUE(TermEqual(s, s));
  EXPECT_TRUE(TermEqual(kEmpty, kEmpty));
}

TEST_F(TermStoreTest, AppendListJoinsInPlace) {
  Term l = ListOf({1, 2});
  EXPECT_TRUE(TermEqual(AppendList(kNil, l), l));
  EXPECT_TRUE(TermEqual(AppendList(l, kNil), l));
  EXPECT_TRUE(TermEqual(AppendList(l, ListOf({3, 4})), l));
  EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(FatalOf([&] { AppendList(l, MakeInteger(1)); }), "Illegal list term\n");
  EXPECT_EQ(FatalOf([&] { AppendList(MakeConstant("x"), l); }), "Illegal list term\n");
}

// Cons copies the end of its tail into the new first cell, so here the end is carried through two
// cells put in front, with appends in between. A wrong end would drop or misplace elements.
TEST_F(TermStoreTest, AppendListAfterConsInFrontStillFindsTheEnd) {
  Term inner = ListOf({2});
  Term l = Cons(MakeInteger(1), inner);  // the inner list is now the tail of l
  l = AppendList(l, ListOf({3}));
  l = AppendList(l, ListOf({4, 5}));
  l = Cons(MakeInteger(0), l);
  l = AppendList(l, ListOf({6}));
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// At 1850 cells a table, the list spans 163 tables, so the links and the remembered last cell must
// also work across tables.
TEST_F(TermStoreTest, LongListsAreBuiltInLinearTime) {
  // Quadratic appends would take minutes here.
  constexpr int kLength = 300000;
  Term l = kNil;
  for (int i = 0; i < kLength; ++i) l = AppendList(l, Cons(MakeInteger(i), kNil));
  std::vector<int> v = Values(l);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(kLength));
  EXPECT_EQ(v.front(), 0);
  EXPECT_EQ(v.back(), kLength - 1);
  FreeTerm(l);
}

TEST_F(TermStoreTest, ExtractHeadWithReleaseFreesTheOnlyCell) {
  Term one = Cons(MakeInteger(7), kNil);
  EXPECT_EQ(ExtractHead(one, true).value, 7);
  // The search begins after its start, so passing the entry before makes this cell the first one
  // looked at.
  EXPECT_EQ(SrchListTbl(one.tag, one.value - 1), one.value);  // the cell is free again

  Term two = ListOf({1, 2});
  EXPECT_EQ(ExtractHead(two, false).value, 1);
  EXPECT_EQ(FatalOf([&] { ExtractHead(two, true); }),
            "ExtractHead(): Discarding a list with remaining elements\n");
  EXPECT_EQ(FatalOf([&] { ExtractHead(kNil, false); }), "ExtractHead(): Term not a list\n");
  EXPECT_EQ(FatalOf([&] { ExtractHead(MakeInteger(1), false); }),
            "ExtractHead(): Term not a list\n");
  // The tag names a list table but the slot is out of range, which gets a message different from
  // that for a term that is no list.
  EXPECT_EQ(FatalOf([&] {
              ExtractHead(Term{two.tag, -1}, false);
            }),
            "ExtractHead(): Term has illegal index\n");
}

TEST_F(TermStoreTest, ExtractArgumentChecksItsTermAndNumber) {
  Term s = Structure(Functor::key, {MakeInteger(1)});
  EXPECT_EQ(FatalOf([&] { ExtractArgument(MakeInteger(1), 1, false); }),
            "ExtractArgument(): term not a structure\n");
  EXPECT_EQ(FatalOf([&] { ExtractArgument(s, 6, false); }),
            "ExtractArgument(): ArgNum too large\n");
  host.out.clear();
  // Structure fills the places after its last argument with null, so place 2 exists but holds
  // nothing.
  EXPECT_EQ(FatalOf([&] { ExtractArgument(s, 2, false); }),
            "ExtractArg: argument requested is null\n");
  EXPECT_NE(host.out.find("Functor: key ArgNum: 2\n"), std::string::npos);

  EXPECT_EQ(ExtractArgument(s, 1, true).value, 1);
  // The stale term still names a slot of a structure table, so the result is the free mark 0 and
  // not -1.
  EXPECT_EQ(GetFunctor(s), 0);  // the slot is free
}

TEST_F(TermStoreTest, FullTablesAreJoinedByNewOnesAndUsedAgainOnceFreed) {
  std::vector<Term> first;
  for (int i = 0; i < kStructureSlots; ++i) first.push_back(Structure(Functor::id, {kEmpty}));
  for (int i = 0; i < kStructureSlots; ++i) {
    ASSERT_EQ(first[static_cast<std::size_t>(i)].tag, 7);
    ASSERT_EQ(first[static_cast<std::size_t>(i)].value, i);
  }
  Term next = Structure(Functor::id, {kEmpty});
  EXPECT_EQ(next.tag, 10);  // 8 and 9 are the first constant buffer and list table
  EXPECT_EQ(next.value, 0);

  // Releasing table 7 does not move the search back there: it stays in table 10, where only slot 0
  // is taken, until slots 1 to 699 are used too.
  for (Term t : first) FreeTerm(t);
  Term after = Structure(Functor::id, {kEmpty});
  EXPECT_EQ(after.tag, 10);  // the current table goes on after its last slot
  EXPECT_EQ(after.value, 1);
  for (int i = 2; i < kStructureSlots; ++i) Structure(Functor::id, {kEmpty});
  Term wrapped = Structure(Functor::id, {kEmpty});
  EXPECT_EQ(wrapped.tag, 7);  // table 10 is full: back to the freed first table
  EXPECT_EQ(wrapped.value, 0);
}

// Nothing is released, so 300 tables fill up: number 7, then 10 to 308. A table number cut to
// eight bits would fail here.
TEST_F(TermStoreTest, TheTableOfTablesGrowsPastTwoHundredFiftyFive) {
  Term last{};
  for (int i = 0; i < 300 * kStructureSlots; ++i) last = Structure(Functor::id, {MakeInteger(i)});
  EXPECT_GT(last.tag, 255);
  EXPECT_EQ(ExtractArgument(last, 1, false).value, 300 * kStructureSlots - 1);
  EXPECT_EQ(NextKnobOfType(last.tag), 7);  // the highest table wraps to the lowest of its type
  EXPECT_EQ(NextKnobOfType(7), 10);
  EXPECT_EQ(NextKnobOfType(8), 8);  // the only constant buffer
}

TEST_F(TermStoreTest, FreeTermReleasesEveryStructureAndCell) {
  Term tree =
      Structure(Functor::id, {ListOf({1, 2, 3}), Structure(Functor::key, {MakeConstant("x")}),
                              Cons(Structure(Functor::ref, {kEmpty}), kNil)});
  FreeTerm(tree);
  // The tree held three slots and four cells. Taking exactly one table's capacity of each stays in
  // tables 7 and 9 only if all of them came back.
  for (int i = 0; i < kStructureSlots; ++i) ASSERT_EQ(Structure(Functor::id, {kEmpty}).tag, 7);
  for (int i = 0; i < kListCells; ++i) ASSERT_EQ(Cons(kEmpty, kNil).tag, 9);
}

TEST_F(TermStoreTest, ConstantsAreInternedPerBuffer) {
  std::string big(10000, 'a');
  Term a = MakeConstant(big + "1");
  Term b = MakeConstant(big + "2");
  EXPECT_EQ(a.tag, 8);
  EXPECT_EQ(b.tag, 8);
  // The first text takes 10001 characters and its end byte. The second ends at 20004, and a third
  // would need 30006 of the 30000 bytes.
  EXPECT_EQ(b.value, 10002);
  Term c = MakeConstant(big + "3");  // does not fit: a new buffer
  EXPECT_EQ(c.tag, 10);
  EXPECT_EQ(c.value, 0);
  Term again = MakeConstant(big + "1");  // stored again: only the current buffer is searched
  EXPECT_EQ(again.tag, 10);
  EXPECT_EQ(ConstantText(again), big + "1");

  ResetConstantPool();
  int tables = KnobCount();
  EXPECT_EQ(MakeConstant("x").tag, 8);
  // The second request finds the text just stored, so the offset is still 0.
  EXPECT_EQ(MakeConstant("x").value, 0);
  MakeConstant(big);
  MakeConstant(big + "y");
  EXPECT_EQ(MakeConstant(big + "z").tag, 10);  // the next buffer is reused, not a new one
  EXPECT_EQ(KnobCount(), tables);
}

TEST_F(TermStoreTest, ConstantsLongerThanABufferAreKeptWhole) {
  std::string huge(100000, 'q');
  huge[50000] = '\'';
  Term t = MakeConstant(huge);
  EXPECT_EQ(ConstantText(t), huge);
  EXPECT_EQ(ConstantText(MakeConstant("after")), "after");
  // Read again after another text was stored, since the view of a long text must outlast later
  // additions.
  EXPECT_EQ(ConstantText(t), huge);
  EXPECT_EQ(ConstantText(MakeConstant("")), "");
}

TEST_F(TermStoreTest, ResetFreesEverythingAndRestartsTheConstantPool) {
  for (int i = 0; i < 3 * kStructureSlots; ++i) Structure(Functor::id, {kEmpty});
  for (int i = 0; i < kListCells; ++i) Cons(kEmpty, kNil);
  // With its end byte this takes 29991 bytes, so the next text, 12 bytes long, needs a second
  // buffer.
  MakeConstant(std::string(29990, 'c'));
  MakeConstant("next buffer");
  int tables = KnobCount();
  ResetTermStore();
  for (int i = 0; i < 3 * kStructureSlots; ++i) Structure(Functor::id, {kEmpty});
  for (int i = 0; i < kListCells; ++i) Cons(kEmpty, kNil);
  // The same load fits into the tables already there, so the reset has freed them without dropping
  // or adding any.
  EXPECT_EQ(KnobCount(), tables);
  Term c = MakeConstant("first");
  EXPECT_EQ(c.tag, 8);
  EXPECT_EQ(c.value, 0);
}

TEST_F(TermStoreTest, SearchesRefuseTablesOfAnotherType) {
  // Table 8 holds constants, 3 lies below the first table number, 7 holds structures and 4000 was
  // never allocated.
  EXPECT_EQ(FatalOf([] { SrchStrcTbl(8, 0); }), "SrchStrcTbl: Invalid Knob\n");
  EXPECT_EQ(FatalOf([] { SrchStrcTbl(3, 0); }), "SrchStrcTbl: Invalid Knob\n");
  EXPECT_EQ(FatalOf([] { SrchListTbl(7, 0); }), "SrchListTbl: Invalid Knob\n");
  EXPECT_EQ(FatalOf([] { SrchListTbl(4000, 0); }), "SrchListTbl: Invalid Knob\n");
}

}  // namespace
}  // namespace td
