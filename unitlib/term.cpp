// Term heap, symbol table, binding trail, unification, standard order and copying.
#include "unitlib/term.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace ul {

// Heap cells, tags and dereferencing are laid out in term.h; TermAccess opens them to this file.
class TermAccess {
 public:
  static std::uint64_t Tag(std::uint64_t b) { return b & Term::kTagMask; }
  static std::uint64_t* Cell(std::uint64_t b) {
    return const_cast<std::uint64_t*>(Term::CellOf(b));
  }
  static Term Make(std::uint64_t* cell, std::uint64_t tag) {
    return Term(reinterpret_cast<std::uint64_t>(cell) | tag);
  }
  static std::uint64_t Bits(Term t) { return t.bits_; }
  static std::uint64_t DerefBits(std::uint64_t b) { return Term::DerefBits(b); }
  static bool IsCompoundTag(std::uint64_t tag) { return Term::IsCompoundTag(tag); }
  static std::uint32_t ArityOf(std::uint64_t b) { return Term::ArityOf(b); }
  static AtomId FunctorOf(std::uint64_t b) { return Term::FunctorOf(b); }
  static const std::uint64_t* ArgsOf(std::uint64_t b) { return Term::ArgsOf(b); }
};

static_assert(static_cast<int>(Kind::kList) == 6 && static_cast<int>(Kind::kStruct) == 5 &&
                  static_cast<int>(Kind::kVar) == 0,
              "the tags of the words are the Kind values");

namespace {

using TA = TermAccess;
constexpr std::uint64_t kVar = 0, kAtomTag = 1, kIntTag = 2, kFloatTag = 3, kStringTag = 4,
                        kStructTag = 5, kListTag = 6;

// The symbol table: texts in blocks that never move, an id per text, and an open-addressing
// index of the ids by a hash of their text. Looking up a known text allocates nothing.
class Symbols {
 public:
  Symbols() {
    slots_.assign(kInitialSlots, 0);
    for (const char* s : {"[]", ",", ".", "end_of_file", ":-", "{}", "-", "", "true", "on", "off"})
      Add(s);
  }

  AtomId Add(std::string_view text) {
    std::uint64_t h = Hash(text);
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t* slots = slots_.data();
    const Entry* entries = entries_.data();
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      std::uint32_t slot = slots[i];
      if (slot == 0) return Insert(text, h, i);
      const Entry& e = entries[slot - 1];
      if (e.hash == h && SameText(e.text, text)) return slot - 1;
    }
  }

  std::string_view Text(AtomId id) const { return entries_[id].text; }

  struct Mark {
    std::size_t entries, blocks, block_left;
    char* block_next;
  };
  std::uint64_t releases() const { return releases_; }
  Mark MarkNow() const { return {entries_.size(), blocks_.size(), block_left_, block_next_}; }
  // Forgets every symbol added after the mark; the index is rebuilt at the size it needs.
  void ReleaseTo(const Mark& m) {
    if (entries_.size() <= m.entries) return;
    ++releases_;
    entries_.resize(m.entries);
    blocks_.resize(m.blocks);
    block_next_ = m.block_next;
    block_left_ = m.block_left;
    std::size_t size = kInitialSlots;
    while (entries_.size() * 2 > size) size *= 2;
    slots_.assign(size, 0);
    Reindex();
  }

 private:
  struct Entry {
    std::string_view text;
    std::uint64_t hash;
  };
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
  static constexpr std::size_t kInitialSlots = std::size_t{1} << 12;

