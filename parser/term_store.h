// The term store: structures, list cells and constant texts of the parse trees, kept in
// tables that are reused as the writer consumes the trees.
//
// Every table has a number from 7 up, which is the tag of the terms that live in it; a term's
// value is its slot, cell or text offset there. Tables are allocated on demand and stay for the
// whole run. Freed slots and cells are found again by a circular search that starts after the
// last allocation; a table found full is skipped until one of its entries is released.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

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
// Starts the constant pool again, reusing its buffers; with a writer thread, a buffer is reused
// only once it has written read_until clauses of the file, the last that may hold its texts.
void ResetConstantPool(std::uint64_t read_until = 0);

// A new structure of 0 to 5 arguments.
inline Term Structure(Functor f, std::initializer_list<Term> args = {});
// The functor id of a structure term; -1 for every other term.
int GetFunctor(Term t);
// The n-th (1-based) argument; with release the structure's slot is freed.
Term ExtractArgument(Term t, int n, bool release);

inline Term Cons(Term head, Term tail);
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
inline std::string_view ConstantText(Term t);
// Whether the term names a text of a constant buffer.
inline bool IsConstant(Term t);
// The n-th (1-based) argument of a structure, null when absent or when t is no structure.
Term ArgumentOf(Term t, int n);
// Head and tail of a list cell.
Term ListHead(Term list);
Term ListTail(Term list);
// For the writer, which reads a structure's arguments while it writes them: the functor id and
// the argument places of a structure, left in place until the writer gives the slot back
// (Releases); null for any other term. The places stay valid until then, since no new
// structure takes a slot that is in use.
inline const Term* StructureArguments(Term t, int& functor);

// The count of tables, which starts at 6: the number of the last table allocated.
int KnobCount();

// Slots and cells that the writer has written, and so released, gathered a word of the free
// map at a time. Only the thread that allocates changes the free maps: the writer gives its
// releases back in one batch per clause, at once when it runs on that thread
// (ReturnReleased), else through a mailbox (HandBackReleased) that the allocation emptied
// before it searches the tables for room. Both take the batch's words and leave it empty.
struct ReleasedWord {
  std::uint32_t table;
  std::uint32_t word;
  std::uint64_t bits;
};
class Releases {
 public:
  // Marks the entry of a structure or list term to be freed; its slot or cell is not read again.
  void Add(Term t) {
    const auto word = static_cast<std::uint32_t>(t.value) >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (t.value & 63);
    // The writer frees slots and cells in turn, each mostly in the order they were taken: the
    // last two words take most entries.
    const std::size_t n = words_.size();
    if (n > 0 && words_[n - 1].table == t.tag && words_[n - 1].word == word) {
      words_[n - 1].bits |= bit;
    } else if (n > 1 && words_[n - 2].table == t.tag && words_[n - 2].word == word) {
      words_[n - 2].bits |= bit;
    } else {
      words_.push_back(ReleasedWord{t.tag, word, bit});
    }
  }
  std::vector<ReleasedWord>& words() { return words_; }

 private:
  std::vector<ReleasedWord> words_;
};
void ReturnReleased(Releases& released);
void HandBackReleased(Releases& released);

