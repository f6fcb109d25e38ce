// The merge: target spellings unified, predefined and (on request) isolated units taken out,
// repeated dependencies dropped, missing-unit nodes made, root_node directives checked, and one
// numbered node per unit name.
#include <algorithm>

#include "depdia/depdia.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace dep {

namespace {

// Indices of the elements each kept at its last occurrence, in order.
template <typename Key>
std::vector<std::size_t> KeepLast(const std::vector<std::size_t>& items, Key key) {
  // Walking from the back makes the first successful insert the last occurrence; the final reverse
  // restores the original direction. Keys 4, 7, 4 are collected as 4, 7 and come out as 7, 4.
  std::unordered_set<std::string> seen;
  std::vector<std::size_t> out;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (seen.insert(key(*it)).second) out.push_back(*it);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::size_t> Depdia::DepsInOrder() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < deps_.size(); ++i)
    if (deps_[i].alive) out.push_back(i);
  std::sort(out.begin(), out.end(),
            [&](std::size_t a, std::size_t b) { return deps_[a].order < deps_[b].order; });
  return out;
}

// Only the sort key changes, so indices into deps_ held by a caller stay valid. Of several moved
// dependencies, the one moved last comes first in DepsInOrder.
void Depdia::AddDepFront(std::size_t i) { deps_[i].order = --dep_front_; }

// A name whose records are all dead counts as absent. The lookup is by exact spelling, which is
// why Merge unifies the targets before relying on it.
bool Depdia::HasRecord(const Name& n) const {
  auto it = units_by_key_.find(NameKey(n));
  if (it == units_by_key_.end()) return false;
  for (std::size_t i : it->second)
    if (units_[i].alive) return true;
  return false;
}

// Drops the last part of the name, so the name must not be empty. Returns -1 when no node matches
// under UpperKey.
int Depdia::ParentNode(const Name& subunit) const {
  Name parent(subunit.begin(), subunit.end() - 1);
  auto it = node_by_upper_.find(UpperKey(parent));
  return it == node_by_upper_.end() ? -1 : it->second;
}

// The number is the index in nodes_ plus one. Reference nodes stay out of both maps, so lookups by
// name find only real nodes; emplace keeps the first node when two names share a key.
int Depdia::NewNode(const Name& name, bool reference, bool task) {
  Node n;
  n.name = name;
  n.number = static_cast<int>(nodes_.size()) + 1;
  n.reference = reference;
  SizeNode(n, task);
  nodes_.push_back(std::move(n));
  if (!reference) {
    node_by_key_.emplace(NameKey(name), static_cast<int>(nodes_.size()) - 1);
    node_by_upper_.emplace(UpperKey(name), static_cast<int>(nodes_.size()) - 1);
  }
  return static_cast<int>(nodes_.size()) - 1;
}