  // Eight bytes at a time, mixed by multiplication (the length is mixed in first).
  static std::uint64_t Hash(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    if (n > 0) {  // the last 1 to 7 bytes, read as overlapping pieces
      std::uint64_t w;
      if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        w = a | (std::uint64_t{b} << 32);
      } else {
        auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        w = byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
      }
      h = (h ^ w) * 0x94D049BB133111EBull;
    }
    return h ^ (h >> 29);
  }

  // Texts of the same length; up to 16 bytes by overlapping word loads within both texts.
  static bool SameText(std::string_view a, std::string_view b) {
    std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    auto word8 = [](const char* x) {
      std::uint64_t w;
      std::memcpy(&w, x, 8);
      return w;
    };
    auto word4 = [](const char* x) {
      std::uint32_t w;
      std::memcpy(&w, x, 4);
      return w;
    };
    if (n >= 8 && n <= 16) return word8(p) == word8(q) && word8(p + n - 8) == word8(q + n - 8);
    if (n >= 4 && n < 8) return word4(p) == word4(q) && word4(p + n - 4) == word4(q + n - 4);
    if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i]) return false;
      }
      return true;
    }
    return std::memcmp(p, q, n) == 0;
  }

  [[gnu::noinline]] AtomId Insert(std::string_view text, std::uint64_t h, std::size_t slot) {
    AtomId id = static_cast<AtomId>(entries_.size());
    entries_.push_back({Store(text), h});
    slots_[slot] = id + 1;
    if (entries_.size() * 2 > slots_.size()) Grow();
    return id;
  }

  std::string_view Store(std::string_view text) {
    if (text.size() > block_left_) {
      std::size_t n = std::max(text.size(), kBlockBytes);
      blocks_.emplace_back(new char[n]);
      block_next_ = blocks_.back().get();
      block_left_ = n;
    }
    char* p = block_next_;
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    block_next_ += text.size();
    block_left_ -= text.size();
    return {p, text.size()};
  }

  void Grow() {
    slots_.assign(slots_.size() * 2, 0);
    Reindex();
  }

  // Puts every entry into the empty index.
  void Reindex() {
    std::size_t mask = slots_.size() - 1;
    for (AtomId id = 0; id < entries_.size(); ++id) {
      std::size_t i = entries_[id].hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = id + 1;
    }
  }

  std::vector<Entry> entries_;  // by id
  std::vector<std::uint32_t> slots_;  // id + 1, or 0 for a free slot; a power of two in size
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* block_next_ = nullptr;
  std::size_t block_left_ = 0;
  std::uint64_t releases_ = 0;
};

Symbols& SymbolTable() {
  static Symbols* s = new Symbols();  // lives for the whole run
  return *s;
}

// The term heap: chunks of words that are never given back, so no term a program holds can
// dangle. It is constant-initialised and has no destructor, so it is ready before any other
// static object and stays valid until the process ends. The first word of each chunk links to
// the chunk before it, so that every chunk stays reachable (leak checkers see no loss).
struct Heap {
  static constexpr std::size_t kChunkWords = std::size_t{1} << 17;
  std::uint64_t* chunk = nullptr;  // the current chunk: its link word, then its terms
  std::uint64_t* next = nullptr;
  std::size_t left = 0;
  std::uint64_t retired_words = 0;  // words used in the chunks before the current one
  std::uint64_t var_serial = 0;

  std::uint64_t* Alloc(std::size_t words) {
    if (words > left) NewChunk(words);
    std::uint64_t* p = next;
    next += words;
    left -= words;
    return p;
  }

  void NewChunk(std::size_t words) {
    std::size_t n = std::max(words, kChunkWords);
    retired_words += used_in_chunk();
    auto* c = new std::uint64_t[n + 1];
    c[0] = reinterpret_cast<std::uint64_t>(chunk);
    chunk = c;
    next = c + 1;
    left = n;
  }

  std::uint64_t used_in_chunk() const {
    return chunk ? static_cast<std::uint64_t>(next - (chunk + 1)) : 0;
  }
  std::uint64_t used_words() const { return retired_words + used_in_chunk(); }

