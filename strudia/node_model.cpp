// Node derivation and the index of the node model.
#include "strudia/node_model.h"

#include <utility>

#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace strudia {

using ul::A;
using ul::I;
using ul::Term;

namespace {

// Derives the node_info facts from the entity and tasking facts of the store, puts accepts in
// place of their entries, and indexes the result by id. DeriveNodes drives it: KindMap picks each
// node's kind and mark, then the store is edited, and NodeModel::Build reads it last. Since Build
// keeps terms and lists taken from the store as it then stands, later edits of those facts would
// leave the index stale. The lookups at the end only read that index, and NodeTypeAndId uses them
// to name a unit's diagram.
constexpr std::int32_t kBaseFlags = 5;

// Whether some (Key, Value) pair of the list has the atom value.
bool HasPair(Term attrs, std::string_view key, std::string_view value) {
  // The loop stops at whatever is not a list cell, so the unbound tail of an open list ends it
  // without being bound. A matching pair counts wherever it stands, unlike in PairValue, where the
  // first pair of the key decides.
  ul::AtomId k = ul::Intern(key), v = ul::Intern(value);
  for (Term r = attrs.Deref(); r.IsList(); r = r.Tail().Deref()) {
    Term e = r.Head().Deref();
    if (e.Is(ul::atoms::kComma, 2) && e.Arg(1).IsAtom(k) && e.Arg(2).IsAtom(v)) return true;
  }
  return false;
}

// The first srcpos(formal_part, Module, Offset, Length, Lines) of a list, or invalid.
Term FormalPartPosition(Term attrs) {
  ul::AtomId srcpos = ul::Intern("srcpos"), formal = ul::Intern("formal_part");
  for (Term r = attrs.Deref(); r.IsList(); r = r.Tail().Deref()) {
    Term e = r.Head().Deref();
    if (e.Is(srcpos, 5) && e.Arg(1).IsAtom(formal)) return e;
  }
  return Term();
}

Term NodeInfo(Term id, Term label, Term kind, Term mark) {
  return Term::Struct("node_info", {id, label, kind, mark, I(kBaseFlags)});
}

// Dereferencing first gives a variable bound to an id the same key as the id itself.
std::uint64_t KeyOf(Term t) { return t.Deref().bits(); }

Term Var() { return Term::NewVar(); }

}  // namespace

Term PairValue(Term attrs, std::string_view key) {
  ul::AtomId k = ul::Intern(key);
  for (Term r = attrs.Deref(); r.IsList(); r = r.Tail().Deref()) {
    Term e = r.Head().Deref();
    if (e.Is(ul::atoms::kComma, 2) && e.Arg(1).IsAtom(k)) return e.Arg(2).Deref();
  }
  return Term();
}

// On false both outputs keep their old values, so a caller must not use them then.
bool KindMap(Term key, Term attrs, Term& node_kind, Term& type_mark) {
  Term k = key.Deref();
  if (!k.IsAtom()) return false;
  std::string_view c = k.Text();
  const Term none = A(""), templ = A("template");
  auto set = [&](std::string_view kind, Term mark) {
    node_kind = A(kind);
    type_mark = mark;
    return true;
  };
  if (c == "package") return set("package_node", none);
  if (c == "subprogram") return set("subprogram_node", none);
  if (c == "task") return set("task_node", none);
  if (c == "task_type") return set("task_node", templ);
  if (c == "generic") {
    // A generic without a subprogram_kind pair counts as a subprogram, the opposite of the default
    // for an instantiation below.
    return HasPair(attrs, "subprogram_kind", "package") ? set("package_node", templ)
                                                        : set("subprogram_node", templ);
  }
  if (c == "instantiation") {
    // Only the first subprogram_kind counts here: function followed by package gives
    // subprogram_node. With no such pair the instantiation is taken for a package.
    Term sk = PairValue(attrs, "subprogram_kind");
    bool package = !sk.IsValid() || sk.IsAtom(ul::Intern("package"));
    return set(package ? "package_node" : "subprogram_node", none);
  }
  if (c == "object" || c == "number") return set("data_node", none);
  if (c == "type") return set("data_node", A("type_def"));
  if (c == "subtype") return set("data_node", templ);
  if (c == "entry") return set("entry_node", none);
  if (c == "exception" || c == "renaming") return set("declaration_node", none);
  // These keys are the functors of the records themselves. accept_info has no case because an
  // accept copies the node of its entry.
  if (c == "select_info") return set("select_node", none);
  if (c == "delay_info" || c == "terminate_info") return set("entry_node", none);
  return false;
}

