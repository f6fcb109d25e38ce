// The term store: structures, list cells and constant texts of the parse trees, kept in
// tables that are reused as the writer consumes the trees.
//
// Every table has a number from 7 up, which is the tag of the terms that live in it; a term's
// value is its slot, cell or text offset there. Tables are allocated on demand and stay for the
// whole run. Freed slots and cells are found again by a circular search that starts after the
// last allocation; a table found full is skipped until one of its entries is released.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "parser/functors.h"
#include "parser/term.h"

namespace td {

// Table kinds.
enum KnobType : std::uint8_t {
  kNoKnob = 0,
  kConstantBuffer = 1,
  kStructureTable = 2,
  kListTable = 3,
};

inline constexpr int kStructureSlots = 700;
inline constexpr int kListCells = 1850;
inline constexpr int kConstantBufferBytes = 30000;  // a longer text gets a buffer of its size
inline constexpr int kMaxArguments = 5;
// The argument places of a structure, null after its last argument.
using Arguments = std::array<Term, kMaxArguments>;

void InitTermStore();  // once per run: drops every table, then tables 7, 8 and 9
void ResetTermStore();  // before each input file: every slot, cell and constant is free again

// Allocates and registers a table of the type; its number.
int NewKnob(KnobType type);
// A free slot (cell) of the table, searched circularly after start; -1 when there is none,
// which marks the table full.
int SrchStrcTbl(int table, int start);
int SrchListTbl(int table, int start);
// The next allocated table of the same type after the given one, wrapping to the lowest.
int NextKnobOfType(int table);

Term MakeInteger(std::int32_t v);
Term MakeConstant(std::string_view text);  // interns the text in the constant pool
void ResetConstantPool();

// A new structure of 0 to 5 arguments.
Term Structure(Functor f, std::initializer_list<Term> args = {});
// The functor id of a structure term; -1 for every other term.
int GetFunctor(Term t);
// The n-th (1-based) argument; with release the structure's slot is freed.
Term ExtractArgument(Term t, int n, bool release);

Term Cons(Term head, Term tail);
// Destructive append of l2 to l1, in constant time.
Term AppendList(Term l1, Term l2);
// The first element of a list; with release its (last) cell is freed.
Term ExtractHead(Term list, bool release);

// Identity of the stored entry (tag and value), not equality of content.
bool TermEqual(Term a, Term b);
// Releases a whole term without writing it. Fixed terms and integers hold nothing to release,
// so only a term that lives in a table goes on to FreeStoredTerm.
void FreeStoredTerm(Term t);
inline void FreeTerm(Term t) {
  if (t.tag >= kFirstTableTag) FreeStoredTerm(t);
}

// Read access for the writer and the progress lines. None of these releases anything.
enum class TermKind { kFixed, kInteger, kConstant, kStructure, kList, kInvalid };
TermKind KindOf(Term t);
// The text of a constant term; fatal for a negative offset.
std::string_view ConstantText(Term t);
// The n-th (1-based) argument of a structure, null when absent or when t is no structure.
Term ArgumentOf(Term t, int n);
// Head and tail of a list cell.
Term ListHead(Term list);
Term ListTail(Term list);
// For the writer, which releases what it writes: the functor id and the arguments of a
// structure (head and tail of a list cell), after which its slot (cell) is free and its table's
// full mark clear. False for any other term.
bool TakeStructure(Term t, int& functor, Arguments& args);
// For the writer, which reads a structure's arguments while it writes them: the functor id and
// the argument places of a structure, left in place until ReleaseStructure; null for any other
// term. The places stay valid until then, since no new structure takes a slot that is in use.
const Term* StructureArguments(Term t, int& functor);
void ReleaseStructure(Term t);
bool TakeCell(Term t, Term& head, Term& tail);

// The count of tables, which starts at 6: the number of the last table allocated.
int KnobCount();

}  // namespace td