  // Frees the chunks begun after the one current at the mark and makes its words free again.
  void ReleaseTo(std::uint64_t* mark_chunk, std::uint64_t* mark_next, std::size_t mark_left,
                 std::uint64_t mark_retired) {
    while (chunk != mark_chunk) {
      std::uint64_t* before = reinterpret_cast<std::uint64_t*>(chunk[0]);
      delete[] chunk;
      chunk = before;
    }
    next = mark_next;
    left = mark_left;
    retired_words = mark_retired;
  }
};

constinit Heap g_heap;

Heap& TheHeap() { return g_heap; }

struct Trail {
  std::vector<std::uint64_t*> cells;
  int active = 0;
};

Trail& TheTrail() {
  static Trail* t = new Trail();
  return *t;
}

inline void Bind(std::uint64_t var_bits, std::uint64_t value) {
  std::uint64_t* cell = TA::Cell(var_bits);
  cell[0] = value;
  Trail& tr = TheTrail();
  if (tr.active > 0) tr.cells.push_back(cell);
}

void UndoTo(std::size_t mark) {
  Trail& tr = TheTrail();
  while (tr.cells.size() > mark) {
    tr.cells.back()[0] = 0;
    tr.cells.pop_back();
  }
}

inline std::uint64_t DerefBits(std::uint64_t b) { return TA::DerefBits(b); }
inline bool IsCompoundTag(std::uint64_t tag) { return TA::IsCompoundTag(tag); }
inline std::uint32_t ArityOf(std::uint64_t b) { return TA::ArityOf(b); }
inline AtomId FunctorOf(std::uint64_t b) { return TA::FunctorOf(b); }
inline const std::uint64_t* ArgsOf(std::uint64_t b) { return TA::ArgsOf(b); }

inline std::uint64_t VarSerial(std::uint64_t b) { return TA::Cell(b)[1]; }

double NumberValue(std::uint64_t b) {
  if (TA::Tag(b) == kIntTag) return static_cast<std::int32_t>(static_cast<std::uint32_t>(b >> 3));
  double d;
  std::memcpy(&d, TA::Cell(b), sizeof d);
  return d;
}

int KindRank(std::uint64_t tag) {
  switch (tag) {
    case kVar: return 0;
    case kIntTag:
    case kFloatTag: return 1;
    case kAtomTag:
    case kStringTag: return 2;
    default: return 3;
  }
}

template <typename T>
int Cmp3(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares two dereferenced terms at their top level only; for compound terms of the same
// arity and name it gives 0 and the caller compares the arguments.
int CompareTop(std::uint64_t a, std::uint64_t b) {
  std::uint64_t ta = TA::Tag(a), tb = TA::Tag(b);
  int ra = KindRank(ta), rb = KindRank(tb);
  if (ra != rb) return Cmp3(ra, rb);
  switch (ra) {
    case 0: return Cmp3(VarSerial(a), VarSerial(b));
    case 1:
      if (ta == kIntTag && tb == kIntTag)
        return Cmp3(static_cast<std::int32_t>(static_cast<std::uint32_t>(a >> 3)),
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(b >> 3)));
      return Cmp3(NumberValue(a), NumberValue(b));
    case 2: {
      if ((a >> 3) == (b >> 3)) return 0;
      int c =
          SymbolText(static_cast<AtomId>(a >> 3)).compare(SymbolText(static_cast<AtomId>(b >> 3)));
      return Cmp3(c, 0);
    }
    default: {
      std::uint32_t na = ArityOf(a), nb = ArityOf(b);
      if (na != nb) return Cmp3(na, nb);
      AtomId fa = FunctorOf(a), fb = FunctorOf(b);
      if (fa == fb) return 0;
      return Cmp3(SymbolText(fa).compare(SymbolText(fb)), 0);
    }
  }
}

}  // namespace

AtomId Intern(std::string_view text) { return SymbolTable().Add(text); }
std::string_view SymbolText(AtomId id) { return SymbolTable().Text(id); }

std::uint64_t SymbolReleases() { return SymbolTable().releases(); }