// Arc codes: a timed entry call 2, a conditional entry call 3, every other call 1, so that the
// two entry calls that may not wait for the rendezvous are told apart in the diagram.
// procedure_call is accepted for library files of other writers.
int ArcCode(Term call_kind) {
  Term k = call_kind.Deref();
  if (!k.IsAtom()) return 0;
  std::string_view w = k.Text();
  if (w == "timed_entry_call") return 2;
  if (w == "conditional_entry_call") return 3;
  if (w == "call_stmt" || w == "entry_call_stmt" || w == "function_call" || w == "procedure_call")
    return 1;
  return 0;
}

bool IsUnitClass(Term entity_class) {
  Term c = entity_class.Deref();
  if (!c.IsAtom()) return false;
  std::string_view w = c.Text();
  return w == "package" || w == "task" || w == "task_type" || w == "subprogram" || w == "generic" ||
         w == "instantiation";
}

void NodeTypeAndId(const NodeModel& model, Term id, Term& type, Term& name) {
  Term cls = model.ClassOf(id);
  Term info = model.NodeInfo(id);
  if (cls.IsValid() && info.IsValid() && IsUnitClass(cls)) {
    std::string_view c = cls.Deref().Text();
    name = info.Arg(2).Deref();
    // Generics and instantiations have no diagram type of their own, so the node kind that KindMap
    // chose decides: a generic with package_node gives package.
    if (c == "package" || c == "subprogram") type = A(c);
    else if (c == "task" || c == "task_type") type = A("task");
    else type = A(info.Arg(3).IsAtom(ul::Intern("package_node")) ? "package" : "subprogram");
    return;
  }
  ul::WriteLine({A("Internal error: node_type_and_id: "), id});
  // Halt leaves by an exception, so no caller goes on with type and name unset; -2 reaches the
  // system as status 254.
  ul::Halt(-2);
}

