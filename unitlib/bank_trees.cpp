#include "unitlib/bank_trees.h"

#include <algorithm>

#include "unitlib/bank_words.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace bank {

using ul::Term;

namespace {

// key(M, N) with an atom M and an integer N, packed into one word.
std::optional<std::uint64_t> FastKey(Term key) {
  key = key.Deref();
  if (!key.Is(W().key, 2)) return std::nullopt;
  Term m = key.Arg(1).Deref();
  Term n = key.Arg(2).Deref();
  if (!m.IsAtom() || !n.IsInt()) return std::nullopt;
  return (std::uint64_t{m.Symbol()} << 32) | static_cast<std::uint32_t>(n.AsInt());
}

}  // namespace

bool IsRef(Term t) { return t.Deref().Is(W().ref, 1); }

bool KeySet::Insert(Term key) {
  if (auto f = FastKey(key)) return fast_.insert(*f).second;
  return other_.insert(ul::WriteQuoted(key)).second;
}

void KeySet::Erase(Term key) {
  if (auto f = FastKey(key)) {
    fast_.erase(*f);
  } else {
    other_.erase(ul::WriteQuoted(key));
  }
}

void KeyTable::Add(Term key, Term tree) {
  bool added = false;
  if (auto f = FastKey(key)) {
    added = fast_.try_emplace(*f, key, tree).second;
  } else {
    added = other_.try_emplace(ul::WriteQuoted(key), key, tree).second;
  }
  Term t = tree.Deref();
  if (added && (t.IsList() || t.IsNil())) has_list_trees_ = true;
}

const Term* KeyTable::Find(Term key) const {
  if (auto f = FastKey(key)) {
    auto it = fast_.find(*f);
    return it == fast_.end() ? nullptr : &it->second.second;
  }
  if (other_.empty()) return nullptr;
  auto it = other_.find(ul::WriteQuoted(key));
  return it == other_.end() ? nullptr : &it->second.second;
}

void KeyTable::Transform(const std::function<Term(Term, Term)>& fn) {
  for (auto& [k, entry] : fast_) entry.second = fn(entry.first, entry.second);
  for (auto& [k, entry] : other_) entry.second = fn(entry.first, entry.second);
}

void KeyedTrees::BeginFile() {
  current_ = std::make_shared<KeyTable>();
  auxiliary_.clear();
}

void KeyedTrees::Archive(const std::string& path) { archive_[path] = current_; }

bool KeyedTrees::AddAuxiliary(const std::string& path) {
  auto it = archive_.find(path);
  if (it == archive_.end()) return false;
  auxiliary_.push_back(it->second);
  return true;
}

const Term* KeyedTrees::Find(Term key) const {
  if (const Term* t = current_->Find(key)) return t;
  for (const auto& table : auxiliary_) {
    if (const Term* t = table->Find(key)) return t;
  }
  return nullptr;
}

std::optional<Term> KeyedTrees::TreeOf(Term key) const {
  const Term* t = Find(key);
  if (t == nullptr) return std::nullopt;
  return *t;
}

// ---- Continuation lists -----------------------------------------------------------------------

namespace {

constexpr std::size_t kCutLength = 150;  // the writer puts the ref of the rest in this place

// Whether a list is a cut one: exactly 150 elements, the last a ref.
bool IsCutList(Term list) {
  std::size_t n = 0;
  Term last;
  for (Term t = list.Deref(); t.IsList(); t = t.Tail().Deref()) {
    last = t.Head();
    if (++n > kCutLength) return false;
  }
  return n == kCutLength && IsRef(last);
}

bool HoldsCutList(Term root) {
  std::vector<Term> stack{root};
  while (!stack.empty()) {
    Term t = stack.back().Deref();
    stack.pop_back();
    if (t.IsList()) {
      if (IsCutList(t)) return true;
      for (; t.IsList(); t = t.Tail().Deref()) stack.push_back(t.Head());
      stack.push_back(t);
    } else if (t.IsStruct()) {
      for (std::uint32_t i = t.Arity(); i >= 1; --i) stack.push_back(t.Arg(i));
    }
  }
  return false;
}

// Rebuilds a tree with every cut list joined to its continuation (continuations of
// continuations included). Explicit stack: parse trees may nest deeply.
class Splicer {
 public:
  explicit Splicer(const KeyTable& table) : table_(table) {}