Term Term::Float(double v) {
  std::uint64_t* c = TheHeap().Alloc(1);
  std::memcpy(c, &v, sizeof v);
  return TA::Make(c, kFloatTag);
}

Term Term::NewVar() {
  Heap& h = TheHeap();
  std::uint64_t* c = h.Alloc(2);
  c[0] = 0;
  c[1] = ++h.var_serial;
  return TA::Make(c, kVar);
}

Term Term::Struct(AtomId functor, std::span<const Term> args) {
  if (args.empty()) return Atom(functor);
  if (functor == atoms::kDot && args.size() == 2)
    return Cons(args[0], args[1]);  // one form of list cell
  std::uint64_t* c = TheHeap().Alloc(args.size() + 1);
  c[0] = (std::uint64_t{functor} << 32) | static_cast<std::uint32_t>(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) c[i + 1] = args[i].bits_;
  return TA::Make(c, kStructTag);
}

Term Term::Cons(Term head, Term tail) {
  std::uint64_t* c = TheHeap().Alloc(2);
  c[0] = head.bits_;
  c[1] = tail.bits_;
  return TA::Make(c, kListTag);
}

Term Term::List(std::span<const Term> elements, Term tail) {
  Term t = tail;
  for (std::size_t i = elements.size(); i-- > 0;) t = Cons(elements[i], t);
  return t;
}

std::int32_t Term::AsInt() const {
  std::uint64_t b = DerefBits(bits_);
  if (TA::Tag(b) == kFloatTag) return static_cast<std::int32_t>(NumberValue(b));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b >> 3));
}

double Term::AsFloat() const { return NumberValue(DerefBits(bits_)); }

std::string_view Term::Text() const {
  std::uint64_t b = DerefBits(bits_);
  std::uint64_t tag = TA::Tag(b);
  if (tag == kAtomTag || tag == kStringTag) return SymbolText(static_cast<AtomId>(b >> 3));
  if (IsCompoundTag(tag)) return SymbolText(FunctorOf(b));
  return {};
}

std::vector<Term> ListElements(Term list, Term* tail) {
  std::vector<Term> out;
  Term t = list.Deref();
  while (t.IsList()) {
    out.push_back(t.Head());
    t = t.Tail().Deref();
  }
  if (tail) *tail = t;
  return out;
}

bool IsProperList(Term t) {
  t = t.Deref();
  while (t.IsList()) t = t.Tail().Deref();
  return t.IsNil();
}

Choice::Choice() : mark_(TheTrail().cells.size()) { ++TheTrail().active; }

Choice::~Choice() {
  Trail& tr = TheTrail();
  if (--tr.active == 0) tr.cells.clear();
}

void Choice::Undo() { UndoTo(mark_); }

void Choice::Mark() { mark_ = TheTrail().cells.size(); }

Term StructToList(Term t) {
  t = t.Deref();
  std::vector<Term> items;
  if (!t.IsCompound()) return Term::List({t});
  items.push_back(Term::Atom(t.Functor()));
  for (std::uint32_t i = 1; i <= t.Arity(); ++i) items.push_back(t.Arg(i));
  return Term::List(items);
}

Term ListToStruct(Term list) {
  std::vector<Term> items = ListElements(list);
  if (items.empty()) return Term();
  Term name = items[0].Deref();
  if (items.size() == 1) return name;
  if (!name.IsAtom()) return Term();
  return Term::Struct(name.Symbol(), std::span<const Term>(items).subspan(1));
}

