// The fact store: predicates as chains of nodes in store order, with a chain per first-argument
// key, counters and recorded terms.
#include "unitlib/fact_store.h"

#include <bit>
#include <climits>
#include <cstring>

#include "unitlib/program.h"
#include "unitlib/term_text.h"

namespace ul {

struct Chain {
  FactNode* head = nullptr;
  FactNode* tail = nullptr;
};

struct Link {
  FactNode* prev = nullptr;
  FactNode* next = nullptr;
};

// The chains a node can be on. Link 0: the predicate's chain. Link 1: the unkeyed chain (first
// argument unbound, or no argument) or the chain of the first argument's principal key. Link 2,
// for a structure as first argument: the chain of the whole argument when it is ground, else the
// chain of the open structures of that name and arity.
enum ChainKind { kAll, kUnkeyed, kPrincipal, kDeep, kOpen };

struct FactNode {
  Term term;
  Ref ref = 0;
  std::int64_t stamp = 0;  // store order within the predicate
  bool ground = true;
  bool recorded = false;  // a recorded term, on no index
  bool erased = false;
  int pins = 0;  // queries standing on this node
  ChainKind chain1 = kUnkeyed;
  ChainKind chain2 = kAll;  // kAll: on no chain of link 2
  std::uint64_t key1 = 0;
  std::uint64_t key2 = 0;
  Predicate* pred = nullptr;
  Link link[3];
};

struct Predicate {
  Chain all;
  Chain unkeyed;
  std::unordered_map<std::uint64_t, Chain> principal;
  std::unordered_map<std::uint64_t, Chain> deep;
  std::unordered_map<std::uint64_t, Chain> open;
  std::size_t live = 0;
  std::int64_t front_stamp = 0;
  std::int64_t back_stamp = 0;

