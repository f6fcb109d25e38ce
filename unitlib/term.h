// Terms of the compiled-rule programs: atoms, integers, floats, strings, structures, lists and
// variables, with unification, the standard order, copying and the binding trail.
//
// A Term is one 64-bit word passed by value. Atoms and strings are interned symbol ids, integers
// are immediate; floats, structures, list cells and variables live in one process-wide term heap
// that only grows (nothing a program holds can dangle). All walks over terms (unify, compare,
// copy, ground test, writing, reading) use explicit stacks, so arbitrarily long lists and deeply
// nested terms never exhaust the C++ stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ul {

using AtomId = std::uint32_t;

enum class Kind : std::uint8_t { kVar, kAtom, kInt, kFloat, kString, kStruct, kList };

// Symbols interned before anything else, so that their ids are constants.
namespace atoms {
inline constexpr AtomId kNil = 0;  // []
inline constexpr AtomId kComma = 1;  // ,
inline constexpr AtomId kDot = 2;  // .  (the name of a list cell)
inline constexpr AtomId kEndOfFile = 3;  // end_of_file
inline constexpr AtomId kNeck = 4;  // :-
inline constexpr AtomId kCurly = 5;  // {}
inline constexpr AtomId kMinus = 6;  // -
inline constexpr AtomId kEmpty = 7;  // '' (the empty text)
inline constexpr AtomId kTrue = 8;  // true
inline constexpr AtomId kOn = 9;  // on
inline constexpr AtomId kOff = 10;  // off
}  // namespace atoms

// Interns a text; the same text always gives the same id. Atoms and strings share the table.
AtomId Intern(std::string_view text);
// The text of a symbol id. The view stays valid for the whole run.
std::string_view SymbolText(AtomId id);
// How often symbols were given back (TermSpaceMark::Release): a cache keyed by symbol ids
// starts afresh when this changes, since a released id may come back for another text.
std::uint64_t SymbolReleases();

class Term {
 public:
  constexpr Term() = default;  // "no term": IsValid() is false

  // Builders.
  static Term Atom(std::string_view text) { return Atom(Intern(text)); }
  static constexpr Term Atom(AtomId id) { return Term((std::uint64_t{id} << 3) | kTagAtom); }
  static constexpr Term Nil() { return Atom(atoms::kNil); }
  static constexpr Term Int(std::int32_t v) {
    return Term((std::uint64_t{static_cast<std::uint32_t>(v)} << 3) | kTagInt);
  }
  static Term Float(double v);
  static Term String(std::string_view text) { return String(Intern(text)); }
  static constexpr Term String(AtomId id) { return Term((std::uint64_t{id} << 3) | kTagString); }
  static Term NewVar();
  static Term Struct(AtomId functor, std::span<const Term> args);
  static Term Struct(std::string_view functor, std::initializer_list<Term> args) {
    return Struct(Intern(functor), std::span<const Term>(args.begin(), args.size()));
  }
  static Term Cons(Term head, Term tail);
  // A proper list of the elements, ending in tail ([] by default).
  static Term List(std::span<const Term> elements, Term tail = Nil());
  static Term List(std::initializer_list<Term> elements, Term tail = Nil()) {
    return List(std::span<const Term>(elements.begin(), elements.size()), tail);
  }
  // The pair (K, V): the structure named "," with two arguments.
  static Term Pair(Term k, Term v) { return Struct(atoms::kComma, {k, v}); }
  static Term Struct(AtomId functor, std::initializer_list<Term> args) {
    return Struct(functor, std::span<const Term>(args.begin(), args.size()));
  }

  // Follows variable bindings to the term they stand for. Every accessor below dereferences.
  Term Deref() const { return Term(DerefBits(bits_)); }

  bool IsValid() const { return bits_ != 0; }
  // The tags of the words are the Kind values.
  Kind kind() const { return static_cast<Kind>(DerefBits(bits_) & kTagMask); }
  bool IsVar() const { return IsValid() && kind() == Kind::kVar; }  // an unbound variable
  bool IsAtom() const { return kind() == Kind::kAtom; }
  bool IsAtom(AtomId id) const { return DerefBits(bits_) == Atom(id).bits_; }
  bool IsNil() const { return IsAtom(atoms::kNil); }
  bool IsInt() const { return kind() == Kind::kInt; }
  bool IsFloat() const { return kind() == Kind::kFloat; }
  bool IsNumber() const { return IsInt() || IsFloat(); }
  bool IsString() const { return kind() == Kind::kString; }
  bool IsStruct() const { return kind() == Kind::kStruct; }
  bool IsList() const { return kind() == Kind::kList; }  // a list cell (not [])
  bool IsAtomic() const {
    std::uint64_t tag = DerefBits(bits_) & kTagMask;
    return tag != kTagVar && !IsCompoundTag(tag);
  }
  bool IsCompound() const { return IsCompoundTag(DerefBits(bits_) & kTagMask); }
  // A structure (or list cell) with this name and number of arguments.
  bool Is(AtomId functor, std::uint32_t arity) const {
    std::uint64_t b = DerefBits(bits_);
    if (!IsCompoundTag(b & kTagMask)) return arity == 0 && b == Atom(functor).bits_;
    return ArityOf(b) == arity && FunctorOf(b) == functor;
  }
  bool Is(std::string_view functor, std::uint32_t arity) const {
    return Is(Intern(functor), arity);
  }

  std::int32_t AsInt() const;
  double AsFloat() const;  // an integer converts
  AtomId Symbol() const {
    return static_cast<AtomId>(DerefBits(bits_) >> 3);
  }  // of an atom or string
  std::string_view Text() const;  // the text of an atom or string