// The entries of the structure and list tables, reached by table number. Kept here, so that
// the writer's reading and releasing of every entry compiles inline.
namespace store {

struct Slot {
  std::uint8_t functor;  // 0: free
  Arguments args;
};

struct Cell {
  Term head;  // null: free
  Term tail;
  Term last;  // on a list's first cell: its last cell (refreshed when found stale)
};

struct Table {
  Slot* slots = nullptr;  // of a structure table
  Cell* cells = nullptr;  // of a list table
  std::uint64_t* free = nullptr;  // one bit per slot or cell: set while it is free
  bool full = false;  // a search found no free entry; clear again once one is released
  const char* text = nullptr;  // of a constant buffer
  std::int32_t text_size = 0;  // its bytes
};

// By table number; entries 0-6 and constant buffers name no slots or cells. The vector owns
// them, with room for every table from the start, so that an entry never moves while the writer
// thread reads it; the index, read on every access, follows it as it grows. The count is atomic
// since the writer thread reads it while the parser adds tables.
inline std::vector<Table> tables;
// On a cache line of their own: both threads read them all the time, and a line shared with
// data that one thread writes would move between the processors at every write.
struct alignas(64) TableIndex {
  Table* at = nullptr;
  std::atomic<std::uint32_t> count{0};
};
inline TableIndex index;
// The count of clauses of the file that the writer thread has written (ResetConstantPool).
alignas(64) inline std::atomic<std::uint64_t> clauses_written{0};
inline std::uint32_t TableCount() { return index.count.load(std::memory_order_relaxed); }

// Clears a table's full mark (after an entry of it has been released).
void ClearFullMark(int table);

inline Slot* SlotOf(Term t) {
  if (t.tag >= TableCount()) return nullptr;
  Slot* slots = index.at[t.tag].slots;
  if (slots == nullptr || static_cast<std::uint32_t>(t.value) >= kStructureSlots) return nullptr;
  return slots + t.value;
}

inline Cell* CellOf(Term t) {
  if (t.tag >= TableCount()) return nullptr;
  Cell* cells = index.at[t.tag].cells;
  if (cells == nullptr || static_cast<std::uint32_t>(t.value) >= kListCells) return nullptr;
  return cells + t.value;
}

inline void MarkFree(Table& table, int e) {
  table.free[static_cast<std::uint32_t>(e) >> 6] |= std::uint64_t{1} << (e & 63);
}

// Where the search for a free slot or cell starts: the current table of the kind and the entry
// allocated last.
struct Cursor {
  int table = 0;
  int last = 0;
};
struct alignas(64) Cursors {  // of the parser's thread only
  Cursor structure;
  Cursor cell;
};
inline Cursors cursors;
inline Cursor& structure_cursor = cursors.structure;
inline Cursor& cell_cursor = cursors.cell;

// The entry for a new structure (or cell) when the free map's word after the last one
// allocated holds none: out of line, so that the usual case stays small.
Term AllocateElsewhere(bool structure);
[[noreturn]] void TooManyArguments();
[[noreturn]] void BadConstant();

// A free entry: most often found among the 64 entries of the free map's word that holds the one
// right after the last one allocated, the first place the search looks at.
[[gnu::always_inline]] inline Term NewEntry(Cursor& cursor, int capacity, bool structure) {
  Table& table = index.at[static_cast<std::size_t>(cursor.table)];
  int next = cursor.last + 1;
  std::uint64_t word =
      next < capacity ? table.free[static_cast<std::uint32_t>(next) >> 6] >> (next & 63) : 0;
  if (table.full || word == 0) return AllocateElsewhere(structure);
  cursor.last = next + __builtin_ctzll(word);  // below capacity: the map has no bits past it
  table.free[static_cast<std::uint32_t>(cursor.last) >> 6] &=
      ~(std::uint64_t{1} << (cursor.last & 63));
  return Term{static_cast<std::uint32_t>(cursor.table), cursor.last};
}

}  // namespace store

[[gnu::always_inline]] inline Term Structure(Functor f, std::initializer_list<Term> args) {
  if (args.size() > static_cast<std::size_t>(kMaxArguments)) store::TooManyArguments();
  Term t = store::NewEntry(store::structure_cursor, kStructureSlots, true);
  store::Table& table = store::index.at[t.tag];
  store::Slot& s = table.slots[t.value];
  s.functor = static_cast<std::uint8_t>(f);
  // Each place set on its own: a copy loop would become a call of memmove.
  const Term* given = args.begin();
  const std::size_t n = args.size();
  s.args[0] = n > 0 ? given[0] : kNull;
  s.args[1] = n > 1 ? given[1] : kNull;
  s.args[2] = n > 2 ? given[2] : kNull;
  s.args[3] = n > 3 ? given[3] : kNull;
  s.args[4] = n > 4 ? given[4] : kNull;
  if (f == Functor::kNone) store::MarkFree(table, t.value);  // id 0 marks a free slot
  return t;
}

inline Term Cons(Term head, Term tail) {
  Term t = store::NewEntry(store::cell_cursor, kListCells, false);
  store::Table& table = store::index.at[t.tag];
  store::Cell& c = table.cells[t.value];
  c.head = head;
  c.tail = tail;
  const store::Cell* rest = store::CellOf(tail);
  c.last = rest != nullptr ? rest->last : t;
  if (IsNull(head)) store::MarkFree(table, t.value);  // a null head marks a free cell
  return t;
}

inline const Term* StructureArguments(Term t, int& functor) {
  store::Slot* s = store::SlotOf(t);
  if (s == nullptr) return nullptr;
  functor = s->functor;
  return s->args.data();
}

inline bool IsConstant(Term t) {
  return t.tag < store::TableCount() && store::index.at[t.tag].text != nullptr;
}

inline std::string_view ConstantText(Term t) {
  if (t.tag >= store::TableCount()) store::BadConstant();
  const store::Table& table = store::index.at[t.tag];
  if (table.text == nullptr || t.value < 0 || t.value >= table.text_size) store::BadConstant();
  const char* p = table.text + t.value;
  return std::string_view(p, ::strnlen(p, static_cast<std::size_t>(table.text_size - t.value)));
}

}  // namespace td
