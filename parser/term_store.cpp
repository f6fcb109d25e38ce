#include "parser/term_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "parser/host.h"
#include "parser/run.h"

namespace td {

namespace {

using store::Cell;
using store::Slot;

struct Knob {
  KnobType type = kNoKnob;
  std::unique_ptr<Slot[]> slots;
  std::unique_ptr<Cell[]> cells;
  std::unique_ptr<char[]> text;
  std::vector<std::uint64_t> free;  // one bit per slot or cell: set while it is free
  int capacity = 0;  // slots, cells or bytes
  int rank = 0;  // position among the tables of its type
  // Of a constant buffer: whether the pool has used it since it last started again, and else
  // how many clauses the writer must have written before its texts may be overwritten.
  bool in_pool = false;
  std::uint64_t read_until = 0;
};

// Table numbers are the tags of their terms, so they stay below 2^16.
constexpr int kMaxKnobs = 65536;

// The texts of the current constant buffer by hash (open addressing). Emptied in constant time
// by a new generation, as it is after every compilation unit.
class ConstantIndex {
 public:
  // Eight bytes at a time, each word mixed in by a multiplication, the length first. The last
  // word is the text's last eight bytes (overlapping the one before); a text of fewer bytes is
  // read in overlapping loads of four bytes, or as its first, middle and last byte.
  static std::uint32_t Hash(std::string_view text) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = n * kMultiplier;
    std::uint64_t last;
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        h = (h ^ Load<std::uint64_t>(p + i)) * kMultiplier;
        h ^= h >> 29;
      }
      last = Load<std::uint64_t>(p + n - 8);
    } else if (n >= 4) {
      last = Load<std::uint32_t>(p) | Load<std::uint32_t>(p + n - 4) << 32;
    } else if (n > 0) {
      last = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
             static_cast<unsigned char>(p[n - 1]) << 16;
    } else {
      last = 0;
    }
    h = (h ^ last) * kMultiplier;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }

 private:
  template <typename T>
  static std::uint64_t Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

 public:
  // Offset of the text in the buffer, or -1.
  std::int32_t Find(std::string_view text, std::uint32_t hash, const char* buffer) const {
    for (std::size_t i = hash & Mask(); table_[i].generation == generation_; i = (i + 1) & Mask()) {
      const Entry& e = table_[i];
      if (e.hash == hash && e.length == text.size() &&
          std::memcmp(buffer + e.offset, text.data(), text.size()) == 0)
        return e.offset;
    }
    return -1;
  }
  void Insert(std::uint32_t hash, std::int32_t offset, std::size_t length) {
    if ((count_ + 1) * 2 > table_.size()) Grow();
    Place(Entry{hash, offset, static_cast<std::uint32_t>(length), generation_});
    ++count_;
  }
  void Clear() {
    if (++generation_ == 0) {  // after 2^32 generations: start again from an empty table
      std::fill(table_.begin(), table_.end(), Entry{0, 0, 0, 0});
      generation_ = 1;
    }
    count_ = 0;
  }

 private:
  struct Entry {
    std::uint32_t hash;
    std::int32_t offset;
    std::uint32_t length;
    std::uint32_t generation;  // live only in the current generation
  };
  std::size_t Mask() const { return table_.size() - 1; }
  void Place(const Entry& e) {
    std::size_t i = e.hash & Mask();
    while (table_[i].generation == generation_) i = (i + 1) & Mask();
    table_[i] = e;
  }
  void Grow() {
    std::vector<Entry> old(table_.size() * 2, Entry{0, 0, 0, 0});
    old.swap(table_);
    for (const Entry& e : old)
      if (e.generation == generation_) Place(e);
  }
  std::vector<Entry> table_ = std::vector<Entry>(1024, Entry{0, 0, 0, 0});
  std::uint32_t generation_ = 1;
  std::size_t count_ = 0;
};

struct Store {
  std::vector<Knob> knobs;
  std::vector<int> byType[4];  // table numbers of each type, in increasing order
  std::set<int> notFull[4];  // tables of each type whose full mark is clear
  int curConst = 0;
  int constUsed = 0;
  ConstantIndex constIndex;  // texts of curConst
  std::vector<Term> freeing;  // terms still to release while a term is freed
};

Store g;

void MarkFree(Knob& k, int e) {
  k.free[static_cast<std::size_t>(e) >> 6] |= std::uint64_t{1} << (e & 63);
}
bool IsFull(int table) { return store::tables[static_cast<std::size_t>(table)].full; }
void MarkUsed(Knob& k, int e) {
  k.free[static_cast<std::size_t>(e) >> 6] &= ~(std::uint64_t{1} << (e & 63));
}

