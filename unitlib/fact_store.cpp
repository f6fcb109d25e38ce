// The fact store: predicates as chains of nodes in store order, with a chain per first-argument
// key, counters and recorded terms.
#include "fact_store.h"

#include <bit>
#include <cstring>

namespace ul {

struct Chain {
  FactNode* head = nullptr;
  FactNode* tail = nullptr;
};

struct FactNode {
  Term term;
  Ref ref = 0;
  std::int64_t stamp = 0;  // store order within the predicate
  bool ground = true;
  bool erased = false;
  bool keyed = false;      // on a key chain (else on the unkeyed chain)
  int pins = 0;            // queries standing on this node
  std::uint64_t key = 0;
  Predicate* pred = nullptr;
  FactNode* prev = nullptr;  // the predicate's chain
  FactNode* next = nullptr;
  FactNode* kprev = nullptr;  // the key chain or the unkeyed chain
  FactNode* knext = nullptr;
};

struct Predicate {
  Chain all;
  Chain unkeyed;
  std::unordered_map<std::uint64_t, Chain> by_key;
  std::size_t live = 0;
  std::int64_t front_stamp = 0;
  std::int64_t back_stamp = 0;
};

namespace {

constexpr std::uint64_t kRecordedBit = std::uint64_t{1} << 63;

std::uint64_t PredicateKey(Term t) {
  t = t.Deref();
  return (std::uint64_t{t.Functor()} << 32) | t.Arity();
}

std::uint64_t RecordKey(Term key) { return kRecordedBit | (std::uint64_t{key.Deref().Functor()} << 32); }

// The index key of a bound first argument: equal for every two terms that can unify.
std::uint64_t ArgKey(Term a) {
  switch (a.kind()) {
    case Kind::kStruct:
    case Kind::kList: return (((std::uint64_t{a.Functor()} << 24) ^ a.Arity()) << 3) | 5;
    case Kind::kFloat: {
      double d = a.AsFloat();
      if (d == 0) d = 0;  // -0.0 unifies with 0.0
      return (std::bit_cast<std::uint64_t>(d) * 0x9E3779B97F4A7C15ull) | 3;
    }
    default: return a.bits();  // atoms, integers and strings are one word each
  }
}

void PushBack(Chain& c, FactNode* n, FactNode* FactNode::*prev, FactNode* FactNode::*next) {
  n->*prev = c.tail;
  n->*next = nullptr;
  if (c.tail) c.tail->*next = n; else c.head = n;
  c.tail = n;
}

void PushFront(Chain& c, FactNode* n, FactNode* FactNode::*prev, FactNode* FactNode::*next) {
  n->*next = c.head;
  n->*prev = nullptr;
  if (c.head) c.head->*prev = n; else c.tail = n;
  c.head = n;
}

void Remove(Chain& c, FactNode* n, FactNode* FactNode::*prev, FactNode* FactNode::*next) {
  if (n->*prev) (n->*prev)->*next = n->*next; else c.head = n->*next;
  if (n->*next) (n->*next)->*prev = n->*prev; else c.tail = n->*prev;
}

// Unifies pattern with a stored term. Stored variables are never bound: a term that holds
// variables is copied once it is known to unify.
bool Match(Term pattern, const FactNode* n) {
  if (n->ground) return Unify(pattern, n->term);
  if (!Unifiable(pattern, n->term)) return false;
  return Unify(pattern, Copy(n->term));
}

}  // namespace

// ---- Query ----------------------------------------------------------------------------------

Query::Query(FactStore& store, Term pattern) : store_(store), pattern_(pattern) {
  Init(PredicateKey(pattern));
  Term p = pattern.Deref();
  if (p.Arity() > 0 && !p.Arg(1).IsVar()) {
    by_key_ = true;
    key_ = ArgKey(p.Arg(1));
  }
}

Query::Query(FactStore& store, Term key, Term pattern, InRecorded) : store_(store), pattern_(pattern) {
  Init(RecordKey(key));
}

void Query::Init(std::uint64_t pred_key) {
  pred_key_ = pred_key;
  pred_ = store_.FindPredicate(pred_key);
}

Query::~Query() {
  for (FactNode* n : pos_) if (n) store_.Unpin(n);
}

// The next live node in store order after the positions, which it advances.
FactNode* Query::NextCandidate() {
  auto after = [&](int i) -> FactNode* {
    FactNode* n;
    if (!by_key_) {
      n = started_[0] ? pos_[0]->next : pred_->all.head;
      while (n && n->erased) n = n->next;
      return n;
    }
    if (started_[i]) {
      n = pos_[i]->knext;
    } else if (i == 1) {
      n = pred_->unkeyed.head;
    } else {
      auto it = pred_->by_key.find(key_);
      n = it == pred_->by_key.end() ? nullptr : it->second.head;
    }
    while (n && n->erased) n = n->knext;
    return n;
  };
  FactNode* a = after(0);
  FactNode* b = by_key_ ? after(1) : nullptr;
  int which;
  if (a && b) which = a->stamp < b->stamp ? 0 : 1;
  else if (a) which = 0;
  else if (b) which = 1;
  else return nullptr;
  FactNode* n = which == 0 ? a : b;
  ++n->pins;
  if (pos_[which]) store_.Unpin(pos_[which]);
  pos_[which] = n;
  started_[which] = true;
  return n;
}

bool Query::Next() {
  choice_.Undo();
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

FactStore::~FactStore() {
  for (auto& [k, p] : predicates_) {
    for (FactNode* n = p->all.head; n;) {
      FactNode* next = n->next;
      delete n;
      n = next;
    }
  }
}

Predicate& FactStore::PredicateFor(std::uint64_t pred_key) {
  auto& slot = predicates_[pred_key];
  if (!slot) slot = std::make_unique<Predicate>();
  return *slot;
}

Predicate* FactStore::FindPredicate(std::uint64_t pred_key) const {
  auto it = predicates_.find(pred_key);
  return it == predicates_.end() ? nullptr : it->second.get();
}

Ref FactStore::Add(Term fact, bool front, std::uint64_t pred_key, bool indexed) {
  Predicate& p = PredicateFor(pred_key);
  auto* n = new FactNode;
  // The copy holds no variable cell of the caller, so undoing the caller's bindings later
  // leaves the stored fact as it was.
  n->term = Copy(fact);
  n->ground = IsGround(n->term);
  n->ref = next_ref_++;
  n->pred = &p;
  Term t = n->term;
  if (indexed && t.Arity() > 0 && !t.Arg(1).IsVar()) {
    n->keyed = true;
    n->key = ArgKey(t.Arg(1));
  }
  Chain& k = n->keyed ? p.by_key[n->key] : p.unkeyed;
  if (front) {
    n->stamp = --p.front_stamp;
    PushFront(p.all, n, &FactNode::prev, &FactNode::next);
    PushFront(k, n, &FactNode::kprev, &FactNode::knext);
  } else {
    n->stamp = ++p.back_stamp;
    PushBack(p.all, n, &FactNode::prev, &FactNode::next);
    PushBack(k, n, &FactNode::kprev, &FactNode::knext);
  }
  ++p.live;
  by_ref_.emplace(n->ref, n);
  return n->ref;
}

Ref FactStore::AddFront(Term fact) { return Add(fact, true, PredicateKey(fact), true); }
Ref FactStore::AddBack(Term fact) { return Add(fact, false, PredicateKey(fact), true); }

void FactStore::EraseNode(FactNode* n) {
  if (n->erased) return;
  n->erased = true;
  --n->pred->live;
  by_ref_.erase(n->ref);
  if (n->pins == 0) Unlink(n);
}

void FactStore::Unpin(FactNode* n) {
  if (--n->pins == 0 && n->erased) Unlink(n);
}

void FactStore::Unlink(FactNode* n) {
  Predicate& p = *n->pred;
  Remove(p.all, n, &FactNode::prev, &FactNode::next);
  if (n->keyed) {
    auto it = p.by_key.find(n->key);
    Remove(it->second, n, &FactNode::kprev, &FactNode::knext);
    if (!it->second.head) p.by_key.erase(it);
  } else {
    Remove(p.unkeyed, n, &FactNode::kprev, &FactNode::knext);
  }
  delete n;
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

void FactStore::ForEach(AtomId functor, std::uint32_t arity, const std::function<bool(Term)>& visit) const {
  Predicate* p = FindPredicate((std::uint64_t{functor} << 32) | arity);
  if (!p) return;
  auto* self = const_cast<FactStore*>(this);
  FactNode* n = p->all.head;
  while (n && n->erased) n = n->next;
  if (n) ++n->pins;  // the visitor may remove facts, the one it sees too
  while (n) {
    bool go_on = visit(n->term);
    FactNode* next = n->next;
    while (next && next->erased) next = next->next;
    if (next && go_on) ++next->pins;
    self->Unpin(n);
    if (!go_on) return;
    n = next;
  }
}

Term FactStore::TermOf(Ref ref) const {
  auto it = by_ref_.find(ref);
  if (it == by_ref_.end()) return Term();
  const FactNode* n = it->second;
  return n->ground ? n->term : Copy(n->term);
}

bool FactStore::Erase(Ref ref) {
  auto it = by_ref_.find(ref);
  if (it == by_ref_.end()) return false;
  EraseNode(it->second);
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
  counters_[n] = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1);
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
    for (FactNode* n = p->all.head; n; n = n->next) if (!n->erased) out.push_back(n->ref);
  }
  return out;
}

bool FactStore::Replace(Ref ref, Term t) {
  auto it = by_ref_.find(ref);
  if (it == by_ref_.end()) return false;
  FactNode* n = it->second;
  n->term = Copy(t);
  n->ground = IsGround(n->term);
  return true;
}

void FactStore::EraseAll(Term key) {
  Predicate* p = FindPredicate(RecordKey(key));
  if (!p) return;
  for (FactNode* n = p->all.head; n;) {
    FactNode* next = n->next;
    EraseNode(n);
    n = next;
  }
}

}  // namespace ul