// The steps depend on their order: spellings must agree before the exact-key lookups, predefined
// targets must go before missing ones are sought, and missing units get their nodes before the
// real ones.
void Depdia::Merge() {
  // A. Targets spelled as the unit they name; then each other name as first met.
  {
    std::unordered_map<std::string, std::vector<std::size_t>> by_upper;
    for (std::size_t i : DepsInOrder()) by_upper[UpperKey(deps_[i].target)].push_back(i);
    // Respelling leaves the upper key as it was, so by_upper stays valid throughout the loop.
    for (const Unit& u : units_) {
      if (!u.alive) continue;
      auto it = by_upper.find(UpperKey(u.name));
      if (it == by_upper.end()) continue;
      std::string exact = NameKey(u.name);
      for (std::size_t i : it->second) {
        // A target already spelled like the unit keeps its place; only respelled ones move to the
        // front.
        if (NameKey(deps_[i].target) == exact) continue;
        deps_[i].target = u.name;
        AddDepFront(i);
      }
    }
    // The list of the others is taken from its front, then from its back and so on (it is
    // reversed after every step); the first element met of a spelling class gives its spelling.
    std::vector<std::size_t> list;
    for (std::size_t i : DepsInOrder())
      if (!HasRecord(deps_[i].target)) list.push_back(i);
    std::unordered_map<std::string, std::vector<std::size_t>> classes;  // positions in list
    for (std::size_t p = 0; p < list.size(); ++p)
      classes[UpperKey(deps_[list[p]].target)].push_back(p);
    std::vector<char> gone(list.size(), 0);
    std::unordered_set<std::string> done;
    // The open window is [lo, hi). With four unrelated names the heads are taken at positions 0,
    // 3, 1, 2.
    std::size_t lo = 0, hi = list.size();
    bool forward = true;
    for (;;) {
      while (lo < hi && gone[lo]) ++lo;
      while (lo < hi && gone[hi - 1]) --hi;
      if (lo >= hi) break;
      std::size_t head = forward ? lo : hi - 1;
      gone[head] = 1;
      const Dependency& h = deps_[list[head]];
      std::string upper = UpperKey(h.target);
      // Members already spelled like the head are not marked gone, so they turn up later as heads
      // themselves and are passed over here.
      if (done.insert(upper).second) {
        std::string exact = NameKey(h.target);
        Name spelling = h.target;
        const std::vector<std::size_t>& members = classes[upper];
        auto visit = [&](std::size_t p) {
          if (gone[p] || NameKey(deps_[list[p]].target) == exact) return;
          deps_[list[p]].target = spelling;
          AddDepFront(list[p]);
          gone[p] = 1;
        };
        // The direction matters because each respelled member goes to the very front: the last one
        // visited ends up foremost.
        if (forward)
          for (std::size_t p : members) visit(p);
        else
          for (auto it = members.rbegin(); it != members.rend(); ++it) visit(*it);
      }
      forward = !forward;
    }
  }

  // Built only now, since the step above rewrites targets and would leave earlier keys stale.
  std::unordered_map<std::string, std::vector<std::size_t>> by_target;
  for (std::size_t i = 0; i < deps_.size(); ++i) by_target[NameKey(deps_[i].target)].push_back(i);

  // B. Predefined units, and every with clause that names one, draw nothing.
  for (Unit& u : units_) {
    if (!u.alive || !u.predefined) continue;
    u.alive = false;
    for (std::size_t i : by_target[NameKey(u.name)]) deps_[i].alive = false;
  }

  // C. Isolated units.
  if (omit_isolated_) {
    // Only live dependencies link, at both ends. A unit that withs nothing but a predefined unit
    // therefore counts as isolated unless another unit withs it or a root_node directive names it.
    std::unordered_set<std::string> linked;
    for (const Dependency& d : deps_) {
      if (!d.alive) continue;
      linked.insert(NameKey(d.from));
      linked.insert(NameKey(d.target));
    }
    std::unordered_set<std::string> named;
    for (const Name& r : root_directives_) named.insert(NameKey(r));
    for (std::size_t i = 0; i < units_.size(); ++i) {
      Unit& u = units_[i];
      if (!u.alive || u.category == Category::kPseudo) continue;
      std::string k = NameKey(u.name);
      if (linked.count(k) || named.count(k)) continue;
      u.alive = false;
      // The index is kept because WriteArgumentFile still lists the sources of these units at the
      // end of each argument file.
      hidden_.push_back(i);
    }
  }

  // D. A body's dependency that its specification has too.
  {
    // The separator keeps the two names apart, so that "ab" with "c" cannot equal "a" with "bc".
    std::unordered_set<std::string> spec_deps;
    for (const Dependency& d : deps_)
      if (d.alive && d.kind == UnitKind::kSpec)
        spec_deps.insert(NameKey(d.from) + '\x1e' + NameKey(d.target));
    // The compilation order loses nothing by this: a body entry waits for its specification, which
    // carries the same need.
    for (Dependency& d : deps_)
      if (d.alive && d.kind == UnitKind::kBody &&
          spec_deps.count(NameKey(d.from) + '\x1e' + NameKey(d.target)))
        d.alive = false;
  }

  // E. Missing-unit nodes, numbered first.
  {
    std::vector<std::size_t> missing;
    for (std::size_t i : DepsInOrder())
      if (!HasRecord(deps_[i].target)) missing.push_back(i);
    // The last mention decides the numbering: for targets A, B, A the node of B is made before
    // that of A.
    for (std::size_t i :
         KeepLast(missing, [&](std::size_t j) { return NameKey(deps_[j].target); })) {
      Name t = deps_[i].target;
      NewNode(t, false, false);
      Unit u;
      u.name = t;
      // This category keeps the unit out of the report and the argument files, while its class
      // lets DiagramText choose the symbol for a missing unit.
      u.category = Category::kPseudo;
      u.cls = UnitClass::kMissingUnit;
      AddUnit(std::move(u));
    }
  }

  // F. Each dependency once, at its last place.
  {
    std::vector<std::size_t> order = DepsInOrder();
    // The kind is part of the key, so the same target needed by a specification and by an
    // instantiation stays as two dependencies.
    std::vector<std::size_t> kept = KeepLast(order, [&](std::size_t j) {
      const Dependency& d = deps_[j];
      return NameKey(d.from) + '\x1e' + std::string(KindWord(d.kind)) + '\x1e' + NameKey(d.target);
    });
    // All are switched off first, then the survivors are revived with fresh increasing order
    // values, which keeps their relative order.
    for (std::size_t i : order) deps_[i].alive = false;
    for (std::size_t i : kept) {
      deps_[i].alive = true;
      deps_[i].order = ++dep_back_;
    }
  }

  // G. root_node directives that name no unit.
  {
    std::vector<char> alive(root_directives_.size(), 1);
    for (std::size_t i = 0; i < root_directives_.size(); ++i) {
      if (!alive[i]) continue;
      const Name r = root_directives_[i];
      if (!r.empty() && HasRecord(r)) continue;
      // Equal directives go together, so each missing name is warned about once. An empty name
      // matches everything and clears all directives still held, after which WriteReport no longer
      // restricts its units.
      for (std::size_t j = 0; j < root_directives_.size(); ++j)
        if (alive[j] && (r.empty() || root_directives_[j] == r)) alive[j] = 0;
      Say("WARNING:  Compilation unit (id: ",
          (r.empty() ? ul::WritePlain(ul::Term::NewVar()) : PlainName(r)) + ")");
      Say("          specified in root_node directive is not found.");
      Say("          Directive is ignored.");
    }
    std::vector<Name> kept;
    for (std::size_t i = 0; i < root_directives_.size(); ++i)
      if (alive[i]) kept.push_back(root_directives_[i]);
    root_directives_ = std::move(kept);
  }

  // The unit nodes, one per name, from its first record.
  for (const Unit& u : units_) {
    if (!u.alive || u.category == Category::kPseudo) continue;
    // Specification and body records share a name, hence one node, placed where the first live
    // record stands.
    if (node_by_key_.count(NameKey(u.name))) continue;
    // Any live record of the name can make it a task, not just the one that leads to the node.
    bool task = false;
    for (std::size_t i : units_by_key_[NameKey(u.name)])
      if (units_[i].alive && units_[i].cls == UnitClass::kTask) task = true;
    NewNode(u.name, false, task);
  }
  BuildGraph();
}

