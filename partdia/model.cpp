/*
 * Reads declarations out of a fact store and builds the node model that the diagrams are drawn
 * from. DeriveModel makes one pass over the items, where ParseTreeNode or EntityNode decides
 * whether an item gives a node, and collects containment as pairs of keys. Only when all nodes are
 * known does it turn those pairs into child lists, first parents and roots, climbing past items
 * that gave no node. KeyWord packs the keys of both input kinds into one integer type, so the
 * second half works the same for library and parse input.
 */
#include "partdia/model.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "unitlib/decl_names.h"
#include "unitlib/utility.h"

namespace partdia {

using ul::Term;

namespace {

std::string Text(Term t) { return ul::TextOf(t); }

// Callers read Arg(1) as text straight after this test, so the check for an atomic argument has to
// stay part of it.
bool IsId(Term t) { return t.Is("id", 1) && t.Arg(1).IsAtomic(); }

// Accepts each arity; SpecName sorts out the two shapes that it can read.
bool IsSubprogramSpec(Term t) {
  return t.IsStruct() && t.Functor() == ul::Intern("subprogram_spec");
}

// The name of a subprogram or package specification, designator or instantiation.
std::optional<std::string> SpecName(Term t) {
  // With two arguments the name is a plain id. With three it sits in a designator, as an id or as
  // an operator symbol, whose string literal becomes the label with its quotes: string_lit('"+"')
  // gives "+" including both quote marks.
  if (t.Is("subprogram_spec", 2) && IsId(t.Arg(1))) return Text(t.Arg(1).Arg(1));
  if (t.Is("subprogram_spec", 3)) {
    Term d = t.Arg(1);
    if (d.Is("designator", 1)) {
      Term n = d.Arg(1);
      if (IsId(n)) return Text(n.Arg(1));
      if (n.Is("op_symbol", 1) && n.Arg(1).Is("string_lit", 1)) return Text(n.Arg(1).Arg(1));
    }
    return std::nullopt;
  }
  if (t.Is("generic_spec", 2)) {
    Term s = t.Arg(2);
    // The recursion goes one level deep, since the subprogram_spec shapes above do not call
    // SpecName again.
    if (IsSubprogramSpec(s)) return SpecName(s);
    if (s.Is("package_spec", 3) && IsId(s.Arg(1))) return Text(s.Arg(1).Arg(1));
    return std::nullopt;
  }
  if (t.Is("generic_instantiation", 3)) {
    Term n = t.Arg(1);
    // The three shapes accepted here also carry the kind: ParseTreeNode takes a plain id for a
    // package and a specification or designator for a subprogram.
    if (IsId(n)) return Text(n.Arg(1));
    if (IsSubprogramSpec(n)) return SpecName(n);
    if (n.Is("designator", 1)) {
      Term d = n.Arg(1);
      if (IsId(d)) return Text(d.Arg(1));
      if (d.Is("op_symbol", 1) && d.Arg(1).Is("string_lit", 1)) return Text(d.Arg(1).Arg(1));
    }
  }
  return std::nullopt;
}

// The names of an identifier list joined by the separator that unitbank uses as well.
std::optional<std::string> IdListLabel(Term t) {
  // One element that is not an id, or a tail that is not the empty list, rejects the whole list
  // instead of giving a partial label. An empty list gives an empty label, which still counts as a
  // label.
  if (!t.Is("id_list", 1)) return std::nullopt;
  std::string label;
  bool first = true;
  Term rest = t.Arg(1).Deref();
  while (rest.IsList()) {
    Term id = rest.Head();
    if (!IsId(id)) return std::nullopt;
    if (!first) label += ul::kJoinedNameSeparator;
    label += Text(id.Arg(1));
    first = false;
    rest = rest.Tail().Deref();
  }
  if (!rest.IsNil()) return std::nullopt;
  return label;
}

// Callers reach this only once they have a label, so a rejected item leaves its NodeInfo
// untouched.
void Set(NodeInfo& info, NodeKind kind, bool is_template, std::string label) {
  info.kind = kind;
  info.is_template = is_template;
  info.base_flags = 5;
  info.label = std::move(label);
}

// A key of the input as one word: an entity id, or key(Module, N) of a keyed tree.
std::optional<std::uint64_t> KeyWord(Term t) {
  t = t.Deref();
  // Bit 63 marks integers and bit 62 atoms, while key(Module, N) has the module's symbol in the
  // upper half and N in the lower. Entity 5 becomes 2^63 + 5, and key(m,2) becomes symbol(m) *
  // 2^32 + 2. The ranges stay apart as long as symbol numbers are below 2^30.
  if (t.IsInt()) return (std::uint64_t{1} << 63) | static_cast<std::uint32_t>(t.AsInt());
  if (t.Is("key", 2) && t.Arg(2).IsInt() && (t.Arg(1).IsAtom() || t.Arg(1).IsString()))
    return (std::uint64_t{t.Arg(1).Symbol()} << 32) | static_cast<std::uint32_t>(t.Arg(2).AsInt());
  if (t.IsAtom()) return (std::uint64_t{1} << 62) | t.Symbol();
  return std::nullopt;
}

}  // namespace

// Each branch assigns the label inside its condition and calls Set exactly when that succeeded, so
// the label having a value is also the result. A new branch must keep the two together, or the
// caller would add a node with an unfilled NodeInfo.
bool ParseTreeNode(Term tree, NodeInfo& info) {
  Term t = tree.Deref();
  if (!t.IsStruct()) return false;
  std::string_view f = ul::SymbolText(t.Functor());
  unsigned n = t.Arity();
  auto id_name = [](Term x) -> std::optional<std::string> {
    if (IsId(x)) return Text(x.Arg(1));
    return std::nullopt;
  };
  std::optional<std::string> label;
  if (f == "subprogram_d" && n == 1) {
    if ((label = SpecName(t.Arg(1)))) Set(info, NodeKind::kSubprogram, false, *label);
  } else if (f == "subprogram_b" && n == 4) {
    if ((label = SpecName(t.Arg(1)))) Set(info, NodeKind::kSubprogram, false, *label);
  } else if (f == "package_d" && n == 1) {
    Term s = t.Arg(1);
    if (s.Is("package_spec", 3) && (label = id_name(s.Arg(1))))
      Set(info, NodeKind::kPackage, false, *label);
  } else if (f == "package_b" && n == 3) {
    if ((label = id_name(t.Arg(1)))) Set(info, NodeKind::kPackage, false, *label);
  } else if (f == "task_d" && n == 1) {
    // The first argument of task_spec tells a task type from a single task: the atom 'type' sets
    // the template mark, '' leaves it off.
    Term s = t.Arg(1);
    if (s.Is("task_spec", 3) && (label = id_name(s.Arg(2))))
      Set(info, NodeKind::kTask, s.Arg(1).IsAtom() && Text(s.Arg(1)) == "type", *label);
  } else if (f == "task_b" && n == 4) {
    if ((label = id_name(t.Arg(1)))) Set(info, NodeKind::kTask, false, *label);
  } else if (f == "generic_d" && n == 1) {
    Term g = t.Arg(1);
    // SpecName reads a generic around a package or a subprogram alike, so the kind has to be found
    // by a second look at the inner specification.
    if ((label = SpecName(g))) {
      bool package = g.Is("generic_spec", 2) && g.Arg(2).Is("package_spec", 3);
      Set(info, package ? NodeKind::kPackage : NodeKind::kSubprogram, true, *label);
    }
  } else if (f == "object_d" && (n == 4 || (n == 5 && t.Arg(5).Is("srcpos", 3)))) {
    // A deferred constant (constant without initial value) is drawn where it is completed.
    bool deferred = t.Arg(2).IsAtom() && Text(t.Arg(2)) == "constant" && t.Arg(4).IsAtom() &&
                    Text(t.Arg(4)) == "empty";
    if (!deferred && (label = IdListLabel(t.Arg(1)))) Set(info, NodeKind::kData, false, *label);
  } else if (f == "number_d" && n == 2) {
    if ((label = IdListLabel(t.Arg(1)))) Set(info, NodeKind::kData, false, *label);
  } else if (f == "type_d" && (n == 1 || (n == 2 && t.Arg(2).Is("srcpos", 3)))) {
    // Only a full type declaration gives a node; other shapes, such as private_type_d, fall
    // through without a label.
    Term d = t.Arg(1);
    if (d.Is("full_type_d", 3) && (label = id_name(d.Arg(1))))
      Set(info, NodeKind::kData, true, *label);
  } else if (f == "subtype_d" && (n == 2 || (n == 3 && t.Arg(3).Is("srcpos", 3)))) {
    if ((label = id_name(t.Arg(1)))) Set(info, NodeKind::kData, true, *label);
  } else if (f == "entry_d" && n == 3) {
    if ((label = id_name(t.Arg(1)))) Set(info, NodeKind::kTask, false, *label);
  } else if (f == "renaming_d" && (n == 2 || n == 3)) {
    // A renamed subprogram carries its name in a specification and is read only in the form with
    // two arguments; the form with three needs a plain id.
    Term s = t.Arg(1);
    if (IsId(s)) label = Text(s.Arg(1));
    else if (n == 2 && IsSubprogramSpec(s)) label = SpecName(s);
    if (label) Set(info, NodeKind::kDeclaration, false, *label);
  } else if (f == "exception_d" && n == 1) {
    if ((label = IdListLabel(t.Arg(1)))) Set(info, NodeKind::kDeclaration, false, *label);
  } else if (f == "generic_instantiation" && n == 3) {
    if ((label = SpecName(t))) {
      bool package = IsId(t.Arg(1));
      Set(info, package ? NodeKind::kPackage : NodeKind::kSubprogram, false, *label);
    }
  }
  return label.has_value();
}

// An unbound label is refused here, before its text is taken.
bool EntityNode(Term cls, Term label, Term attrs, NodeInfo& info) {
  if (!cls.IsAtom() || !label.IsAtomic() || label.IsVar()) return false;
  std::string_view c = cls.Text();
  std::string l = Text(label);
  // The first (subprogram_kind, K) pair of the attribute list, up to its open end.
  auto subprogram_kind = [&](bool want_package) -> std::optional<std::string> {
    for (Term rest = attrs.Deref(); rest.IsList(); rest = rest.Tail().Deref()) {
      Term a = rest.Head().Deref();
      if (a.Is(ul::atoms::kComma, 2) && a.Arg(1).IsAtom() && a.Arg(1).Text() == "subprogram_kind") {
        std::string k = Text(a.Arg(2));
        // With want_package the search goes on past pairs of another kind, so a generic is a
        // package if any pair says so. An instantiation takes the first pair, whatever its kind.
        if (!want_package || k == "package") return k;
      }
    }
    return std::nullopt;
  };
  if (c == "package") Set(info, NodeKind::kPackage, false, l);
  else if (c == "subprogram") Set(info, NodeKind::kSubprogram, false, l);
  else if (c == "task") Set(info, NodeKind::kTask, false, l);
  else if (c == "task_type") Set(info, NodeKind::kTask, true, l);
  else if (c == "generic")
    Set(info, subprogram_kind(true) ? NodeKind::kPackage : NodeKind::kSubprogram, true, l);
  else if (c == "instantiation") {
    // Without a kind an instantiation gives no node, whereas a generic without one counts as a
    // subprogram.
    std::optional<std::string> k = subprogram_kind(false);
    if (!k) return false;
    Set(info, *k == "package" ? NodeKind::kPackage : NodeKind::kSubprogram, false, l);
  } else if (c == "object" || c == "number") Set(info, NodeKind::kData, false, l);
  else if (c == "type" || c == "subtype") Set(info, NodeKind::kData, true, l);
  else if (c == "entry") Set(info, NodeKind::kTask, false, l);
  else if (c == "exception" || c == "renaming") Set(info, NodeKind::kDeclaration, false, l);
  else return false;
  return true;
}

Model DeriveModel(ul::FactStore& store, bool parse_input) {
  Model m;
  // Links are stored by key and not by node index, because either end may give no node or may only
  // appear in a later fact.
  std::unordered_map<std::uint64_t, int> node_of;  // input key -> node
  // Containment as (parent key, child key) in the order of its facts.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> links;
  auto add_node = [&](Term key, const NodeInfo& info) {
    std::optional<std::uint64_t> k = KeyWord(key);
    if (!k || node_of.count(*k)) return;  // the first item of a key counts
    // The index is taken before the push, so it is the position that the new node is about to get.
    node_of.emplace(*k, static_cast<int>(m.nodes.size()));
    m.nodes.push_back(info);
  };
  auto add_link = [&](Term parent, Term child) {
    std::optional<std::uint64_t> p = KeyWord(parent), c = KeyWord(child);
    if (p && c) links.emplace_back(*p, *c);
  };

  if (parse_input) {
    // When parse_child facts are present they alone give the containment, and the refs inside the
    // trees are not collected.
    bool has_parse_child = store.Count("parse_child", 2) > 0;
    std::vector<Term> stack;
    store.ForEach(ul::Intern("keyed_tree"), 2, [&](Term fact) {
      Term key = fact.Arg(1), tree = fact.Arg(2);
      NodeInfo info;
      if (ParseTreeNode(tree, info)) add_node(key, info);
      if (has_parse_child) return true;
      // Every ref inside the tree names a subtree that this tree contains.
      stack.assign(1, tree);
      std::vector<Term> refs;
      while (!stack.empty()) {
        Term t = stack.back().Deref();
        stack.pop_back();
        if (!t.IsCompound()) continue;
        // The walk stops at a ref; what lies below the named subtree is linked when that subtree's
        // own fact is visited.
        if (t.Is("ref", 1)) {
          refs.push_back(t.Arg(1));
          continue;
        }
        // Arguments are pushed last to first so that the first is popped first. The refs then come
        // out in reading order, which becomes the order of the child lists.
        for (unsigned i = t.Arity(); i >= 1; --i) stack.push_back(t.Arg(i));
      }
      for (Term r : refs) add_link(key, r);
      return true;
    });
    if (has_parse_child)
      store.ForEach(ul::Intern("parse_child"), 2, [&](Term fact) {
        add_link(fact.Arg(1), fact.Arg(2));
        return true;
      });
  } else {
    store.ForEach(ul::Intern("entity"), 4, [&](Term fact) {
      Term path = fact.Arg(3).Deref();
      NodeInfo info;
      // The head of the path is the entity's own name: ['V','Stub','P'] gives the label V.
      if (path.IsList() && EntityNode(fact.Arg(2).Deref(), path.Head().Deref(), fact.Arg(4), info))
        add_node(fact.Arg(1), info);
      return true;
    });
    store.ForEach(ul::Intern("encloses"), 2, [&](Term fact) {
      add_link(fact.Arg(1), fact.Arg(2));
      return true;
    });
  }

  std::size_t count = m.nodes.size();
  m.exported.assign(count, false);
  m.children.assign(count, {});
  m.parent.assign(count, -1);
  if (!parse_input) {
    store.ForEach(ul::Intern("exported"), 1, [&](Term fact) {
      std::optional<std::uint64_t> k = KeyWord(fact.Arg(1));
      if (k) {
        auto it = node_of.find(*k);
        if (it != node_of.end()) m.exported[it->second] = true;
      }
      return true;
    });
  }

  // The first parent of every key, and the nearest ancestor of a key that gives a node.
  std::unordered_map<std::uint64_t, std::uint64_t> first_parent;
  // emplace keeps the entry already there, so a later link for the same child does not change its
  // first parent.
  for (const auto& [p, c] : links) first_parent.emplace(c, p);
  std::unordered_map<std::uint64_t, int> nearest;  // memo for keys that give no node
  // The climb starts at the key itself, so a parent that is a node is returned at once. If item 3
  // lies in stub 2 and the stub in package 1, node_above(2) passes 2, stops at the node of 1 and
  // remembers that answer for 2.
  auto node_above = [&](std::uint64_t key) -> int {
    std::vector<std::uint64_t> path;
    std::unordered_set<std::uint64_t> seen;
    int found = -1;
    for (std::uint64_t k = key;;) {
      if (auto n = node_of.find(k); n != node_of.end()) {
        found = n->second;
        break;
      }
      if (auto n = nearest.find(k); n != nearest.end()) {
        found = n->second;
        break;
      }
      if (!seen.insert(k).second) break;  // a cycle of items that give no node
      path.push_back(k);
      auto p = first_parent.find(k);
      if (p == first_parent.end()) break;
      k = p->second;
    }
    // Each key passed on the way shares the result, also when it is -1, so later climbs stop at
    // the first remembered key.
    for (std::uint64_t k : path) nearest[k] = found;
    return found;
  };
  std::unordered_set<std::uint64_t> pairs;  // (parent node, child node) already linked
  for (const auto& [p, c] : links) {
    auto child = node_of.find(c);
    if (child == node_of.end()) continue;
    int parent = node_above(p);
    // Climbing past items without nodes can lead back to the child itself; such a link would make
    // the node its own child.
    if (parent < 0 || parent == child->second) continue;
    std::uint64_t pair = (std::uint64_t(parent) << 32) | std::uint32_t(child->second);
    if (!pairs.insert(pair).second) continue;
    m.children[parent].push_back(child->second);
    // A node can stand in several child lists, but only the first link that counts sets its
    // parent.
    if (m.parent[child->second] < 0) m.parent[child->second] = parent;
  }
  // Nodes that contain each other in a ring each have a parent, so none of them becomes a root.
  for (std::size_t i = 0; i < count; ++i)
    if (m.parent[i] < 0) m.roots.push_back(static_cast<int>(i));

  // The model holds its labels as strings of its own, so the large facts can go now. The
  // containment facts stay in the store.
  store.RemoveAll(Term::Struct("keyed_tree", {Term::NewVar(), Term::NewVar()}));
  store.RemoveAll(
      Term::Struct("entity", {Term::NewVar(), Term::NewVar(), Term::NewVar(), Term::NewVar()}));
  return m;
}

}  // namespace partdia