bool Unify(Term a, Term b) {
  if (!a.IsValid() || !b.IsValid()) return false;
  Trail& tr = TheTrail();
  std::size_t mark = tr.cells.size();
  ++tr.active;
  static std::vector<std::pair<std::uint64_t, std::uint64_t>>
      todo;  // reused: no allocation per call
  todo.clear();
  todo.emplace_back(TA::Bits(a), TA::Bits(b));
  bool ok = true;
  while (ok && !todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    x = DerefBits(x);
    y = DerefBits(y);
    if (x == y) continue;
    std::uint64_t tx = TA::Tag(x), ty = TA::Tag(y);
    if (tx == kVar && ty == kVar) {
      // The younger variable is bound to the older one.
      if (VarSerial(x) < VarSerial(y)) Bind(y, x);
      else Bind(x, y);
    } else if (tx == kVar) {
      Bind(x, y);
    } else if (ty == kVar) {
      Bind(y, x);
    } else if (tx != ty) {
      ok = false;
    } else if (tx == kFloatTag) {
      ok = NumberValue(x) == NumberValue(y);
    } else if (IsCompoundTag(tx)) {
      std::uint32_t n = ArityOf(x);
      if (n != ArityOf(y) || FunctorOf(x) != FunctorOf(y)) {
        ok = false;
      } else {
        const std::uint64_t* ax = ArgsOf(x);
        const std::uint64_t* ay = ArgsOf(y);
        for (std::uint32_t i = n; i-- > 0;) todo.emplace_back(ax[i], ay[i]);
      }
    } else {
      ok = false;  // different atoms, integers or strings
    }
  }
  if (!ok) UndoTo(mark);
  if (--tr.active == 0) tr.cells.clear();
  return ok;
}

bool Unifiable(Term a, Term b) {
  Choice c;
  bool ok = Unify(a, b);
  c.Undo();
  return ok;
}

int Compare(Term a, Term b) {
  if (!a.IsValid() || !b.IsValid()) return Cmp3(a.IsValid(), b.IsValid());
  static std::vector<std::pair<std::uint64_t, std::uint64_t>> todo;
  todo.clear();
  todo.emplace_back(TA::Bits(a), TA::Bits(b));
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    x = DerefBits(x);
    y = DerefBits(y);
    if (x == y) continue;
    int c = CompareTop(x, y);
    if (c != 0) return c;
    if (IsCompoundTag(TA::Tag(x))) {
      std::uint32_t n = ArityOf(x);
      const std::uint64_t* ax = ArgsOf(x);
      const std::uint64_t* ay = ArgsOf(y);
      for (std::uint32_t i = n; i-- > 0;) todo.emplace_back(ax[i], ay[i]);
    }
  }
  return 0;
}

namespace {
// Whether t holds no unbound variable; with through_bindings false, whether it holds no
// variable at all, bound or not (so that it can be shared as it is).
bool NoVariables(std::uint64_t t, bool through_bindings) {
  static std::vector<std::uint64_t> todo;  // compound terms whose arguments are still to see
  todo.clear();
  auto see = [&](std::uint64_t x) {  // false for a variable
    if (through_bindings) x = DerefBits(x);
    std::uint64_t tag = TA::Tag(x);
    if (tag == kVar) return false;
    if (IsCompoundTag(tag)) todo.push_back(x);
    return true;
  };
  if (!see(t)) return false;
  while (!todo.empty()) {
    std::uint64_t x = todo.back();
    todo.pop_back();
    const std::uint64_t* args = ArgsOf(x);
    for (std::uint32_t i = 0, n = ArityOf(x); i < n; ++i) {
      if (!see(args[i])) return false;
    }
  }
  return true;
}
}  // namespace

bool IsGround(Term t) { return t.IsValid() && NoVariables(TA::Bits(t), true); }

Term Copy(Term t) { return Copy(t, nullptr); }