// The first free entry in [from, to), or -1.
int FirstFree(const Knob& k, int from, int to) {
  if (from >= to) return -1;
  std::size_t w = static_cast<std::size_t>(from) >> 6;
  std::uint64_t word = k.free[w] & (~std::uint64_t{0} << (from & 63));
  for (;;) {
    if (word != 0) {
      int e = static_cast<int>(w * 64) + __builtin_ctzll(word);
      return e < to ? e : -1;
    }
    if (static_cast<int>(++w * 64) >= to) return -1;
    word = k.free[w];
  }
}

// A free slot has functor id 0 and a free cell a null head; what else they held is left in
// place, since every new structure or cell sets all of its fields.
void FreeSlotEntry(Knob& k, int e) {
  k.slots[static_cast<std::size_t>(e)].functor = 0;
  MarkFree(k, e);
}

void FreeCellEntry(Knob& k, int e) {
  k.cells[static_cast<std::size_t>(e)].head = kNull;
  MarkFree(k, e);
}

void FreeAllEntries(Knob& k) {
  for (int e = 0; e < k.capacity; ++e) {
    if (k.type == kStructureTable)
      k.slots[static_cast<std::size_t>(e)] = Slot{0, {kNull, kNull, kNull, kNull, kNull}};
    else k.cells[static_cast<std::size_t>(e)] = Cell{kNull, kNull, kNull};
    MarkFree(k, e);
  }
}

void ClearFullMark(int table) { store::ClearFullMark(table); }

void SetFullMark(int table) {
  store::tables[static_cast<std::size_t>(table)].full = true;
  g.notFull[g.knobs[static_cast<std::size_t>(table)].type].erase(table);
}

// The numbers 0-6 are registered as no table, so the type test refuses the fixed tags too.
Knob* KnobOf(Term t, KnobType type) {
  if (t.tag >= g.knobs.size()) return nullptr;
  Knob& k = g.knobs[t.tag];
  return k.type == type ? &k : nullptr;
}

using store::CellOf;
using store::SlotOf;

bool IsListTerm(Term t) { return CellOf(t) != nullptr; }

// Frees the slot or cell that a valid structure or list term names.
void FreeSlot(Term t) { FreeSlotEntry(g.knobs[t.tag], t.value); }
void FreeCell(Term t) { FreeCellEntry(g.knobs[t.tag], t.value); }

// Circular search shared by the structure and list tables: start + 1 up to the last entry,
// then from entry 0, start itself last. A table with its full mark set is not searched; one
// found full gets the mark.
int Search(int table, int start) {
  Knob& k = g.knobs[static_cast<std::size_t>(table)];
  if (IsFull(table)) return -1;
  int n = k.capacity;
  if (start < 0 || start >= n) start = ((start % n) + n) % n;
  int e = FirstFree(k, start + 1, n);
  if (e < 0) e = FirstFree(k, 0, start + 1);
  if (e < 0) SetFullMark(table);
  return e;
}

// Search of a table given from outside, which must be a table of the type.
int SearchTable(int table, int start, KnobType type, const char* invalid) {
  if (table < kFirstTableTag || table >= static_cast<int>(g.knobs.size()) ||
      g.knobs[static_cast<std::size_t>(table)].type != type)
    Fatal("%s", invalid);
  return Search(table, start);
}

// A free entry for a new structure or cell when the one after the last allocated is taken: the
// current table first, then the other tables of the type in table order after it, then a new
// table. Kept out of line, so that the usual case stays small.
[[gnu::noinline]] void Allocate(KnobType type, int& cur, int& last, int capacity) {
  int e = Search(cur, last);
  if (e < 0) {
    int table = -1;
    std::set<int>& candidates = g.notFull[type];
    while (!candidates.empty()) {
      auto it = candidates.upper_bound(cur);
      if (it == candidates.end()) it = candidates.begin();
      int t = *it;
      e = Search(t, capacity - 1);  // from slot 0; a failed search drops t from the set
      if (e >= 0) {
        table = t;
        break;
      }
    }
    if (table < 0) {
      table = NewKnob(type);
      e = 0;
    }
    cur = table;
  }
  last = e;
}

// The last cell of a list, walking on from the remembered one when the list grew behind it.
Term LastCell(Term list) {
  Cell* first = CellOf(list);
  Term last = first->last;
  Cell* c = CellOf(last);
  if (c == nullptr || IsNull(c->head)) {
    last = list;
    c = first;
  }
  while (c->tail.tag != kTagNil) {
    Term next = c->tail;
    Cell* n = CellOf(next);
    if (n == nullptr) Fatal("Illegal list term");
    last = next;
    c = n;
  }
  first->last = last;
  return last;
}

