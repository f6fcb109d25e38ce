// The fact store of one program run: facts grouped by predicate (name and number of arguments)
// in store order, 32 global counters, and terms recorded under keys.
//
// Facts are stored as copies (their variables become fresh ones). Within a predicate every
// fact sits on one chain in store order, and also on chains of the facts with the same first
// argument: by its value when atomic, by the name and arity of a structure, and by the whole
// argument when that is a ground structure (key(M, N) finds its keyed tree at once). A query with
// a bound first argument merges the few chains that can match, in store order, so lookups do not
// scan. Removal unlinks a fact in constant time.
//
// Queries follow the store as it changes: a fact added at the back before a query has passed the
// end is met, a fact removed before the query reaches it is skipped, and removing the fact a
// query stands on does not disturb that query.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "unitlib/term.h"

namespace ul {

class FactStore;
struct FactNode;
struct Predicate;

// A stored fact or recorded term; 0 is "no reference".
using Ref = std::uint64_t;
// A reference as a term, to be kept inside other terms ('$ref'(N)), and back (0 when t is none).
Term RefTerm(Ref r);
Ref RefOf(Term t);

// Tag for a query over the terms recorded under a key.
struct InRecorded {};

// Iterates over the facts that unify with a pattern, in store order. Each Next() after the first
// undoes every binding made since the first Next() (the query's own and the caller's), then
// binds the pattern to the next matching fact. The bindings of the last solution stay when the
// query is left (commit to it), so `if (q.Next())` takes the first solution.
class Query {
 public:
  Query(FactStore& store, Term pattern);
  // The terms recorded under key that unify with pattern, in order.
  Query(FactStore& store, Term key, Term pattern, InRecorded);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool Next();
  // The stored fact of the current solution (read-only: never bind its variables).
  Term Fact() const;
  Ref CurrentRef() const;
  // Removes the fact of the current solution; the query goes on behind it.
  void RemoveCurrent();

 private:
  // One chain that candidates come from, in store order.
  struct Cursor {
    int link = 0;  // which links of a node the chain uses
    int chain = 0;  // which chain of the predicate
    std::uint64_t key = 0;
    FactNode* pos = nullptr;  // the last node taken (pinned, so that it stays linked)
    bool started = false;
  };
  void Init(std::uint64_t pred_key);
  FactNode* NextCandidate();
  FactStore& store_;
  Term pattern_;
  std::uint64_t pred_key_ = 0;
  Predicate* pred_ = nullptr;
  // The chains whose merge in store order gives every fact that can match: the predicate's
  // chain, or the chains of the bound first argument and of the facts it may unify with.
  Cursor cursors_[3];
  int cursor_count_ = 0;
  FactNode* cur_ = nullptr;  // the node of the current solution
  bool marked_ = false;  // the first Next() has marked the trail
  Choice choice_;
};

class FactStore {
 public:
  FactStore();
  ~FactStore();
  FactStore(const FactStore&) = delete;
  FactStore& operator=(const FactStore&) = delete;

  // Facts. fact must be an atom or a structure (a list cell counts as '.'/2).
  Ref AddFront(Term fact);
  Ref AddBack(Term fact);
  // Adds at the back a fact that nothing else refers to and whose variables are all unbound
  // (a clause just read), storing the term itself instead of a copy.
  Ref AddBackFresh(Term fact);
  // The first fact that unifies with pattern, leaving pattern bound to it.
  bool First(Term pattern) {
    Query q(*this, pattern);
    return q.Next();
  }
  // Removes the first fact that unifies with pattern, leaving pattern bound to it.
  bool RemoveFirst(Term pattern);
  // Removes every fact that unifies with pattern; binds nothing. Gives the number removed.
  std::size_t RemoveAll(Term pattern);
  // Copies of template, one per fact that unifies with pattern, in store order, as a list.
  Term CollectAll(Term tmpl, Term pattern);
  // Number of live facts of a predicate.
  std::size_t Count(AtomId functor, std::uint32_t arity) const;
  std::size_t Count(std::string_view functor, std::uint32_t arity) const {
    return Count(Intern(functor), arity);
  }
  // Visits the stored facts of a predicate in store order without copying or unifying. The
  // terms are the store's own: read them, never bind them. Stop by returning false.
  void ForEach(AtomId functor, std::uint32_t arity, const std::function<bool(Term)>& visit) const;
  // The term of a fact or recorded term (a fresh copy when it holds variables, so that binding
  // them leaves the store alone), or an invalid Term when the reference is erased.
  Term TermOf(Ref ref) const;
  // The stored term itself, without a copy: read it, never bind it. Invalid when erased.
  Term StoredTermOf(Ref ref) const;
  bool Erase(Ref ref);  // removes one fact or recorded term by its reference

  // Counters 0..31, all 0 at start. A counter number outside that range makes them fail. A
  // counter never wraps: incrementing past the largest value is a run-time error.
  bool SetCounter(int n, std::int32_t value);
  bool ReadCounter(int n, std::int32_t& value) const;
  bool ReadThenIncrement(int n, std::int32_t& value);

  // Recorded terms: under each key (an atom, or the name of a structure), a sequence of terms.
  Ref RecordFront(Term key, Term t);
  Ref RecordBack(Term key, Term t);
  // The recorded terms under key that unify with pattern, in order: retry through the callback,
  // which returns true to keep that solution (its bindings stay) and stop.
  bool Recorded(Term key, Term pattern, const std::function<bool(Ref)>& on_solution);
  // References of every term recorded under key, in order.
  std::vector<Ref> RecordedRefs(Term key) const;
  // Replaces the recorded term under ref by a copy of t. False for an erased reference and for a
  // fact, whose predicate and place in the index come from its term.
  bool Replace(Ref ref, Term t);
  void EraseAll(Term key);
  // Compacting and garbage collection: no visible effect.
  void Compact() {}

 private:
  friend class Query;
  friend struct FactNode;
  Predicate& PredicateFor(std::uint64_t pred_key);
  Predicate* FindPredicate(std::uint64_t pred_key) const;
  Ref Add(Term fact, bool front, std::uint64_t pred_key, bool indexed, bool copy = true);
  void EraseNode(FactNode* n);
  void Unpin(FactNode* n);
  void Unlink(FactNode* n);
  // Nodes come from chunks and go back to a free list.
  FactNode* NewNode();
  void ReleaseNode(FactNode* n);
  FactNode* NodeOf(Ref ref) const;  // nullptr when erased or never made

  static constexpr std::size_t kNodesPerChunk = 1024;
  std::unordered_map<std::uint64_t, std::unique_ptr<Predicate>> predicates_;
  std::vector<FactNode*> by_ref_;  // live nodes by reference number
  std::vector<std::unique_ptr<FactNode[]>> node_chunks_;
  std::size_t chunk_used_ = 0;
  FactNode* free_nodes_ = nullptr;
  std::array<std::int32_t, 32> counters_{};
  Ref next_ref_ = 1;
};

}  // namespace ul