Term Copy(Term t, bool* ground) {
  if (ground) *ground = false;
  if (!t.IsValid()) return t;
  // Post-order rebuild with an explicit stack; a compound term whose arguments all come back
  // unchanged is shared instead of rebuilt.
  struct Frame {
    std::uint64_t term;
    std::uint32_t next_arg;
    std::size_t base;
  };
  if (NoVariables(TA::Bits(t), false)) {
    if (ground) *ground = true;
    return t;
  }
  // The buffers live across calls (a copy makes no copy of its own), so that a copy of a small
  // term allocates nothing but its heap cells. Old variables are found by a linear search while
  // they are few and through a hash map once there are more.
  constexpr std::size_t kLinearVariables = 16;
  static std::vector<std::pair<std::uint64_t, std::uint64_t>> fresh;  // old -> new variable
  static std::unordered_map<std::uint64_t, std::uint64_t> fresh_map;
  static std::vector<Frame> stack;
  static std::vector<Term> results;
  fresh.clear();
  if (!fresh_map.empty()) fresh_map.clear();  // clearing an empty map still wipes its buckets
  stack.clear();
  results.clear();
  auto renamed = [&](std::uint64_t x) {
    if (fresh.size() < kLinearVariables) {
      for (const auto& [old_var, new_var] : fresh)
        if (old_var == x) return new_var;
      std::uint64_t v = TA::Bits(Term::NewVar());
      fresh.emplace_back(x, v);
      if (fresh.size() == kLinearVariables) fresh_map.insert(fresh.begin(), fresh.end());
      return v;
    }
    auto [it, added] = fresh_map.try_emplace(x, 0);
    if (added) it->second = TA::Bits(Term::NewVar());
    return it->second;
  };
  stack.push_back({DerefBits(TA::Bits(t)), 0, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    std::uint64_t x = f.term;
    std::uint64_t tag = TA::Tag(x);
    if (tag == kVar) {
      results.push_back(Term::FromBits(renamed(x)));
      stack.pop_back();
      continue;
    }
    if (!IsCompoundTag(tag)) {
      results.push_back(Term::FromBits(x));
      stack.pop_back();
      continue;
    }
    std::uint32_t n = ArityOf(x);
    if (f.next_arg == 0) f.base = results.size();
    if (f.next_arg < n) {
      std::uint64_t arg = DerefBits(ArgsOf(x)[f.next_arg]);
      ++f.next_arg;
      stack.push_back({arg, 0, 0});  // f is not used after this push
      continue;
    }
    const std::uint64_t* args = ArgsOf(x);
    std::size_t base = f.base;
    bool same = true;
    for (std::uint32_t i = 0; i < n && same; ++i) same = TA::Bits(results[base + i]) == args[i];
    std::uint64_t out = x;
    if (!same) {
      if (tag == kListTag) {
        out = TA::Bits(Term::Cons(results[base], results[base + 1]));
      } else {
        out = TA::Bits(Term::Struct(FunctorOf(x), std::span<const Term>(results.data() + base, n)));
      }
    }
    results.resize(base);
    results.push_back(Term::FromBits(out));
    stack.pop_back();
  }
  // Bound variables were replaced by their values; the copy holds a variable exactly when an
  // unbound one was renamed.
  if (ground) *ground = fresh.empty();
  return results.back();
}

void SortKeepDuplicates(std::vector<Term>& terms) {
  std::stable_sort(terms.begin(), terms.end(), [](Term a, Term b) { return Compare(a, b) < 0; });
}

struct TermSpaceMark::State {
  Symbols::Mark symbols;
  std::uint64_t* chunk;
  std::uint64_t* next;
  std::size_t left;
  std::uint64_t retired;
};

TermSpaceMark::TermSpaceMark() : state_(new State) {
  const Heap& h = TheHeap();
  *state_ = {SymbolTable().MarkNow(), h.chunk, h.next, h.left, h.retired_words};
}

TermSpaceMark::~TermSpaceMark() = default;

void TermSpaceMark::Release() {
  TheHeap().ReleaseTo(state_->chunk, state_->next, state_->left, state_->retired);
  SymbolTable().ReleaseTo(state_->symbols);
}

HeapUsage TermHeapUsage() {
  Heap& h = TheHeap();
  return {h.used_words() * 8, h.left * 8};
}

}  // namespace ul
