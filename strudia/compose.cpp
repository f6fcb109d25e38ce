// Diagram composition. The walks keep their own stacks, so nesting of any depth is safe; a node
// met again below itself (containment that loops, possible only in a damaged library file) is
// not composed a second time.
#include "strudia/compose.h"

#include "strudia/node_model.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace strudia {

using ul::A;
using ul::I;
using ul::Term;

namespace {

// The key under which nodes and modules are looked up. The term is dereferenced first, so a
// variable bound to an atom gives the same key as the atom itself.
std::uint64_t KeyOf(Term t) { return t.Deref().bits(); }

// Words that composition uses for every node, interned once.
const ul::AtomId kSystem = ul::Intern("system");
const ul::AtomId kExported = ul::Intern("exported");
const ul::AtomId kDnode = ul::Intern("dnode");

bool IsSystem(Term kind) { return kind.Deref().IsAtom(kSystem); }

// The module M of the first (functor, key(M, _)) pair of an attribute list, or invalid.
Term KeyModule(Term attrs, std::string_view functor) {
  ul::AtomId f = ul::Intern(functor), key = ul::Intern("key");
  // Library lists may end in an unbound variable, as in [(package_d , key(p,3))|_]; the walk stops
  // at the first tail that is not a list cell. With functor package_d that list gives p. Elements
  // of another shape, such as srcpos(...), are passed over.
  for (Term r = attrs.Deref(); r.IsList(); r = r.Tail().Deref()) {
    Term e = r.Head().Deref();
    if (e.Is(ul::atoms::kComma, 2) && e.Arg(1).IsAtom(f) && e.Arg(2).Is(key, 2))
      return e.Arg(2).Arg(1).Deref();
  }
  return Term();
}

Term Link(std::string_view kind, Term file) { return Term::Struct("link", {A(kind), file}); }

}  // namespace

// The default generator keeps this, and the four arguments are held by reference: the composer
// must stay where it is, and the store, model, settings and names must outlive it. WriteDiagram
// joins directory and file name as they are, so output_dir has to carry its own closing separator;
// without that fact the directory is empty.
Composer::Composer(ul::FactStore& store, const NodeModel& model, const Settings& settings,
                   DiagramNames& names)
    : store_(store), model_(model), settings_(settings), names_(names) {
  generate_ = [this](Term tree, const std::string& file) { return WriteDiagram(tree, file); };
  Term dir = Term::NewVar();
  if (store_.First(Term::Struct("output_dir", {dir}))) output_dir_ = ul::TextOf(dir);
}

std::vector<Term> Composer::Roots() const {
  std::vector<Term> roots;
  for (Term id : model_.Nodes())
    if (!model_.ParentOf(id).IsValid()) roots.push_back(id);
  return roots;
}

bool Composer::ComposeSystem() {
  std::vector<Term> roots = Roots();
  // Registered before TopLevel and NameFor choose any name.
  names_.RegisterExisting(output_dir_);
  top_level_ = names_.TopLevel(store_);
  Composed system =
      Compose(roots, A("system"), A(""), {Term::Struct("diagram_file", {A(top_level_)})});
  if (!Generate(system.tree, top_level_)) return false;

  // Depth first: the diagrams expanded from a diagram come right after it. A unit that is
  // already open further up the chain is not expanded into itself again.
  struct Pending {
    Term id;
    std::string parent_file;
    // How many units are open above this one: 0 for a unit expanded from the system diagram.
    std::size_t level;
  };
  std::vector<Pending> stack;
  // Pushed in reverse, so that the first expanded unit is popped first.
  for (auto it = system.expanded.rbegin(); it != system.expanded.rend(); ++it)
    stack.push_back({*it, top_level_, 0});
  std::vector<std::uint64_t> chain;
  std::unordered_set<std::uint64_t> open;
  while (!stack.empty()) {
    Pending p = std::move(stack.back());
    stack.pop_back();
    // Cuts the chain back to this unit's ancestors. With Top, A, B and D open, C at level 2 drops
    // D and B and keeps Top and A.
    while (chain.size() > p.level) {
      open.erase(chain.back());
      chain.pop_back();
    }
    // With R, S and U open, an S expanded from U is still in the set and is dropped; the expand
    // link to it names the file generated earlier.
    if (open.count(KeyOf(p.id)) != 0) continue;
    chain.push_back(KeyOf(p.id));
    open.insert(KeyOf(p.id));

    Term type, unit_name;
    NodeTypeAndId(model_, p.id, type, unit_name);
    // NodeRecord asked for the same name when it added the expand link, so NameFor has to give one
    // id the same answer throughout a run, or the link would name another file.
    std::optional<std::string> file = names_.NameFor(store_, p.id);
    if (!file) continue;
    Composed nested =
        Compose({p.id}, type, unit_name,
                {Term::Struct("diagram_kind", {type}), Term::Struct("diagram_file", {A(*file)}),
                 Term::Struct("property", {A("parent_path"), A(p.parent_file)})});
    if (!Generate(nested.tree, *file)) return false;
    for (auto it = nested.expanded.rbegin(); it != nested.expanded.rend(); ++it)
      stack.push_back({*it, *file, p.level + 1});
  }
  return true;
}