void DeriveNodes(ul::FactStore& store, NodeModel& model) {
  // The nodes of entities first, then of the tasking records; an accept copies its entry's node.
  std::vector<Term> nodes;
  // The first entity fact of an id wins here, because emplace does not replace an existing key.
  std::unordered_map<std::uint64_t, Term> entity_nodes;
  store.ForEach(ul::Intern("entity"), 4, [&](Term e) {
    Term path = e.Arg(3).Deref();
    Term kind, mark;
    // The head of the path is the simple name and becomes the label: ['S','P'] gives 'S'. An
    // entity with an empty path or a class without a node stays in the store but gets no
    // node_info.
    if (path.IsList() && KindMap(e.Arg(2), e.Arg(4), kind, mark)) {
      Term info = NodeInfo(e.Arg(1).Deref(), path.Head().Deref(), kind, mark);
      nodes.push_back(info);
      entity_nodes.emplace(KeyOf(e.Arg(1)), info);
    }
    return true;
  });
  auto record_nodes = [&](std::string_view functor, std::uint32_t arity, Term label) {
    store.ForEach(ul::Intern(functor), arity, [&](Term r) {
      Term kind, mark;
      // The result needs no check, since the three functors passed below are all keys that KindMap
      // knows.
      KindMap(A(functor), Term::Nil(), kind, mark);
      nodes.push_back(NodeInfo(r.Arg(1).Deref(), label, kind, mark));
      return true;
    });
  };
  record_nodes("select_info", 3, A(""));
  std::vector<std::pair<Term, Term>> accepts;  // (accept, entry) in store order
  store.ForEach(ul::Intern("accept_info"), 4, [&](Term r) {
    // The pair is kept even when the entry has no node, because the passes below still redirect
    // calls and drop encloses facts by it.
    accepts.emplace_back(r.Arg(1).Deref(), r.Arg(3).Deref());
    auto it = entity_nodes.find(KeyOf(r.Arg(3)));
    if (it != entity_nodes.end()) {
      Term e = it->second;
      nodes.push_back(NodeInfo(r.Arg(1).Deref(), e.Arg(2), e.Arg(3), e.Arg(4)));
    }
    return true;
  });
  record_nodes("delay_info", 3, A("delay_info"));
  record_nodes("terminate_info", 3, A("terminate_info"));
  for (Term n : nodes) store.AddBack(n);

  // Every call of an entry goes to the entry's first accept.
  std::unordered_map<std::uint64_t, std::vector<ul::Ref>> calls_to;
  {
    // Grouping the calls by target in one scan saves a scan for each accept.
    ul::Query q(store, Term::Struct("call_info", {Var(), Var(), Var(), Var(), Var()}));
    while (q.Next()) calls_to[KeyOf(q.Fact().Arg(4))].push_back(q.CurrentRef());
  }
  for (const auto& [accept, entry] : accepts) {
    auto it = calls_to.find(KeyOf(entry));
    if (it == calls_to.end()) continue;
    // The list is taken out and its key erased, so a second accept of the same entry finds no
    // calls. It also keeps the loop independent of the map, which the insertion below may rehash.
    std::vector<ul::Ref> moved = std::move(it->second);
    calls_to.erase(it);
    std::vector<ul::Ref>& to_accept = calls_to[KeyOf(accept)];
    for (ul::Ref ref : moved) {
      Term c = store.TermOf(ref);
      store.Erase(ref);
      // Redirected calls go behind the ones left alone: calls 20 to 24, of which 20 and 21 are
      // redirected, end in the order 22, 23, 24, 20, 21. Arcs follow that order. Filing the new
      // reference under the accept keeps calls_to in step with the store.
      to_accept.push_back(store.AddBack(
          Term::Struct("call_info", {c.Arg(1), c.Arg(2), c.Arg(3), accept, c.Arg(5)})));
    }
  }

  // Each entry that has an accept leaves the model; its parameter list's position goes to its
  // first accept, which moves to the front.
  std::unordered_map<std::uint64_t, std::vector<ul::Ref>> enclosing;
  {
    ul::Query q(store, Term::Struct("encloses", {Var(), Var()}));
    while (q.Next()) enclosing[KeyOf(q.Fact().Arg(2))].push_back(q.CurrentRef());
  }
  for (const auto& [accept, entry] : accepts) {
    bool node_removed =
        store.RemoveFirst(Term::Struct("node_info", {entry, Var(), Var(), Var(), Var()}));
    // RemoveFirst binds this variable to the attribute list of the removed entity, which is read
    // further down for the parameter list.
    Term entity_attrs = Var();
    bool entity_removed =
        store.RemoveFirst(Term::Struct("entity", {entry, Var(), Var(), entity_attrs}));
    if (auto it = enclosing.find(KeyOf(entry)); it != enclosing.end()) {
      for (ul::Ref ref : it->second) store.Erase(ref);
      enclosing.erase(it);
    }
    // Both removals are tried before this test, so neither depends on the other. For a later
    // accept of the same entry they normally find nothing, which leaves the parameter list with
    // the first accept.
    if (!node_removed || !entity_removed) continue;
    Term position = FormalPartPosition(entity_attrs);
    if (!position.IsValid()) continue;
    Term owner = Var(), accept_attrs = Var();
    if (!store.RemoveFirst(Term::Struct("accept_info", {accept, owner, entry, accept_attrs})))
      continue;
    ul::add_attribute(accept_attrs, position);
    // Each such accept goes to the very front, so accepts 10 and 12 that both receive a position
    // end as 12, 10. ChildrenOf shows the same order.
    store.AddFront(Term::Struct("accept_info", {accept, owner, entry, accept_attrs}));
  }
  model.Build(store);
}