void Depdia::BuildGraph() {
  std::size_t n = nodes_.size();
  targets_.assign(n, {});
  dependents_.assign(n, {});
  is_subunit_.assign(n, 0);
  subunits_of_.assign(n, {});
  auto node_of = [&](const Name& name) {
    auto it = node_by_key_.find(NameKey(name));
    return it == node_by_key_.end() ? -1 : it->second;
  };
  std::vector<std::vector<std::size_t>> raw(n);
  // Unlike targets_, this list keeps one entry per kind: a target withed by both specification and
  // instantiation appears twice here but once in targets_.
  deps_of_.assign(n, {});
  for (std::size_t i : DepsInOrder()) {
    int from = node_of(deps_[i].from), to = node_of(deps_[i].target);
    // An end without a node, such as a predefined unit taken out earlier, draws no arc.
    if (from < 0 || to < 0) continue;
    raw[static_cast<std::size_t>(from)].push_back(static_cast<std::size_t>(to));
    deps_of_[static_cast<std::size_t>(from)].push_back(i);
  }
  for (std::size_t v = 0; v < n; ++v) {
    auto kept = KeepLast(raw[v], [](std::size_t t) { return std::to_string(t); });
    for (std::size_t t : kept) {
      targets_[v].push_back(static_cast<int>(t));
      dependents_[t].push_back(static_cast<int>(v));
    }
  }
  std::vector<std::vector<std::size_t>> subs(n);
  for (const Unit& u : units_) {
    if (!u.alive || u.category != Category::kSubunit) continue;
    int self = node_of(u.name);
    if (self < 0) continue;
    is_subunit_[static_cast<std::size_t>(self)] = 1;
    Name prefix;
    // Every proper prefix is tried, so A.B.C is listed under both A and A.B. A prefix without a
    // node is skipped and the longer ones are still looked up.
    for (std::size_t k = 0; k + 1 < u.name.size(); ++k) {
      prefix.push_back(u.name[k]);
      auto p = node_by_upper_.find(UpperKey(prefix));
      if (p != node_by_upper_.end())
        subs[static_cast<std::size_t>(p->second)].push_back(static_cast<std::size_t>(self));
    }
  }
  // Several live records of one subunit would list it repeatedly under the same ancestor, so
  // repeats are dropped here.
  for (std::size_t v = 0; v < n; ++v)
    for (std::size_t s : KeepLast(subs[v], [](std::size_t t) { return std::to_string(t); }))
      subunits_of_[v].push_back(static_cast<int>(s));
}

}  // namespace dep