  Term Run(Term root) {
    Push(root);
    Term result;
    while (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.next < f.items.size()) {
        Term child = f.items[f.next].Deref();
        if (child.IsCompound()) {
          Push(child);  // invalidates f
          continue;
        }
        f.done.push_back(child);
        ++f.next;
        continue;
      }
      Term built = Finish(f);
      if (f.joins) in_progress_.Erase(f.joined);
      frames_.pop_back();
      if (frames_.empty()) {
        result = built;
      } else {
        Frame& parent = frames_.back();
        parent.done.push_back(built);
        ++parent.next;
      }
    }
    return result;
  }

 private:
  struct Frame {
    Term original;
    bool is_list = false;
    std::vector<Term> items;  // arguments, or list elements (a continuation list in last place)
    Term tail;
    bool joins = false;  // the last item is the continuation list of a cut
    Term joined;  // the key of that continuation
    std::vector<Term> done;
    std::size_t next = 0;
  };

  void Push(Term t) {
    Frame f;
    f.original = t;
    if (t.IsList()) {
      f.is_list = true;
      f.items = ul::ListElements(t, &f.tail);
      if (IsCutList(t)) {
        Term key = f.items.back().Deref().Arg(1);
        const Term* rest = table_.Find(key);
        if (rest != nullptr && (rest->Deref().IsList() || rest->Deref().IsNil()) &&
            in_progress_.Insert(key)) {
          f.items.back() = rest->Deref();
          f.joins = true;
          f.joined = key;
        }
      }
    } else {
      for (std::uint32_t i = 1; i <= t.Arity(); ++i) f.items.push_back(t.Arg(i));
    }
    frames_.push_back(std::move(f));
  }

  static Term Finish(Frame& f) {
    if (f.is_list) {
      if (f.joins) {
        Term rest = f.done.back();
        f.done.pop_back();
        return ul::Term::List(f.done, rest);
      }
      bool same = true;
      for (std::size_t i = 0; i < f.items.size(); ++i)
        same = same && f.items[i].SameWord(f.done[i]);
      return same ? f.original : ul::Term::List(f.done, f.tail);
    }
    bool same = true;
    for (std::size_t i = 0; i < f.items.size(); ++i) same = same && f.items[i].SameWord(f.done[i]);
    return same ? f.original : ul::Term::Struct(f.original.Functor(), f.done);
  }

  const KeyTable& table_;
  std::vector<Frame> frames_;
  KeySet in_progress_;
};

}  // namespace

void KeyedTrees::SpliceContinuations() {
  const KeyTable& table = *current_;
  if (!table.has_list_trees()) return;  // no continuation clause: no list to join
  current_->Transform([&](Term, Term tree) {
    // A continuation clause is a list; it is joined into the list it continues.
    if (tree.Deref().IsList() || !HoldsCutList(tree)) return tree;
    return Splicer(table).Run(tree.Deref());
  });
}

// ---- Searching ------------------------------------------------------------------------------

std::optional<Term> FindSubterm(const KeyedTrees& trees, Term root, int max_depth,
                                const std::function<bool(Term)>& hit) {
  struct Item {
    Term t;
    int budget;
  };
  std::vector<Item> stack;
  for (int budget = 0; budget <= max_depth; ++budget) {
    KeySet expanded;
    stack.clear();
    stack.push_back({root, budget});
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      Term t = item.t.Deref();
      if (t.IsList()) {
        stack.push_back({t.Tail(), item.budget});
        stack.push_back({t.Head(), item.budget});
        continue;
      }
      if (!t.IsStruct()) continue;
      if (IsRef(t)) {
        Term key = t.Arg(1);
        const Term* tree = trees.Find(key);
        if (tree != nullptr && expanded.Insert(key)) { stack.push_back({*tree, item.budget}); }
        continue;
      }
      if (hit(t)) return t;
      if (item.budget > 0) {
        for (std::uint32_t i = t.Arity(); i >= 1; --i) stack.push_back({t.Arg(i), item.budget - 1});
      }
    }
  }
  return std::nullopt;
}

std::optional<Term> NodeSrcpos(const KeyedTrees& trees, Term node, ul::AtomId functor,
                               int depth_used) {
  const Words& w = W();
  std::optional<Term> found;
  if (functor == w.aggregate || functor == w.delay_stmt) {
    found = FindSubterm(trees, node, 7 - depth_used, [&](Term t) { return t.Is(functor, 2); });
    if (found) found = found->Arg(2).Deref();
  } else {
    found = FindSubterm(trees, node, 5 - depth_used, [&](Term t) {
      return t.Functor() == functor && t.Arity() >= 1 && t.Arg(t.Arity()).Deref().Is(w.srcpos, 3);
    });
    if (found) found = found->Arg(found->Arity()).Deref();
  }
  if (found && found->Is(w.srcpos, 3)) return found;
  return std::nullopt;
}

