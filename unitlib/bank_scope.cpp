#include "unitlib/bank_scope.h"

#include <algorithm>

#include "unitlib/bank_trees.h"
#include "unitlib/bank_words.h"
#include "unitlib/utility.h"

namespace bank {

using ul::Term;

Regions::Regions() { nodes_.push_back({kOuterRegion, Term::Nil()}); }

RegionId Regions::Child(RegionId parent, std::int32_t head) {
  std::uint64_t k = (std::uint64_t{parent} << 32) | static_cast<std::uint32_t>(head);
  auto [it, fresh] = index_.try_emplace(k, static_cast<RegionId>(nodes_.size()));
  if (fresh) nodes_.push_back({parent, Term::Cons(Term::Int(head), nodes_[parent].path)});
  return it->second;
}

RegionId Regions::OfPath(Term id_path) {
  std::vector<std::int32_t> ids;
  for (Term l = id_path.Deref(); l.IsList(); l = l.Tail().Deref()) ids.push_back(l.Head().AsInt());
  RegionId r = kOuterRegion;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) r = Child(r, *it);
  return r;
}

namespace {

ul::AtomId NameAtom(Term name) {
  name = name.Deref();
  if (name.IsAtom() || name.IsString()) return name.Symbol();
  return ul::Intern(ul::TextOf(name));
}

}  // namespace

void Scope::Declare(Term name, EntRef id, RegionId region) {
  Add({name, id, region, W().declared});
}

void Scope::Add(const VisibleName& v) {
  const Words& w = W();
  ul::AtomId upper = UpperAtom(v.name);
  std::vector<std::uint32_t>& named = by_name_[upper];
  if (v.how == w.withed || v.how == w.used) {
    for (std::uint32_t i : named) {
      const Entry& e = entries_[i];
      if (e.alive && e.v.id == v.id && NameAtom(e.v.name) == NameAtom(v.name)) return;
    }
  }
  auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({v, upper, true});
  ++alive_;
  named.push_back(index);
  by_region_[v.region].push_back(index);
}

std::optional<EntRef> Scope::Lookup(ul::AtomId upper) {
  auto it = by_name_.find(upper);
  if (it != by_name_.end()) {
    std::vector<std::uint32_t>& list = it->second;
    while (!list.empty() && !entries_[list.back()].alive) list.pop_back();
    for (auto i = list.rbegin(); i != list.rend(); ++i) {
      if (entries_[*i].alive) return entries_[*i].v.id;
    }
  }
  return std::nullopt;
}

void Scope::Kill(std::uint32_t i) {
  Entry& e = entries_[i];
  if (!e.alive) return;
  e.alive = false;
  --alive_;
}

void Scope::RemoveRegion(RegionId r) {
  auto it = by_region_.find(r);
  if (it == by_region_.end()) return;
  for (std::uint32_t i : it->second) Kill(i);
  by_region_.erase(it);
}

void Scope::Collect(RegionId r, bool all, std::vector<VisibleName>& out) const {
  if (all) {
    for (auto i = entries_.rbegin(); i != entries_.rend(); ++i) {
      if (i->alive) out.push_back(i->v);
    }
    return;
  }
  auto it = by_region_.find(r);
  if (it == by_region_.end()) return;
  for (auto i = it->second.rbegin(); i != it->second.rend(); ++i) {
    if (entries_[*i].alive) out.push_back(entries_[*i].v);
  }
}

void Scope::Trace(const char* text, RegionId r) const {
  ul::dbg_print(Term::List({Term::Atom(text), regions_.Path(r)}));
}

void Scope::Enter(RegionId r) {
  ul::dbg_print(Term::Nil());
  Trace("Entering DR ", r);
}

void Scope::Leave(RegionId r) {
  ul::dbg_print(Term::Nil());
  Trace("BEFORE Leaving DR ", r);
  RemoveRegion(r);
  if (regions_.IsLibraryRegion(r)) RemoveRegion(kOuterRegion);
  Trace("AFTER Leaving DR ", r);
}

void Scope::Save(ul::AtomId kind, RegionId r) {
  ul::dbg_print(Term::Nil());
  Trace("BEFORE Saving DR ", r);
  bool stub = kind == W().b_stub;
  std::vector<VisibleName> names;
  Collect(r, stub, names);
  RemoveRegion(r);
  if (regions_.IsLibraryRegion(r)) {
    Collect(kOuterRegion, false, names);
    RemoveRegion(kOuterRegion);
  }
  std::vector<VisibleName>& saved = saved_[r];
  if (stub) saved.clear();
  saved.insert(saved.end(), names.begin(), names.end());
  Trace("AFTER Saving DR ", r);
}

void Scope::Reenter(RegionId r) {
  ul::dbg_print(Term::Nil());
  Trace("BEFORE Re-entering DR ", r);
  auto it = saved_.find(r);
  if (it != saved_.end()) {
    std::vector<VisibleName> names = std::move(it->second);
    saved_.erase(it);
    for (auto i = names.rbegin(); i != names.rend(); ++i) Add(*i);
  }
  Trace("AFTER Re-entering DR ", r);
}

void Scope::Clear() {
  entries_.clear();
  alive_ = 0;
  by_name_.clear();
  by_region_.clear();
}

}  // namespace bank