void ResetConstantIndex() { g.constIndex.Clear(); }

// The constant buffer that the pool takes next: the first, in table order, that it has not
// used since it started again and whose texts the writer has written; else a new one.
int TakeConstantBuffer() {
  const std::uint64_t written = store::clauses_written.load(std::memory_order_acquire);
  int buffer = -1;
  for (int t : g.byType[kConstantBuffer]) {
    const Knob& k = g.knobs[static_cast<std::size_t>(t)];
    if (!k.in_pool && k.read_until <= written) {
      buffer = t;
      break;
    }
  }
  if (buffer < 0) buffer = NewKnob(kConstantBuffer);
  g.knobs[static_cast<std::size_t>(buffer)].in_pool = true;
  return buffer;
}

// Releases handed back by the writer thread, waiting for the next allocation that searches.
struct Mailbox {
  std::mutex mutex;
  std::vector<ReleasedWord> words;  // under the mutex
  std::atomic<bool> waiting{false};
  std::vector<ReleasedWord> taken;  // of the allocating thread: emptied mailbox
};
Mailbox mailbox;

void FreeReleased(const std::vector<ReleasedWord>& words) {
  for (const ReleasedWord& r : words) {
    g.knobs[r.table].free[r.word] |= r.bits;
    store::ClearFullMark(static_cast<int>(r.table));
  }
}

void TakeHandedBack() {
  if (!mailbox.waiting.load(std::memory_order_acquire)) return;
  {
    std::lock_guard<std::mutex> lock(mailbox.mutex);
    mailbox.taken.swap(mailbox.words);
    mailbox.waiting.store(false, std::memory_order_relaxed);
  }
  FreeReleased(mailbox.taken);
  mailbox.taken.clear();
}

void EmptyMailbox() {
  std::lock_guard<std::mutex> lock(mailbox.mutex);
  mailbox.words.clear();
  mailbox.waiting.store(false, std::memory_order_relaxed);
}

}  // namespace

void ReturnReleased(Releases& released) {
  FreeReleased(released.words());
  released.words().clear();
}

void HandBackReleased(Releases& released) {
  std::vector<ReleasedWord>& words = released.words();
  if (words.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mailbox.mutex);
    mailbox.words.insert(mailbox.words.end(), words.begin(), words.end());
    mailbox.waiting.store(true, std::memory_order_release);
  }
  words.clear();
}

Term store::AllocateElsewhere(bool structure) {
  TakeHandedBack();
  Cursor& cursor = structure ? structure_cursor : cell_cursor;
  int capacity = structure ? kStructureSlots : kListCells;
  Allocate(structure ? kStructureTable : kListTable, cursor.table, cursor.last, capacity);
  MarkUsed(g.knobs[static_cast<std::size_t>(cursor.table)], cursor.last);
  return Term{static_cast<std::uint32_t>(cursor.table), cursor.last};
}

void store::TooManyArguments() { Fatal("Structure: NumArgs too large"); }

void store::BadConstant() { Fatal("PutTerm: Illegal index to constant buffer"); }

void store::ClearFullMark(int table) {
  Table& t = tables[static_cast<std::size_t>(table)];
  if (t.full) {
    t.full = false;
    g.notFull[g.knobs[static_cast<std::size_t>(table)].type].insert(table);
  }
}

void InitTermStore() {
  EmptyMailbox();
  g = Store{};
  g.knobs.resize(kFirstTableTag);
  store::tables.reserve(kMaxKnobs);
  store::tables.assign(kFirstTableTag, store::Table{});
  store::index.at = store::tables.data();
  store::index.count.store(static_cast<std::uint32_t>(store::tables.size()),
                           std::memory_order_relaxed);
  store::structure_cursor.table = NewKnob(kStructureTable);
  g.curConst = TakeConstantBuffer();
  store::cell_cursor.table = NewKnob(kListTable);
  store::structure_cursor.last = kStructureSlots - 1;
  store::cell_cursor.last = kListCells - 1;
  g.constUsed = 0;
}

void ResetTermStore() {
  EmptyMailbox();
  // No writer thread runs between files: every text is written.
  for (int t : g.byType[kConstantBuffer]) g.knobs[static_cast<std::size_t>(t)].read_until = 0;
  ResetConstantPool();
  for (KnobType type : {kStructureTable, kListTable}) {
    for (int t : g.byType[type]) {
      FreeAllEntries(g.knobs[static_cast<std::size_t>(t)]);
      ClearFullMark(t);
    }
  }
}