  std::unordered_map<std::uint64_t, Chain>* MapOf(ChainKind k) {
    switch (k) {
      case kPrincipal: return &principal;
      case kDeep: return &deep;
      case kOpen: return &open;
      default: return nullptr;
    }
  }
  Chain* Find(ChainKind k, std::uint64_t key) {
    if (k == kAll) return &all;
    if (k == kUnkeyed) return &unkeyed;
    auto* m = MapOf(k);
    auto it = m->find(key);
    return it == m->end() ? nullptr : &it->second;
  }
  Chain& Get(ChainKind k, std::uint64_t key) {
    if (k == kAll) return all;
    if (k == kUnkeyed) return unkeyed;
    return (*MapOf(k))[key];
  }
};

namespace {

constexpr std::uint64_t kRecordedBit = std::uint64_t{1} << 63;

// The key of a pattern's predicate; a term that can be no fact (a number, a string, a variable)
// gets a key that no predicate has.
constexpr std::uint64_t kNoPredicate = ~std::uint64_t{0};

std::uint64_t PredicateKey(Term t) {
  t = t.Deref();
  if (!t.IsAtom() && !t.IsCompound()) return kNoPredicate;
  return (std::uint64_t{t.Functor()} << 32) | t.Arity();
}

// Terms are recorded under an atom or the name of a structure; any other key is the atom of its
// text.
std::uint64_t RecordKey(Term key) {
  key = key.Deref();
  AtomId name = key.IsAtom() || key.IsCompound() ? key.Functor() : Intern(WriteQuoted(key));
  return kRecordedBit | (std::uint64_t{name} << 32);
}

std::uint64_t FloatBits(double d) {
  if (d == 0) d = 0;  // -0.0 unifies with 0.0
  return std::bit_cast<std::uint64_t>(d);
}

// The principal key of a bound term: equal for every two terms that can unify.
std::uint64_t PrincipalKey(Term a) {
  switch (a.kind()) {
    case Kind::kStruct:
    case Kind::kList: return (((std::uint64_t{a.Functor()} << 24) ^ a.Arity()) << 3) | 5;
    case Kind::kFloat: return (FloatBits(a.AsFloat()) * 0x9E3779B97F4A7C15ull) | 3;
    default: return a.bits();  // atoms, integers and strings are one word each
  }
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}

// A hash of a whole ground term: equal for every two ground terms that unify.
std::uint64_t DeepKey(Term t) {
  std::uint64_t h = 0;
  static std::vector<Term> todo;
  todo.clear();
  todo.push_back(t);
  while (!todo.empty()) {
    Term x = todo.back().Deref();
    todo.pop_back();
    h = Mix(h, PrincipalKey(x));
    for (std::uint32_t i = x.Arity(); i >= 1; --i) todo.push_back(x.Arg(i));
  }
  return h;
}

void PushBack(Chain& c, FactNode* n, int l) {
  n->link[l].prev = c.tail;
  n->link[l].next = nullptr;
  if (c.tail) c.tail->link[l].next = n;
  else c.head = n;
  c.tail = n;
}

void PushFront(Chain& c, FactNode* n, int l) {
  n->link[l].next = c.head;
  n->link[l].prev = nullptr;
  if (c.head) c.head->link[l].prev = n;
  else c.tail = n;
  c.head = n;
}

void Remove(Chain& c, FactNode* n, int l) {
  Link& k = n->link[l];
  if (k.prev) k.prev->link[l].next = k.next;
  else c.head = k.next;
  if (k.next) k.next->link[l].prev = k.prev;
  else c.tail = k.prev;
}

// Unifies pattern with a stored term. Stored variables are never bound: a term that holds
// variables is copied once it is known to unify.
bool Match(Term pattern, const FactNode* n) {
  if (n->ground) return Unify(pattern, n->term);
  if (!Unifiable(pattern, n->term)) return false;
  return Unify(pattern, Copy(n->term));
}

}  // namespace

Term RefTerm(Ref r) {
  if (r > static_cast<Ref>(INT32_MAX)) RunTimeError("Too many stored terms");
  return Term::Struct("$ref", {Term::Int(static_cast<std::int32_t>(r))});
}

Ref RefOf(Term t) {
  t = t.Deref();
  if (!t.Is("$ref", 1) || !t.Arg(1).IsInt()) return 0;
  return static_cast<Ref>(t.Arg(1).AsInt());
}

// ---- Query ----------------------------------------------------------------------------------

Query::Query(FactStore& store, Term pattern) : store_(store), pattern_(pattern) {
  Init(PredicateKey(pattern));
  Term p = pattern.Deref();
  Term a = p.Arity() > 0 ? p.Arg(1).Deref() : Term();
  if (!a.IsValid() || a.IsVar()) {
    cursors_[cursor_count_++].chain = kAll;
    return;
  }
  std::uint64_t pk = PrincipalKey(a);
  if (a.IsCompound() && IsGround(a)) {
    cursors_[cursor_count_++] = Cursor{2, kDeep, DeepKey(a)};
    cursors_[cursor_count_++] = Cursor{2, kOpen, pk};
  } else {
    cursors_[cursor_count_++] = Cursor{1, kPrincipal, pk};
  }
  cursors_[cursor_count_++] = Cursor{1, kUnkeyed, 0};
}

Query::Query(FactStore& store, Term key, Term pattern, InRecorded)
    : store_(store), pattern_(pattern) {
  Init(RecordKey(key));
  cursors_[cursor_count_++].chain = kAll;
}

void Query::Init(std::uint64_t pred_key) {
  pred_key_ = pred_key;
  pred_ = store_.FindPredicate(pred_key);
}

Query::~Query() {
  for (int i = 0; i < cursor_count_; ++i) {
    if (cursors_[i].pos) store_.Unpin(cursors_[i].pos);
  }
}

// The next live node in store order after the cursors' positions; advances that cursor.
FactNode* Query::NextCandidate() {
  FactNode* best = nullptr;
  int best_i = -1;
  for (int i = 0; i < cursor_count_; ++i) {
    Cursor& c = cursors_[i];
    FactNode* n;
    if (c.started) {
      n = c.pos->link[c.link].next;
    } else {
      Chain* ch = pred_->Find(static_cast<ChainKind>(c.chain), c.key);
      n = ch ? ch->head : nullptr;
    }
    while (n && n->erased) n = n->link[c.link].next;
    if (n && (!best || n->stamp < best->stamp)) {
      best = n;
      best_i = i;
    }
  }
  if (!best) return nullptr;
  Cursor& c = cursors_[best_i];
  ++best->pins;
  if (c.pos) store_.Unpin(c.pos);
  c.pos = best;
  c.started = true;
  return best;
}

bool Query::Next() {
  if (marked_) {
    choice_.Undo();
  } else {
    choice_.Mark();  // bindings made before the first solution stay
    marked_ = true;
  }
  cur_ = nullptr;
  if (!pred_) pred_ = store_.FindPredicate(pred_key_);  // facts may have come since the start
  if (!pred_) return false;
  while (FactNode* n = NextCandidate()) {
    if (Match(pattern_, n)) {
      cur_ = n;
      return true;
    }
  }
  return false;
}

Term Query::Fact() const { return cur_ ? cur_->term : Term(); }
Ref Query::CurrentRef() const { return cur_ ? cur_->ref : 0; }

void Query::RemoveCurrent() {
  if (cur_) store_.EraseNode(cur_);
}

// ---- FactStore ------------------------------------------------------------------------------

FactStore::FactStore() = default;
FactStore::~FactStore() = default;

FactNode* FactStore::NewNode() {
  FactNode* n = free_nodes_;
  if (n != nullptr) {
    free_nodes_ = n->link[0].next;
    *n = FactNode();
    return n;
  }
  if (node_chunks_.empty() || chunk_used_ == kNodesPerChunk) {
    node_chunks_.emplace_back(new FactNode[kNodesPerChunk]);
    chunk_used_ = 0;
  }
  return &node_chunks_.back()[chunk_used_++];
}

void FactStore::ReleaseNode(FactNode* n) {
  n->link[0].next = free_nodes_;
  free_nodes_ = n;
}

FactNode* FactStore::NodeOf(Ref ref) const { return ref < by_ref_.size() ? by_ref_[ref] : nullptr; }

Predicate& FactStore::PredicateFor(std::uint64_t pred_key) {
  auto& slot = predicates_[pred_key];
  if (!slot) slot = std::make_unique<Predicate>();
  return *slot;
}

Predicate* FactStore::FindPredicate(std::uint64_t pred_key) const {
  auto it = predicates_.find(pred_key);
  return it == predicates_.end() ? nullptr : it->second.get();
}

Ref FactStore::Add(Term fact, bool front, std::uint64_t pred_key, bool indexed, bool copy) {
  if (pred_key == kNoPredicate) RunTimeError("Not a fact: " + WriteQuoted(fact));
  Predicate& p = PredicateFor(pred_key);
  FactNode* n = NewNode();
  // The copy holds no variable cell of the caller, so undoing the caller's bindings later
  // leaves the stored fact as it was. A fresh fact has no such cells to share.
  if (copy) {
    n->term = Copy(fact, &n->ground);
  } else {
    n->term = fact;
    n->ground = IsGround(fact);
  }
  n->ref = next_ref_++;
  n->pred = &p;
  n->recorded = !indexed;
  Term t = n->term;
  Term a = indexed && t.Arity() > 0 ? t.Arg(1).Deref() : Term();
  if (a.IsValid() && !a.IsVar()) {
    n->chain1 = kPrincipal;
    n->key1 = PrincipalKey(a);
    if (a.IsCompound()) {
      bool g = n->ground || IsGround(a);
      n->chain2 = g ? kDeep : kOpen;
      n->key2 = g ? DeepKey(a) : n->key1;
    }
  }
  n->stamp = front ? --p.front_stamp : ++p.back_stamp;
  auto link = [&](Chain& c, int l) {
    if (front) PushFront(c, n, l);
    else PushBack(c, n, l);
  };
  link(p.all, 0);
  link(p.Get(n->chain1, n->key1), 1);
  if (n->chain2 != kAll) link(p.Get(n->chain2, n->key2), 2);
  ++p.live;
  if (by_ref_.size() <= n->ref) by_ref_.resize(n->ref + 1, nullptr);
  by_ref_[n->ref] = n;
  return n->ref;
}

Ref FactStore::AddFront(Term fact) { return Add(fact, true, PredicateKey(fact), true); }
Ref FactStore::AddBack(Term fact) { return Add(fact, false, PredicateKey(fact), true); }
Ref FactStore::AddBackFresh(Term fact) { return Add(fact, false, PredicateKey(fact), true, false); }

void FactStore::EraseNode(FactNode* n) {
  if (n->erased) return;
  n->erased = true;
  --n->pred->live;
  by_ref_[n->ref] = nullptr;
  if (n->pins == 0) Unlink(n);
}

void FactStore::Unpin(FactNode* n) {
  if (--n->pins == 0 && n->erased) Unlink(n);
}

void FactStore::Unlink(FactNode* n) {
  Predicate& p = *n->pred;
  auto unlink = [&](ChainKind k, std::uint64_t key, int l) {
    Chain* c = p.Find(k, key);
    Remove(*c, n, l);
    if (!c->head && k != kAll && k != kUnkeyed) p.MapOf(k)->erase(key);
  };
  unlink(kAll, 0, 0);
  unlink(n->chain1, n->key1, 1);
  if (n->chain2 != kAll) unlink(n->chain2, n->key2, 2);
  ReleaseNode(n);
}

bool FactStore::RemoveFirst(Term pattern) {
  Query q(*this, pattern);
  if (!q.Next()) return false;
  q.RemoveCurrent();
  return true;
}

std::size_t FactStore::RemoveAll(Term pattern) {
  Choice c;
  std::size_t count = 0;
  {
    Query q(*this, pattern);
    while (q.Next()) {
      q.RemoveCurrent();
      ++count;
    }
  }
  c.Undo();
  return count;
}

Term FactStore::CollectAll(Term tmpl, Term pattern) {
  Choice c;
  std::vector<Term> out;
  {
    Query q(*this, pattern);
    while (q.Next()) out.push_back(Copy(tmpl));
  }
  c.Undo();
  return Term::List(out);
}

std::size_t FactStore::Count(AtomId functor, std::uint32_t arity) const {
  Predicate* p = FindPredicate((std::uint64_t{functor} << 32) | arity);
  return p ? p->live : 0;
}

void FactStore::ForEach(AtomId functor, std::uint32_t arity,
                        const std::function<bool(Term)>& visit) const {
  Predicate* p = FindPredicate((std::uint64_t{functor} << 32) | arity);
  if (!p) return;
  auto* self = const_cast<FactStore*>(this);
  FactNode* n = p->all.head;
  while (n && n->erased) n = n->link[0].next;
  if (n) ++n->pins;  // the visitor may remove facts, the one it sees too
  while (n) {
    bool go_on = visit(n->term);
    FactNode* next = n->link[0].next;
    while (next && next->erased) next = next->link[0].next;
    if (next && go_on) ++next->pins;
    self->Unpin(n);
    if (!go_on) return;
    n = next;
  }
}

Term FactStore::TermOf(Ref ref) const {
  const FactNode* n = NodeOf(ref);
  if (n == nullptr) return Term();
  return n->ground ? n->term : Copy(n->term);
}

Term FactStore::StoredTermOf(Ref ref) const {
  const FactNode* n = NodeOf(ref);
  return n == nullptr ? Term() : n->term;
}

bool FactStore::Erase(Ref ref) {
  FactNode* n = NodeOf(ref);
  if (n == nullptr) return false;
  EraseNode(n);
  return true;
}

bool FactStore::SetCounter(int n, std::int32_t value) {
  if (n < 0 || n > 31) return false;
  counters_[n] = value;
  return true;
}

bool FactStore::ReadCounter(int n, std::int32_t& value) const {
  if (n < 0 || n > 31) return false;
  value = counters_[n];
  return true;
}

bool FactStore::ReadThenIncrement(int n, std::int32_t& value) {
  if (n < 0 || n > 31) return false;
  value = counters_[n];
  if (value == INT32_MAX) RunTimeError("Counter overflow");
  counters_[n] = value + 1;
  return true;
}

Ref FactStore::RecordFront(Term key, Term t) { return Add(t, true, RecordKey(key), false); }
Ref FactStore::RecordBack(Term key, Term t) { return Add(t, false, RecordKey(key), false); }

bool FactStore::Recorded(Term key, Term pattern, const std::function<bool(Ref)>& on_solution) {
  Query q(*this, key, pattern, InRecorded{});
  while (q.Next()) {
    if (on_solution(q.CurrentRef())) return true;
  }
  return false;
}

std::vector<Ref> FactStore::RecordedRefs(Term key) const {
  std::vector<Ref> out;
  if (Predicate* p = FindPredicate(RecordKey(key))) {
    for (FactNode* n = p->all.head; n; n = n->link[0].next) {
      if (!n->erased) out.push_back(n->ref);
    }
  }
  return out;
}

bool FactStore::Replace(Ref ref, Term t) {
  FactNode* n = NodeOf(ref);
  if (n == nullptr || !n->recorded) return false;
  n->term = Copy(t, &n->ground);
  return true;
}

void FactStore::EraseAll(Term key) {
  Predicate* p = FindPredicate(RecordKey(key));
  if (!p) return;
  for (FactNode* n = p->all.head; n;) {
    FactNode* next = n->link[0].next;
    EraseNode(n);
    n = next;
  }
}

}  // namespace ul