// ---- The index ----------------------------------------------------------------------------

void NodeModel::Build(ul::FactStore& store) {
  *this = NodeModel();
  store.ForEach(ul::Intern("node_info"), 5, [&](Term n) {
    nodes_.push_back(n.Arg(1).Deref());
    Entry& e = entries_[KeyOf(n.Arg(1))];
    // A repeated id keeps its first node_info fact, while nodes_ lists it once per fact.
    if (!e.info.IsValid()) e.info = n;
    return true;
  });
  store.ForEach(ul::Intern("entity"), 4, [&](Term f) {
    Entry& e = entries_[KeyOf(f.Arg(1))];
    if (!e.entity) {
      e.entity = true;
      e.entity_class = f.Arg(2).Deref();
      e.entity_attrs = f.Arg(4);
    }
    return true;
  });
  store.ForEach(ul::Intern("exported"), 1, [&](Term f) {
    entries_[KeyOf(f.Arg(1))].exported = true;
    return true;
  });
  // The first link sets the parent, yet a child linked twice appears under both parents. The
  // returned pointer stays good while the map grows, because an unordered_map does not move its
  // elements on a rehash.
  auto link = [&](Term parent, Term child) {
    entries_[KeyOf(parent)].children.push_back(child);
    Entry& c = entries_[KeyOf(child)];
    if (!c.parent.IsValid()) c.parent = parent;
    return &c;
  };
  // This scan comes before the tasking records so that enclosed entities precede them among the
  // children.
  store.ForEach(ul::Intern("encloses"), 2, [&](Term f) {
    link(f.Arg(1).Deref(), f.Arg(2).Deref());
    return true;
  });
  const std::pair<std::string_view, std::uint32_t> records[] = {
      {"select_info", 3}, {"accept_info", 4}, {"delay_info", 3}, {"terminate_info", 3}};
  for (int kind = 0; kind < 4; ++kind) {
    store.ForEach(ul::Intern(records[kind].first), records[kind].second, [&](Term r) {
      // A record holds its own id first and its owner second, the reverse of encloses.
      Entry* e = link(r.Arg(2).Deref(), r.Arg(1).Deref());
      e->record = true;
      if (kind == 0) e->select = true;
      return true;
    });
  }
  store.ForEach(ul::Intern("call_info"), 5, [&](Term c) {
    int code = ArcCode(c.Arg(2));
    // A kind without an arc code, such as goto, is dropped here, so arcs hold codes 1 to 3 only.
    if (code != 0)
      entries_[KeyOf(c.Arg(3))].arcs.push_back(
          {c.Arg(1).Deref(), code, c.Arg(3).Deref(), c.Arg(4).Deref()});
    return true;
  });
}

// The reference points into the index, or to a shared empty list for an unknown id, and must not
// be kept across a new Build.
const std::vector<Term>& NodeModel::ChildrenOf(Term parent) const {
  return Field(parent, &Entry::children);
}
Term NodeModel::ParentOf(Term id) const { return Field(id, &Entry::parent); }
const std::vector<CallArc>& NodeModel::CallArcsFrom(Term owner) const {
  return Field(owner, &Entry::arcs);
}
Term NodeModel::NodeInfo(Term id) const { return Field(id, &Entry::info); }
Term NodeModel::ClassOf(Term id) const { return Field(id, &Entry::entity_class); }
Term NodeModel::EntityAttrsOf(Term id) const { return Field(id, &Entry::entity_attrs); }

}  // namespace strudia