Composer::Composed Composer::Compose(const std::vector<Term>& items, Term kind, Term name,
                                     const std::vector<Term>& diagram_attrs) {
  Composed out;
  // A single item is the root itself, and its record takes the diagram attributes. Several items,
  // or none, go into a nest: a library without roots gives an empty group that still names its
  // file.
  if (items.size() == 1) {
    out.tree = ComposeOne(items.front(), kind, name, out.expanded, diagram_attrs);
    return out;
  }
  if (ul::TraceMode()) ul::WriteLine({A("compose (3): "), Term::List(items), I(1)});
  std::vector<Term> trees;
  for (Term item : items) trees.push_back(ComposeOne(item, kind, name, out.expanded, {}));
  Term group_attrs = ul::new_attribute_list();
  for (Term a : diagram_attrs) ul::add_attribute(group_attrs, a);
  out.tree = Term::Struct("nest", {Term::List(trees), group_attrs});
  return out;
}

Term Composer::ComposeOne(Term id, Term kind, Term name, std::vector<Term>& expanded,
                          const std::vector<Term>& root_attrs) {
  struct Frame {
    std::uint64_t key;
    Term ref;
    std::int32_t depth;
    std::vector<Term> children;
    std::size_t next = 0;
    std::vector<Term> trees;
  };
  std::vector<Frame> stack;
  // Keys of the nodes that have a frame on the stack, which are the ancestors of the node being
  // entered.
  std::unordered_set<std::uint64_t> on_path;
  const std::vector<Term> none;
  // Both values belong to the whole diagram. ChildrenToCompose and HasOwnDiagram read them, so
  // they must be set before the first enter.
  depth_limit_ = settings_.DepthLimit(kind, name);
  expand_level_ = settings_.ExpandLevel(kind, name);
  Term result;
  // Makes the node's record; a node with children becomes a frame, a leaf a finished tree.
  auto enter = [&](Term x, std::int32_t depth) -> Term {
    std::vector<Term> children = ChildrenToCompose(x, depth, kind, name);
    // Filtered before the leaf test: if U and S enclose each other, S below U is left without
    // children and becomes a leaf.
    std::erase_if(children,
                  [&](Term c) { return KeyOf(c) == KeyOf(x) || on_path.count(KeyOf(c)) != 0; });
    // Recorded before the children are entered, so expanded lists a parent ahead of what it holds.
    // The stack is empty for the root alone, since a child is entered while its parent's frame is
    // on it.
    Term ref = NodeRecord(x, depth, kind, expanded, stack.empty() ? root_attrs : none);
    if (children.empty()) return ref;
    on_path.insert(KeyOf(x));
    stack.push_back({KeyOf(x), ref, depth, std::move(children), 0, {}});
    return Term();
  };
  // For a root without children this is already the whole tree, and the loop does not run.
  result = enter(id, 1);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.children.size()) {
      Term child = top.children[top.next++];
      std::int32_t depth = top.depth + 1;
      // enter may push a frame and so move the others: top is not used after it, and its depth is
      // read before. A valid tree means that no frame was pushed and stack.back() is still the
      // parent; otherwise the child's tree is added when its own frame is finished.
      Term tree = enter(child, depth);
      if (tree.IsValid()) stack.back().trees.push_back(tree);
      continue;
    }
    // Built before the pop, which destroys the frame that top refers to.
    Term group = Term::Struct("nest", {Term::List(top.trees), ul::new_attribute_list()});
    Term tree = Term::Struct("sub", {top.ref, group});
    on_path.erase(top.key);
    stack.pop_back();
    if (stack.empty()) result = tree;
    else stack.back().trees.push_back(tree);
  }
  return result;
}