int NewKnob(KnobType type) {
  if (static_cast<int>(g.knobs.size()) >= kMaxKnobs) Fatal("KnobTable is full");
  Knob k;
  k.type = type;
  std::size_t bytes = 0;
  try {
    switch (type) {
      case kConstantBuffer:
        bytes = kConstantBufferBytes;
        k.capacity = kConstantBufferBytes;
        k.text = std::make_unique<char[]>(bytes);
        break;
      case kStructureTable:
        bytes = sizeof(Slot) * kStructureSlots;
        k.capacity = kStructureSlots;
        k.slots = std::make_unique<Slot[]>(kStructureSlots);
        break;
      case kListTable:
        bytes = sizeof(Cell) * kListCells;
        k.capacity = kListCells;
        k.cells = std::make_unique<Cell[]>(kListCells);
        break;
      default: Fatal("KnobTable: invalid table type %d", static_cast<int>(type));
    }
    if (type != kConstantBuffer) {
      k.free.assign(static_cast<std::size_t>(k.capacity + 63) / 64, 0);
      FreeAllEntries(k);
    }
    int number = static_cast<int>(g.knobs.size());
    k.rank = static_cast<int>(g.byType[type].size());
    store::tables.push_back(store::Table{k.slots.get(), k.cells.get(),
                                         k.free.empty() ? nullptr : k.free.data(), false,
                                         k.text.get(), k.text ? k.capacity : 0});
    // Never moved: the vector has room for every table (InitTermStore).
    if (store::index.at != store::tables.data()) store::index.at = store::tables.data();
    store::index.count.store(static_cast<std::uint32_t>(store::tables.size()),
                             std::memory_order_relaxed);
    g.knobs.push_back(std::move(k));
    g.byType[type].push_back(number);
    g.notFull[type].insert(number);
    return number;
  } catch (const std::bad_alloc&) {
    TheHost().WriteErr(Format("Unable to malloc term table; Size %zu, type %hu\n", bytes,
                              static_cast<unsigned short>(type)));
    EndRun(kStatusFailed);
  }
}

int SrchStrcTbl(int table, int start) {
  return SearchTable(table, start, kStructureTable, "SrchStrcTbl: Invalid Knob");
}

int SrchListTbl(int table, int start) {
  return SearchTable(table, start, kListTable, "SrchListTbl: Invalid Knob");
}

int NextKnobOfType(int table) {
  if (table < kFirstTableTag || table >= static_cast<int>(g.knobs.size())) return table;
  const Knob& k = g.knobs[static_cast<std::size_t>(table)];
  const std::vector<int>& same = g.byType[k.type];
  std::size_t next = static_cast<std::size_t>(k.rank) + 1;
  return same[next < same.size() ? next : 0];
}

int KnobCount() { return static_cast<int>(g.knobs.size()) - 1; }

Term MakeInteger(std::int32_t v) { return Term{kTagInteger, v}; }

Term MakeConstant(std::string_view text) {
  std::uint32_t hash = ConstantIndex::Hash(text);
  std::int32_t found =
      g.constIndex.Find(text, hash, g.knobs[static_cast<std::size_t>(g.curConst)].text.get());
  if (found >= 0) return Term{static_cast<std::uint32_t>(g.curConst), found};
  std::size_t need = text.size() + 1;
  Knob* k = &g.knobs[static_cast<std::size_t>(g.curConst)];
  if (need > static_cast<std::size_t>(k->capacity - g.constUsed)) {
    g.curConst = TakeConstantBuffer();
    g.constUsed = 0;
    ResetConstantIndex();
    k = &g.knobs[static_cast<std::size_t>(g.curConst)];
    if (need > static_cast<std::size_t>(k->capacity)) {
      try {
        k->text = std::make_unique<char[]>(need);
      } catch (const std::bad_alloc&) {
        TheHost().WriteErr(Format("Unable to malloc term table; Size %zu, type %hu\n", need,
                                  static_cast<unsigned short>(kConstantBuffer)));
        EndRun(kStatusFailed);
      }
      k->capacity = static_cast<int>(need);
      store::tables[static_cast<std::size_t>(g.curConst)].text = k->text.get();
      store::tables[static_cast<std::size_t>(g.curConst)].text_size = k->capacity;
    }
  }
  char* dest = k->text.get() + g.constUsed;
  std::memcpy(dest, text.data(), text.size());
  dest[text.size()] = '\0';
  Term t{static_cast<std::uint32_t>(g.curConst), g.constUsed};
  g.constIndex.Insert(hash, g.constUsed, text.size());
  g.constUsed += static_cast<int>(need);
  return t;
}