// ---- Names ----------------------------------------------------------------------------------

Term IdText(Term id) {
  id = id.Deref();
  return id.Is(W().id, 1) ? id.Arg(1).Deref() : id;
}

Term ReversedNames(Term expanded_name) {
  std::vector<Term> names = ul::ListElements(expanded_name.Deref().Arg(1));
  for (Term& n : names) n = IdText(n);
  std::reverse(names.begin(), names.end());
  return Term::List(names);
}

ul::AtomId UpperAtom(ul::AtomId name) {
  static std::unordered_map<ul::AtomId, ul::AtomId> cache;
  static std::uint64_t releases = 0;
  if (releases != ul::SymbolReleases()) {
    cache.clear();
    releases = ul::SymbolReleases();
  }
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  ul::AtomId up = ul::Intern(ul::UpperText(ul::SymbolText(name)));
  cache.emplace(name, up);
  return up;
}

ul::AtomId UpperAtom(Term name) {
  name = name.Deref();
  if (name.IsAtom() || name.IsString()) return UpperAtom(name.Symbol());
  return ul::Intern(ul::UpperText(ul::TextOf(name)));
}

bool NamesEqual(Term a, Term b) { return UpperAtom(a) == UpperAtom(b); }

bool NamesListEqual(Term a, Term b) {
  if (ul::Identical(a, b)) return true;
  Term x = a.Deref();
  Term y = b.Deref();
  for (; x.IsList() && y.IsList(); x = x.Tail().Deref(), y = y.Tail().Deref()) {
    if (!NamesEqual(x.Head(), y.Head())) return false;
  }
  return x.IsNil() && y.IsNil();
}

// ---- Profiles -------------------------------------------------------------------------------

namespace {

// The identifier of id(A) or expanded_name([id(A)]), when t is such a simple name.
std::optional<Term> SimpleName(Term t) {
  const Words& w = W();
  if (t.Is(w.id, 1)) return t.Arg(1);
  if (t.Is(w.expanded_name, 1)) {
    Term l = t.Arg(1).Deref();
    if (l.IsList() && l.Tail().IsNil() && l.Head().Deref().Is(w.id, 1))
      return l.Head().Deref().Arg(1);
  }
  return std::nullopt;
}

// Whether a qualified name (an expanded name or a selected component) ends in the name a.
bool EndsIn(Term q, Term a) {
  const Words& w = W();
  if (q.Is(w.expanded_name, 1)) {
    Term last;
    for (Term l = q.Arg(1).Deref(); l.IsList(); l = l.Tail().Deref()) last = l.Head().Deref();
    return last.IsValid() && last.Is(w.id, 1) && NamesEqual(last.Arg(1), a);
  }
  if (q.Is(w.selected_component, 2)) {
    Term sel = q.Arg(2).Deref();
    if (sel.Is(w.selector, 1)) {
      Term x = sel.Arg(1).Deref();
      return x.Is(w.id, 1) && NamesEqual(x.Arg(1), a);
    }
  }
  return false;
}

bool LeafMatch(Term a, Term b) {
  const Words& w = W();
  if (ul::Identical(a, b)) return true;
  if (a.IsStruct() && b.IsStruct() && a.Functor() == w.srcpos && b.Functor() == w.srcpos)
    return true;
  if (a.Is(w.numeric_lit, 1) && b.Is(w.numeric_lit, 1)) return true;
  if (a.Is(w.id, 1) && b.Is(w.id, 1) && NamesEqual(a.Arg(1), b.Arg(1))) return true;
  if (auto n = SimpleName(a); n && EndsIn(b, *n)) return true;
  if (auto n = SimpleName(b); n && EndsIn(a, *n)) return true;
  return false;
}

}  // namespace

bool SpecsMatch(Term a, Term b) {
  std::vector<std::pair<Term, Term>> pending{{a, b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    x = x.Deref();
    y = y.Deref();
    if (LeafMatch(x, y)) continue;
    if (!x.IsCompound() || !y.IsCompound() || x.IsList() != y.IsList() ||
        x.Functor() != y.Functor() || x.Arity() != y.Arity()) {
      return false;
    }
    for (std::uint32_t i = 1; i <= x.Arity(); ++i) pending.emplace_back(x.Arg(i), y.Arg(i));
  }
  return true;
}

}  // namespace bank