std::vector<Term> Composer::ChildrenToCompose(Term id, std::int32_t depth, Term kind,
                                              Term name) const {
  // Tested before the depth limit, so the contents of a tasking record are shown even where the
  // limit stops units.
  if (model_.IsTaskingRecord(id)) return ShownChildren(id, nullptr, nullptr);
  // With depth_limit(system, 1) a root, at depth 1, is already a leaf. Without a setting there is
  // no limit.
  if (depth_limit_ && depth >= *depth_limit_) return {};
  if (!IsUnitClass(model_.ClassOf(id))) return {};
  Term type, unit_name;
  NodeTypeAndId(model_, id, type, unit_name);
  Settings::KindList exported = settings_.Exported(kind, name, type, unit_name, depth);
  Settings::KindList hidden = settings_.Hidden(kind, name, type, unit_name, depth);
  return ShownChildren(id, &exported, &hidden);
}

// Whether the kind lists admit the child (no lists: only tasking records). A child without a
// node, such as an accept of an entry that has none, is never shown.
bool Composer::Shown(Term c, const Settings::KindList* exported,
                     const Settings::KindList* hidden) const {
  if (!model_.NodeInfo(c).IsValid()) return false;
  if (model_.IsTaskingRecord(c)) return true;
  const Settings::KindList* kinds = model_.IsExported(c) ? exported : hidden;
  Term cls = model_.ClassOf(c);
  return kinds != nullptr && cls.IsValid() && kinds->Admits(cls);
}

// The children that the kind lists admit, in order.
std::vector<Term> Composer::ShownChildren(Term id, const Settings::KindList* exported,
                                          const Settings::KindList* hidden) const {
  std::vector<Term> shown;
  for (Term c : model_.ChildrenOf(id))
    if (Shown(c, exported, hidden)) shown.push_back(c);
  return shown;
}

bool Composer::HasOwnDiagram(Term id, std::int32_t depth, Term kind) const {
  const std::optional<double>& n = expand_level_;
  // The level must match exactly: level 2 expands units at depth 2, not at 1 or 3. Level 0 and an
  // unset level expand nothing.
  if (!n || *n != depth) return false;
  // Outside the system diagram, depth 1 is the diagram's own root, which would otherwise link to
  // itself.
  if (!IsSystem(kind) && *n <= 1) return false;
  if (!IsUnitClass(model_.ClassOf(id))) return false;
  Term type, unit_name;
  NodeTypeAndId(model_, id, type, unit_name);
  // Asks what the unit would show as the root of its own diagram, hence its own type and name on
  // both sides and depth 1. A unit with nothing to show gets no diagram. The depth limit is not
  // asked, so with depth_limit(p, 1) P still gets a diagram, showing P alone.
  Settings::KindList exported = settings_.Exported(type, unit_name, type, unit_name, 1);
  Settings::KindList hidden = settings_.Hidden(type, unit_name, type, unit_name, 1);
  for (Term c : model_.ChildrenOf(id))
    if (Shown(c, &exported, &hidden)) return true;
  return false;
}

Term Composer::NodeRecord(Term id, std::int32_t depth, Term kind, std::vector<Term>& expanded,
                          const std::vector<Term>& extra) {
  Term attrs = ul::new_attribute_list();
  if (model_.IsExported(id)) ul::add_attribute(attrs, Term::Atom(kExported));
  if (depth == 1 && !IsSystem(kind)) AddSourceLinks(id, attrs);
  if (HasOwnDiagram(id, depth, kind)) {
    // Without a name the node is drawn without a link and stays out of expanded, so no diagram is
    // composed for it.
    if (std::optional<std::string> file = names_.NameFor(store_, id)) {
      ul::add_attribute(attrs, Link("expand", A(*file)));
      expanded.push_back(id);
    }
  }
  for (Term a : extra) ul::add_attribute(attrs, a);
  // The record stays in the term heap: only the layout stage reads it, from the tree itself.
  return Term::Struct(kDnode, {id, Term::NewVar(), attrs});
}