void ResetConstantPool(std::uint64_t read_until) {
  for (int t : g.byType[kConstantBuffer]) {
    Knob& k = g.knobs[static_cast<std::size_t>(t)];
    if (k.in_pool) {
      k.in_pool = false;
      k.read_until = read_until;
    }
  }
  g.curConst = TakeConstantBuffer();
  g.constUsed = 0;
  ResetConstantIndex();
}

int GetFunctor(Term t) {
  Slot* s = SlotOf(t);
  return s != nullptr ? s->functor : -1;
}

Term ExtractArgument(Term t, int n, bool release) {
  Slot* s = SlotOf(t);
  if (s == nullptr) Fatal("ExtractArgument(): term not a structure");
  if (n > kMaxArguments || n < 1) Fatal("ExtractArgument(): ArgNum too large");
  Term arg = s->args[n - 1];
  if (IsNull(arg)) {
    TheHost().WriteOut(
        Format("Functor: %s ArgNum: %d\n", std::string(FunctorName(s->functor)).c_str(), n));
    Fatal("ExtractArg: argument requested is null");
  }
  if (release) FreeSlot(t);  // the full mark stays as it is
  return arg;
}

Term AppendList(Term l1, Term l2) {
  bool empty1 = l1.tag == kTagNil;
  bool empty2 = l2.tag == kTagNil;
  if ((!empty1 && !IsListTerm(l1)) || (!empty2 && !IsListTerm(l2))) Fatal("Illegal list term");
  if (empty1) return l2;
  if (empty2) return l1;
  Term last = LastCell(l1);
  CellOf(last)->tail = l2;
  CellOf(l1)->last = LastCell(l2);
  return l1;
}

Term ExtractHead(Term list, bool release) {
  Knob* k = KnobOf(list, kListTable);
  if (k == nullptr) Fatal("ExtractHead(): Term not a list");
  if (list.value < 0 || list.value >= k->capacity) Fatal("ExtractHead(): Term has illegal index");
  Cell& c = k->cells[static_cast<std::size_t>(list.value)];
  Term head = c.head;
  if (release) {
    if (c.tail.tag != kTagNil) Fatal("ExtractHead(): Discarding a list with remaining elements");
    FreeCell(list);
    ClearFullMark(list.tag);
  }
  return head;
}

bool TermEqual(Term a, Term b) { return a.tag == b.tag && a.value == b.value; }

void FreeStoredTerm(Term t) {
  // Depth first with an explicit stack, so that a term of any depth is released; the first part
  // still to release is taken next at once, the others wait on the stack.
  std::vector<Term>& pending = g.freeing;
  const std::size_t base = pending.size();
  for (;;) {
    Term next = kNull;
    auto later = [&](Term part) {
      if (part.tag < kFirstTableTag) return;
      if (IsNull(next)) next = part;
      else pending.push_back(part);
    };
    if (Slot* s = SlotOf(t)) {
      for (Term arg : s->args) {
        if (IsNull(arg)) break;
        later(arg);
      }
      FreeSlot(t);
      ClearFullMark(t.tag);
    } else {
      while (Cell* c = CellOf(t)) {  // the full marks of list tables stay as they are
        Term tail = c->tail;
        later(c->head);
        FreeCell(t);
        t = tail;
      }
    }
    if (IsNull(next)) {
      if (pending.size() == base) return;
      next = pending.back();
      pending.pop_back();
    }
    t = next;
  }
}

TermKind KindOf(Term t) {
  if (t.tag < kTagInteger) return TermKind::kFixed;
  if (t.tag == kTagInteger) return TermKind::kInteger;
  if (t.tag >= g.knobs.size()) return TermKind::kInvalid;
  switch (g.knobs[t.tag].type) {
    case kConstantBuffer: return TermKind::kConstant;
    case kStructureTable: return SlotOf(t) != nullptr ? TermKind::kStructure : TermKind::kInvalid;
    case kListTable: return CellOf(t) != nullptr ? TermKind::kList : TermKind::kInvalid;
    default: return TermKind::kInvalid;
  }
}

Term ArgumentOf(Term t, int n) {
  Slot* s = SlotOf(t);
  if (s == nullptr || n < 1 || n > kMaxArguments) return kNull;
  return s->args[n - 1];
}

Term ListHead(Term list) {
  Cell* c = CellOf(list);
  return c != nullptr ? c->head : kNull;
}

Term ListTail(Term list) {
  Cell* c = CellOf(list);
  return c != nullptr ? c->tail : kNil;
}

}  // namespace td