  // Structures; a list cell counts as '.'/2 with head and tail as arguments.
  AtomId Functor() const {
    std::uint64_t b = DerefBits(bits_);
    return IsCompoundTag(b & kTagMask) ? FunctorOf(b) : static_cast<AtomId>(b >> 3);
  }
  std::uint32_t Arity() const {
    return ArityOf(DerefBits(bits_));
  }  // 0 for atomic terms and variables
  Term Arg(std::uint32_t n) const {  // from 1
    std::uint64_t b = DerefBits(bits_);
    if (n == 0 || n > ArityOf(b)) return Term();
    return Term(ArgsOf(b)[n - 1]);
  }
  Term Head() const { return Arg(1); }
  Term Tail() const { return Arg(2); }

  std::uint64_t bits() const { return bits_; }
  static constexpr Term FromBits(std::uint64_t b) { return Term(b); }
  // The same atom, integer or string, or the very same heap term (after dereferencing).
  bool SameWord(Term o) const { return Deref().bits_ == o.Deref().bits_; }

 private:
  friend class TermAccess;
  // Layout of the heap cells a Term points to (8-byte words, the low 3 bits of a Term are its
  // tag):
  //   variable:   [binding (0 when unbound), serial]
  //   float:      [double]
  //   structure:  [functor << 32 | arity, arg1, ..., argN]
  //   list cell:  [head, tail]
  enum : std::uint64_t {
    kTagVar = 0,
    kTagAtom = 1,
    kTagInt = 2,
    kTagFloat = 3,
    kTagString = 4,
    kTagStruct = 5,
    kTagList = 6,
    kTagMask = 7
  };
  constexpr explicit Term(std::uint64_t b) : bits_(b) {}
  static const std::uint64_t* CellOf(std::uint64_t b) {
    return reinterpret_cast<const std::uint64_t*>(b & ~std::uint64_t{kTagMask});
  }
  static std::uint64_t DerefBits(std::uint64_t b) {
    while (b != 0 && (b & kTagMask) == kTagVar) {
      std::uint64_t v = CellOf(b)[0];
      if (v == 0) break;
      b = v;
    }
    return b;
  }
  static bool IsCompoundTag(std::uint64_t tag) { return tag == kTagStruct || tag == kTagList; }
  static std::uint32_t ArityOf(std::uint64_t b) {
    std::uint64_t tag = b & kTagMask;
    if (tag == kTagList) return 2;
    if (tag == kTagStruct) return static_cast<std::uint32_t>(CellOf(b)[0]);
    return 0;
  }
  static AtomId FunctorOf(std::uint64_t b) {
    if ((b & kTagMask) == kTagList) return atoms::kDot;
    return static_cast<AtomId>(CellOf(b)[0] >> 32);
  }
  // The arguments of a compound term as a contiguous array of words.
  static const std::uint64_t* ArgsOf(std::uint64_t b) {
    const std::uint64_t* c = CellOf(b);
    return (b & kTagMask) == kTagList ? c : c + 1;
  }
  std::uint64_t bits_ = 0;
};

// Convenience builders.
inline Term A(std::string_view text) { return Term::Atom(text); }
inline Term I(std::int32_t v) { return Term::Int(v); }

// A structure as the list of its name and arguments, and back (atomic terms: [T] and T).
Term StructToList(Term t);
Term ListToStruct(Term list);

// List helpers. ListElements stops at the first tail that is not a list cell; *tail (when given)
// receives that tail ([] for a proper list, a variable for an open list).
std::vector<Term> ListElements(Term list, Term* tail = nullptr);
bool IsProperList(Term t);

// ---- Binding trail ------------------------------------------------------------------------
// Bindings are recorded while at least one Choice is alive, so that a Choice can undo every
// binding made since it was taken (also bindings made by the caller between two solutions).
class Choice {
 public:
  Choice();
  ~Choice();
  Choice(const Choice&) = delete;
  Choice& operator=(const Choice&) = delete;
  void Undo();  // unbinds every variable bound since this Choice was taken (or last marked)
  void Mark();  // from now on, Undo goes back to this point

 private:
  std::size_t mark_;
};

// ---- Unification, order, copying ------------------------------------------------------------
// Unifies a and b; on failure no binding is left. No occurs check.
bool Unify(Term a, Term b);
// Whether a and b would unify; binds nothing.
bool Unifiable(Term a, Term b);
// The standard order: variables (by age) < numbers (by value) < atoms and strings (by text) <
// structures (by arity, then name, then arguments; a list cell is '.'/2). Gives -1, 0 or 1.
int Compare(Term a, Term b);
// Equal in the standard order.
inline bool Identical(Term a, Term b) { return Compare(a, b) == 0; }
// A copy in which every unbound variable is replaced by a fresh one (shared variables stay
// shared). Ground subterms are shared, not copied.
Term Copy(Term t);
// The same; *ground tells whether the copy holds no variable.
Term Copy(Term t, bool* ground);
bool IsGround(Term t);
// The stable sort by the standard order that keeps duplicates.
void SortKeepDuplicates(std::vector<Term>& terms);

// Size of the term heap, for the trace lines of the programs.
struct HeapUsage {
  std::uint64_t used_bytes;
  std::uint64_t free_bytes;  // allocated but not yet used
};
HeapUsage TermHeapUsage();

// A point in the term heap and the symbol table. Release() drops every term and symbol made
// since, so that a driver that runs a program many times in one process (a fuzz target) keeps
// its memory flat. Only sound when nothing made after the mark is used again: every cache
// that interns or builds on first use must have been filled before the mark.
class TermSpaceMark {
 public:
  TermSpaceMark();
  ~TermSpaceMark();
  TermSpaceMark(const TermSpaceMark&) = delete;
  TermSpaceMark& operator=(const TermSpaceMark&) = delete;
  void Release();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ul