Term Composer::SourceOfModule(Term module) {
  if (!sources_read_) {
    sources_read_ = true;
    // Read once, at the first lookup; facts added later are not seen. When a module occurs twice,
    // emplace keeps the first source.
    store_.ForEach(ul::Intern("parse_file_info"), 7, [&](Term p) {
      sources_.emplace(KeyOf(p.Arg(2)), p.Arg(3).Deref());
      return true;
    });
  }
  if (!module.IsValid()) return Term();
  auto it = sources_.find(KeyOf(module));
  return it == sources_.end() ? Term() : it->second;
}

void Composer::AddSourceLinks(Term id, Term attrs) {
  Term cls = model_.ClassOf(id);
  if (!cls.IsValid() || !IsUnitClass(cls)) return;
  Term own = model_.EntityAttrsOf(id);
  std::string_view c = cls.Deref().Text();
  if (c == "instantiation") {
    Term s = SourceOfModule(KeyModule(own, "generic_instantiation"));
    if (s.IsValid()) ul::add_attribute(attrs, Link("source", s));
    Term generic = PairValue(own, "generic_ref");
    if (!generic.IsValid()) return;
    Term s2 = SourceOfModule(KeyModule(model_.EntityAttrsOf(generic), "generic_d"));
    // An instance in the same source file as its generic needs no second link.
    if (s2.IsValid() && (!s.IsValid() || !ul::Identical(s, s2)))
      ul::add_attribute(attrs, Link("generic_source", s2));
    return;
  }
  std::string_view spec, body;
  if (c == "package") spec = "package_d", body = "package_b";
  else if (c == "subprogram") spec = "subprogram_d", body = "subprogram_b";
  else if (c == "task" || c == "task_type") spec = "task_d", body = "task_b";
  else {
    // The unit classes not named above are treated as generics. Without a subprogram_kind the body
    // is looked up as a subprogram's.
    spec = "generic_d";
    Term kind = PairValue(own, "subprogram_kind");
    body = kind.IsValid() && kind.IsAtom(ul::Intern("package")) ? "package_b" : "subprogram_b";
  }
  Term s1 = SourceOfModule(KeyModule(own, spec));
  Term s2 = SourceOfModule(KeyModule(own, body));
  // Two links need two different files: t.ads and t.adb give spec_source and body_source. When
  // both parts lie in one file, or one part alone is known, a single source link stands for them.
  if (s1.IsValid() && s2.IsValid() && !ul::Identical(s1, s2)) {
    ul::add_attribute(attrs, Link("spec_source", s1));
    ul::add_attribute(attrs, Link("body_source", s2));
  } else if (s1.IsValid() || s2.IsValid()) {
    ul::add_attribute(attrs, Link("source", s1.IsValid() ? s1 : s2));
  }
}

bool Composer::Generate(Term tree, const std::string& file) {
  bool ok = generate_(tree, file);
  // Also done after a failure, so that drawn_node records and leaf_size facts of one diagram do
  // not reach the next.
  Reset();
  return ok;
}

bool Composer::WriteDiagram(Term tree, const std::string& file) {
  std::string path = output_dir_ + file;
  ul::WriteLine("Generating " + path + ":");
  std::string& text = file_text_;  // kept across diagrams, so that its room is reused
  if (!LayoutDiagram(store_, model_, tree, text)) return false;
  // The top-level file and a file written before in this run are replaced; a nested diagram's
  // file is new, so that no file of the directory is ever overwritten.
  ul::WriteMode mode = file == top_level_ || names_.Written(file) ? ul::WriteMode::kReplace
                                                                  : ul::WriteMode::kExclusive;
  if (ul::IoError e = ul::CurrentHost().WriteFile(path, text, mode); e != ul::IoError::kNone)
    ul::FileError(e);
  // Marked after the mode was chosen: marked earlier, a new nested file would count as written and
  // be replaced.
  names_.MarkWritten(file);
  return true;
}

void Composer::Reset() {
  store_.EraseAll(A("drawn_node"));
  // The fresh variables match a leaf_size fact whatever its three arguments are.
  store_.RemoveAll(Term::Struct("leaf_size", {Term::NewVar(), Term::NewVar(), Term::NewVar()}));
}

}  // namespace strudia
