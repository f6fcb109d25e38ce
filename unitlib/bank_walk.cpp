// The walk over one compilation unit: every declaration becomes an entity (or is merged into
// the entity of its declaration), with its containment, visibility and export mark.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>

#include "unitlib/bank.h"
#include "unitlib/bank_words.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace bank {

using ul::Term;

namespace {

// The role bits nest: each body kind is also a region kind, and each region kind a declaration
// kind. Walk relies on this when it asks about bodies only in a frame pushed for a region. A
// b_stub is a region but not a body.
bool IsRegionKind(ul::AtomId k) { return W().Has(k, Words::kRegion); }
bool IsBodyKind(ul::AtomId k) { return W().Has(k, Words::kBody); }
bool IsDeclarationFunctor(ul::AtomId f) { return W().Has(f, Words::kDeclaration); }

Term Pair(ul::AtomId k, Term v) { return Term::Pair(Term::Atom(k), v); }

// The value of the first (key, V) pair of an attribute list.
std::optional<Term> PairValue(const std::vector<Term>& attrs, ul::AtomId key) {
  // The list mixes (key, V) pairs with srcpos structures of five arguments, so the functor and
  // arity are tested before the key is compared.
  for (Term a : attrs) {
    a = a.Deref();
    if (a.Is(ul::atoms::kComma, 2) && a.Arg(1).IsAtom(key)) return a.Arg(2).Deref();
  }
  return std::nullopt;
}

// An empty list gives a default Term, which callers test with IsValid, as Enclose does for a
// declaration with no parent.
Term HeadOf(Term list) {
  Term l = list.Deref();
  return l.IsList() ? l.Head().Deref() : Term();
}

// Gives [] at the end of a list, so that HeadOf(TailOf(l)) still works on a list of one element
// and gives the default Term.
Term TailOf(Term list) {
  Term l = list.Deref();
  return l.IsList() ? l.Tail().Deref() : Term::Nil();
}

}  // namespace

// ---- Walk -----------------------------------------------------------------------------------

void Bank::AnalyzeKeyedTree(Term key, Term tree) {
  ul::dbg_print(Term::Nil());
  ul::dbg_print(Term::List({Term::Atom("        analyze_keyed_tree - "), key}));
  ul::HeapUsage heap = ul::TermHeapUsage();
  ul::dbg_print(Term::List({Term::Atom("heap_usage(" + std::to_string(heap.used_bytes) + "," +
                                       std::to_string(heap.free_bytes) + ")")}));
  // The key starts the key list, so that a unit or declaration at the top of the tree has a key to
  // be recorded under, even when no ref led to it.
  Walk(tree, Ctx{Term::List({key}), Term::Nil(), Term::Nil(), kOuterRegion});
}

// Depth first on an explicit stack, so that deep trees and long lists cost no recursion. Since the
// last frame pushed is the first taken, whatever must come first is pushed last, and the
// kAfterRegion, kEndExpand and kEndUnit frames go below the subtree they close.
void Bank::Walk(Term root, const Ctx& ctx) {
  const Words& w = W();
  std::vector<Frame> stack;
  stack.push_back(Frame{Frame::kVisit, root, ctx});
  while (!stack.empty()) {
    // Moved out before the pop, because the handlers push onto the same vector and a reference
    // into it would not survive its growth.
    Frame f = std::move(stack.back());
    stack.pop_back();
    switch (f.kind) {
      case Frame::kAfterRegion:
        // Runs when all parts of the region have been walked. A body ends with Leave, while a
        // specification or stub ends with Save under its kind; HandleNode uses Reenter for a later
        // body or stub of the same entity.
        if (IsBodyKind(f.node_kind)) {
          scope_.Leave(f.ctx.region);
        } else {
          scope_.Save(f.node_kind, f.ctx.region);
        }
        continue;
      // Only keys on the path being walked are barred. Once its subtree is done the key is
      // released, so a second ref to the same tree elsewhere is walked again.
      case Frame::kEndExpand: expanding_.Erase(f.term); continue;
      case Frame::kEndUnit: scope_.Clear(); continue;
      case Frame::kVisit: break;
    }
    Term t = f.term.Deref();
    // This alternative is a bare atom, so it has to be caught before the next test drops
    // everything that is not compound.
    if (t.IsAtom(w.terminate_alternative)) {
      HandleTasking(t, f.ctx, stack);
      continue;
    }
    if (!t.IsCompound()) continue;
    if (t.IsList()) {
      stack.push_back(Frame{Frame::kVisit, t.Tail(), f.ctx});
      stack.push_back(Frame{Frame::kVisit, t.Head(), f.ctx});
      continue;
    }
    if (IsRef(t)) {
      // A ref whose tree is missing, or that leads back into a tree being walked, is passed over.
      Term key = t.Arg(1).Deref();
      const Term* tree = trees_.Find(key);
      if (tree == nullptr || !expanding_.Insert(key)) continue;
      stack.push_back(Frame{Frame::kEndExpand, key, f.ctx});
      Ctx inner = f.ctx;
      // Only keys of declarations are put on the list, which keeps its head the key that
      // CreateEntity records and its second element the one that ExportedTest takes as enclosing.
      // With keys [key(m,7), key(m,2)], the entity is recorded under key(m,7) and tested against
      // the tree of key(m,2).
      if (AcceptsDeclaration(*tree)) inner.keys = Term::Cons(key, inner.keys);
      stack.push_back(Frame{Frame::kVisit, *tree, inner});
      continue;
    }
    if (t.Is(w.compilation_unit, 2)) {
      ul::UnitInfo info;
      // A unit that cannot be registered is skipped whole, context clause included. Otherwise the
      // context clause is processed before any part of the unit is walked.
      if (!RegisterUnit(HeadOf(f.ctx.keys), t, info)) continue;
      ProcessContextClause(t, info);
      stack.push_back(Frame{Frame::kEndUnit, Term(), f.ctx});
      stack.push_back(Frame{Frame::kVisit, t.Arg(2), f.ctx});
      stack.push_back(Frame{Frame::kVisit, t.Arg(1), f.ctx});
      continue;
    }
    HandleNode(t, f.ctx, stack);
  }
}

// Tries the wrappers of a unit first, then declarations, then tasking constructs; any other node
// just has its arguments walked in the same context. A declaration functor for which no name is
// found falls through to the later cases.
void Bank::HandleNode(Term node, const Ctx& ctx, std::vector<Frame>& stack) {
  const Words& w = W();
  auto children = [&](std::initializer_list<Term> terms, const Ctx& c) {
    for (auto it = std::rbegin(terms); it != std::rend(terms); ++it)
      stack.push_back(Frame{Frame::kVisit, *it, c});
  };
  if (node.Is(w.library_unit, 1)) {
    children({node.Arg(1)}, ctx);
    return;
  }
  if (node.Is(w.subunit, 2) && node.Arg(1).Deref().Is(w.expanded_name, 1)) {
    // The context is rebuilt as if the body stood inside its parent. For a parent A.B the names
    // are [B, A], so a body C gets the name path [C, B, A], and its ids and region come from
    // entities already in the model.
    Ctx inner = ctx;
    inner.names = ReversedNames(node.Arg(1));
    inner.ids = SubunitLineage(inner.names);
    inner.region = regions_.OfPath(inner.ids);
    children({node.Arg(2)}, inner);
    return;
  }
  if (IsDeclarationFunctor(node.Functor())) {
    if (auto d = DeclarationOf(node)) {
      // The entity comes before its parts, since their context needs its id. A merged body gets
      // the id of its declaration back, so what is declared in the specification and in the body
      // has the same parent.
      std::int32_t id = CreateEntity(node, *d, ctx);
      Ctx inner = ctx;
      inner.names = Term::Cons(d->name, ctx.names);
      inner.ids = Term::Cons(Term::Int(id), ctx.ids);
      inner.region = regions_.Child(ctx.region, id);
      ul::AtomId kind = d->kind.Symbol();
      if (IsRegionKind(kind)) {
        // Pushed before the parts so that it is taken after them. It carries the inner context,
        // because the region to close is the entity's own and not the one around it.
        stack.push_back(Frame{Frame::kAfterRegion, Term(), inner, kind});
        if (IsBodyKind(kind) || kind == w.b_stub) {
          scope_.Reenter(inner.region);
        } else {
          scope_.Enter(inner.region);
        }
      }
      stack.push_back(Frame{Frame::kVisit, d->parts, inner});
      return;
    }
  }
  if (HandleTasking(node, ctx, stack)) return;
  // Arguments count from 1. The unsigned index stops at 0, so a node without arguments pushes
  // nothing.
  for (std::uint32_t i = node.Arity(); i >= 1; --i)
    stack.push_back(Frame{Frame::kVisit, node.Arg(i), ctx});
}

std::optional<ul::Declaration> Bank::DeclarationOf(Term node) {
  node = node.Deref();
  if (!node.IsStruct() || !IsDeclarationFunctor(node.Functor())) return std::nullopt;
  return ul::declaration_name(trees_, node);
}

// Follows a chain of refs to its end before testing, so a keyed tree that is only a ref to a
// declaration counts too. A missing key or a circular chain gives false.
bool Bank::AcceptsDeclaration(Term tree) {
  auto t = trees_.Resolve(tree);
  return t && DeclarationOf(*t).has_value();
}

// ---- Units ----------------------------------------------------------------------------------

bool Bank::RegisterUnit(Term key, Term unit, ul::UnitInfo& info) {
  // False means that the unit's information or its kind class could not be found, and then nothing
  // is added to the model. The caller may use info only on true.
  const Words& w = W();
  auto got = ul::unit_info(trees_, unit);
  if (!got) return false;
  info = *got;
  auto kc = ul::kind_class(info.kind);
  if (!kc) return false;
  UnitRecord rec;
  rec.name_path = info.name_path;
  rec.category = info.category.Symbol();
  rec.cls = kc->cls.Symbol();
  rec.kind = kc->unit_kind.Symbol();
  rec.source_file = source_file_;
  rec.key = key;
  // A library subprogram body whose specification was analysed before is a secondary unit.
  if (rec.category == w.library_unit && info.kind.IsAtom(w.subprogram_b)) {
    for (std::uint32_t i : model_.UnitsNamed(UpperAtom(HeadOf(rec.name_path)))) {
      const UnitRecord& other = model_.units()[i];
      // The lookup is by the innermost name in upper case, so the whole path is compared as well.
      // This depends on order: only specifications registered earlier are seen, and the unit
      // itself is added after the loop.
      if (ul::Identical(other.name_path, rec.name_path) && other.category == w.library_unit &&
          (other.cls == w.subprogram || other.cls == w.generic) && other.kind == w.spec) {
        rec.category = w.library_unit_b;
        break;
      }
    }
  }
  model_.AddUnit(rec);
  return true;
}

// Finds the id of each enclosing entity by looking up every tail of the path. For [B, A] it looks
// up [B, A] and then [A], giving for example [12, 5], innermost first like ctx.ids. The parents
// must have been analysed already; a missing one stops the program.
Term Bank::SubunitLineage(Term names) {
  std::vector<Term> ids;
  for (Term path = names.Deref(); path.IsList(); path = path.Tail().Deref()) {
    const RunEntity* found = nullptr;
    for (const RunEntity* e : model_.Named(UpperAtom(path.Head()))) {
      if (NamesListEqual(e->name_path, path)) {
        found = e;
        break;
      }
    }
    if (found == nullptr) {
      ul::WriteLine({Term::Atom("INTERNAL ERROR: "), Term::Atom("subunit_composite_lineage ["),
                     path, Term::Atom("]")});
      ul::Halt(-2);
    }
    ids.push_back(Term::Int(found->id));
  }
  return Term::List(ids);
}

// ---- Entities -------------------------------------------------------------------------------

void Bank::Enclose(const Ctx& ctx, std::int32_t id) {
  Term parent = HeadOf(ctx.ids);
  if (parent.IsValid()) model_.AddEncloses(parent.AsInt(), id);
}

// An entry is exported wherever it stands. Anything else is exported only when the declaration
// directly around it is a package specification, plain or generic, which is read from the tree of
// the second key. Inside a package body that tree is a package_b, so the answer is no.
void Bank::ExportedTest(std::int32_t id, ul::AtomId cls, const Ctx& ctx) {
  const Words& w = W();
  bool exported = cls == w.entry;
  Term enclosing = HeadOf(TailOf(ctx.keys));
  if (!exported && enclosing.IsValid()) {
    if (const Term* tree = trees_.Find(enclosing)) {
      Term t = tree->Deref();
      if (t.IsStruct() && t.Functor() == w.package_d) {
        exported = true;
      } else if (t.Is(w.generic_d, 1)) {
        Term g = t.Arg(1).Deref();
        exported = g.Is(w.generic_spec, 2) && g.Arg(2).Deref().Is(w.package_spec, 3);
      }
    }
  }
  if (exported) model_.AddExported(id);
}

// Adds nothing when no position is found, so readers of the attributes must allow for its absence.
void Bank::AddSrcpos(std::vector<Term>& attrs, Term node, ul::AtomId functor, int depth_used) {
  if (auto pos = NodeSrcpos(trees_, node, functor, depth_used))
    SrcposAttribute(attrs, *pos, functor);
}

void Bank::SrcposAttribute(std::vector<Term>& attrs, Term pos, ul::AtomId functor) {
  // The functor and the module are put in front of the three numbers: srcpos(120, 7, 3) for a
  // formal_part in module M becomes srcpos(formal_part, M, 120, 7, 3).
  attrs.push_back(Term::Struct(
      W().srcpos, {Term::Atom(functor), current_module_, pos.Arg(1), pos.Arg(2), pos.Arg(3)}));
}

Term Bank::SubprogramKind(Term spec) {
  auto s = ul::spec_name(spec);
  return s ? s->subprogram_kind : Term();
}

// Returns the id under which the caller nests the node's parts: that of the declaration when a
// body is merged into it, otherwise a new one. Bodies and stubs are dealt with first, then
// objects, then all other declarations.
std::int32_t Bank::CreateEntity(Term node, const ul::Declaration& d, const Ctx& ctx) {
  const Words& w = W();
  ul::AtomId kind = d.kind.Symbol();
  Term key = HeadOf(ctx.keys);
  Term name_path = Term::Cons(d.name, ctx.names);
  auto declare = [&](std::int32_t id) { scope_.Declare(d.name, EntRef::Run(id), ctx.region); };
  auto add = [&](std::int32_t id, ul::AtomId cls, std::vector<Term> attrs) -> RunEntity& {
    return model_.AddEntity(id, cls, name_path, std::move(attrs));
  };

  if (kind == w.package_b || kind == w.task_b || kind == w.subprogram_b || kind == w.b_stub) {
    // Merging only adds the body's key and marks to the declaration found. Containment and scope
    // were settled when that entity was made, so they are not repeated.
    if (RunEntity* decl = FindDeclaration(name_path, ctx, kind, key)) {
      model_.MergeBody(*decl, Pair(kind, key), kind == w.b_stub);
      return decl->id;
    }
    // A package or task body cannot exist without a declaration, so the run stops. A subprogram
    // body or a stub may be its own declaration and becomes a new subprogram entity below.
    if (kind == w.package_b || kind == w.task_b) {
      ul::WriteLine({Term::Atom("SEMANTICAL ERROR: "),
                     Term::Atom(kind == w.package_b ? "No decl for package " : "No decl for task "),
                     d.name});
      ul::Halt(-2);
    }
    std::int32_t id = model_.NewId();
    std::vector<Term> attrs{Pair(kind, key)};
    AddSrcpos(attrs, node, w.formal_part);
    if (kind == w.subprogram_b)
      attrs.push_back(Pair(w.subprogram_kind, SubprogramKind(node.Arg(1))));
    RunEntity& e = add(id, w.subprogram, std::move(attrs));
    e.has_body = kind == w.subprogram_b;
    e.has_stub = kind == w.b_stub;
    declare(id);
    Enclose(ctx, id);
    return id;
  }

  std::int32_t id = model_.NewId();
  if (kind == w.object_d) {
    CreateObject(node, ctx, name_path, id);
    return id;
  }
  std::vector<Term> attrs;
  ul::AtomId cls = w.task;
  if (kind == w.task_d) {
    // A first argument that is the atom type marks a task type; otherwise the declaration is a
    // single task whose type is recorded as anonymous. The flag set here is what makes
    // CreateObject look up the types of objects.
    Term spec = node.Arg(1).Deref();
    if (spec.Arity() >= 1 && spec.Arg(1).IsAtom(w.type)) {
      cls = w.task_type;
      task_type_seen_ = true;
    } else {
      attrs.push_back(Pair(w.type, Term::Atom(w.anonymous)));
    }
  }
  attrs.push_back(Pair(kind, key));
  bool visible = true;
  std::optional<EntRef> generic;
  Term sk;
  if (kind == w.package_d) {
    cls = w.package;
  } else if (kind == w.subprogram_d) {
    cls = w.subprogram;
    AddSrcpos(attrs, node, w.formal_part);
    attrs.push_back(Pair(w.subprogram_kind, SubprogramKind(node.Arg(1))));
  } else if (kind == w.generic_d) {
    cls = w.generic;
    sk = SubprogramKind(node.Arg(1));
    attrs.push_back(Pair(w.subprogram_kind, sk));
    if (sk.IsAtom(w.procedure) || sk.IsAtom(w.function)) AddSrcpos(attrs, node, w.formal_part);
  } else if (kind == w.generic_instantiation) {
    cls = w.instantiation;
    sk = SubprogramKind(node);
    attrs.push_back(Pair(w.subprogram_kind, sk));
    Term generic_name = node.Arg(2);
    // The generic is looked up before the instance's own name is declared, so the instance cannot
    // be found in place of its generic. If the lookup fails, the entity is still made, but without
    // generic_ref and without copies.
    generic = FindInScopeFirst(generic_name);
    if (generic) {
      attrs.push_back(Pair(w.generic_ref, env_.IdTerm(*generic)));
    } else {
      std::string text = ReconstructName(generic_name);
      ul::WriteLine({Term::Atom("WARNING: "),
                     Term::Atom("Unable to resolve reference to generic: "), Term::Atom(text)});
    }
  } else if (kind != w.task_d) {
    // Numbers, types, subtypes, entries, renamings and exceptions; only entries are visible.
    auto kc = ul::kind_class(d.kind);
    // A kind without a class in the library is used as its own class, so the entity is still
    // recorded.
    cls = kc ? kc->cls.Symbol() : kind;
    if (cls == w.entry) AddSrcpos(attrs, node, w.formal_part);
    if (cls == w.type) AddSrcpos(attrs, node, w.type_d);
    if (cls == w.subtype) AddSrcpos(attrs, node, w.subtype_d);
    visible = cls == w.entry;
  }
  add(id, cls, std::move(attrs));
  Enclose(ctx, id);
  if (visible) declare(id);
  ExportedTest(id, cls, ctx);
  // An instance of a generic package gets copies of the generic's visible declarations.
  if (generic && sk.IsAtom(w.package)) MakeCopies(*generic, id, name_path);
  return id;
}

// An object matters to scope only if its type is a task type: it then becomes a task, gets copies
// of the type's exported declarations and is declared by name. Other objects are recorded but not
// declared.
void Bank::CreateObject(Term node, const Ctx& ctx, Term name_path, std::int32_t id) {
  const Words& w = W();
  Term key = HeadOf(ctx.keys);
  std::vector<Term> attrs{Pair(w.object_d, key)};
  std::optional<EntRef> type;
  // Until a task type has been seen no object can be a task by this route, so the search for its
  // type is skipped and no type attribute is written.
  if (task_type_seen_) {
    auto type_name =
        FindSubterm(trees_, node.Arg(3), 20, [&](Term t) { return t.Is(w.expanded_name, 1); });
    if (!type_name) {
      // No type mark to resolve: the object is made as any other declaration, under a new id.
      std::int32_t other = model_.NewId();
      model_.AddEntity(other, w.object, name_path, {Pair(w.object_d, key)});
      Enclose(ctx, other);
      ExportedTest(other, w.object, ctx);
      return;
    }
    type = FindInScopeFirst(*type_name);
    if (type) {
      attrs.push_back(Pair(w.type, env_.IdTerm(*type)));
    } else {
      std::string text = ReconstructName(*type_name);
      ul::WriteLine({Term::Atom("WARNING: "), Term::Atom("Unable to resolve reference to type:"),
                     Term::Atom(text)});
    }
  }
  AddSrcpos(attrs, node, w.object_d);
  std::optional<EntityInfo> type_entity;
  if (type) type_entity = env_.Lookup(*type);
  if (type_entity && type_entity->cls == w.task_type) {
    model_.AddEntity(id, w.task, name_path, std::move(attrs));
    MakeCopies(*type, id, name_path);
    scope_.Declare(HeadOf(name_path), EntRef::Run(id), ctx.region);
  } else {
    model_.AddEntity(id, w.object, name_path, std::move(attrs));
  }
  Enclose(ctx, id);
  ExportedTest(id, w.object, ctx);
}

void Bank::MakeCopies(EntRef source, std::int32_t parent, Term parent_path) {
  // Depth first: each copy is followed by the copies of its source's own children. Sources
  // being copied and entities made by this copy are never copied again, so that an instance
  // inside its own generic cannot copy itself without end.
  struct Level {
    EntRef source;
    std::vector<EntRef> children;  // the exported ones, taken before any copy is made
    std::size_t next = 0;
    std::int32_t parent;
    Term parent_path;
  };
  std::unordered_set<std::uint64_t> made;
  std::unordered_set<std::uint64_t> active;
  std::vector<Level> stack;
  // Lists the children once, when the source is opened, so copies added under it later do not
  // lengthen the list being worked through.
  auto open = [&](EntRef s, std::int32_t p, Term path) {
    active.insert(s.Packed());
    Level level{s, {}, 0, p, path};
    for (EntRef c : env_.Children(s)) {
      if (env_.IsExported(c)) level.children.push_back(c);
    }
    stack.push_back(std::move(level));
  };
  open(source, parent, parent_path);
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.next == top.children.size()) {
      active.erase(top.source.Packed());
      stack.pop_back();
      continue;
    }
    EntRef c = top.children[top.next++];
    if (made.count(c.Packed()) != 0 || active.count(c.Packed()) != 0) continue;
    auto info = env_.Lookup(c);
    if (!info) continue;
    std::int32_t id = model_.NewId();
    // The copy keeps its own name but takes the path of its new parent: an entry start copied to
    // object t in package p gets [start, t, p]. It has no attributes of its own.
    Term path = Term::Cons(info->own_name, top.parent_path);
    model_.AddEntity(id, info->cls, path, {});
    model_.AddEncloses(top.parent, id);
    model_.AddExported(id);
    made.insert(EntRef::Run(id).Packed());
    // Must stay the last use of top: open pushes onto the stack, which can move its elements and
    // leave the reference dangling.
    open(c, id, path);
  }
}

// ---- Bodies ---------------------------------------------------------------------------------

// Whether an entity of this class can be completed by a body of the kind: a package body
// completes a package or generic package, a task body a task or task type, a subprogram body a
// subprogram, generic subprogram or instantiation (a library unit may replace one), and a stub
// any of these. Renamings, objects, types and the rest never take a body.
bool Bank::TakesBody(const RunEntity& e, ul::AtomId body_kind) {
  const Words& w = W();
  // The class generic covers packages and subprograms alike, and only the subprogram_kind
  // attribute tells them apart. A generic without that attribute is treated as a subprogram.
  bool generic_package = false;
  if (e.cls == w.generic) {
    auto kind = PairValue(e.attrs, w.subprogram_kind);
    generic_package = kind && kind->IsAtom(w.package);
  }
  bool package = e.cls == w.package || (e.cls == w.generic && generic_package);
  bool task = e.cls == w.task || e.cls == w.task_type;
  bool subprogram =
      e.cls == w.subprogram || e.cls == w.instantiation || (e.cls == w.generic && !generic_package);
  if (body_kind == w.package_b) return package;
  if (body_kind == w.task_b) return task;
  if (body_kind == w.subprogram_b) return subprogram;
  return package || task || subprogram;  // a stub
}

RunEntity* Bank::FindDeclaration(Term name_path, const Ctx& ctx, ul::AtomId body_kind,
                                 Term body_key) {
  const Words& w = W();
  bool stub = body_kind == w.b_stub;
  ul::AtomId upper = UpperAtom(HeadOf(name_path));
  std::vector<std::int32_t> candidates;
  Term parent = HeadOf(ctx.ids);
  // Inside a parent only its children of that name are candidates; at the outermost level every
  // entity of that name is. The full name path is still compared below, which rules out namesakes
  // from elsewhere.
  if (parent.IsValid()) {
    candidates = model_.ChildrenNamed(parent.AsInt(), upper);
  } else {
    for (const RunEntity* e : model_.Named(upper)) candidates.push_back(e->id);
  }
  // A declaration whose body is already merged belongs to another body (sibling blocks that
  // declare the same name share a parent), so the first one still without a body is taken;
  // only when every matching declaration has one, the first of them.
  RunEntity* first = nullptr;
  std::optional<Term> body_spec;  // found once, when a subprogram declaration needs it
  bool body_spec_sought = false;
  for (std::int32_t id : candidates) {
    RunEntity* e = model_.Entity(id);
    if (e == nullptr || !TakesBody(*e, body_kind) || !NamesListEqual(e->name_path, name_path))
      continue;
    // Overloaded subprograms share a name path, so the profile has to decide between them. Generic
    // subprograms and instantiations are matched by name path alone.
    if (e->cls == w.subprogram) {
      if (!body_spec_sought) {
        body_spec = SubprogramSpecOf(body_key);
        body_spec_sought = true;
      }
      if (!ProfileMatches(*e, body_spec)) continue;
    }
    // A stub also passes over a declaration that already has a stub, whereas a body does not: the
    // proper body of a subunit belongs to just such a declaration.
    if (!e->has_body && !(stub && e->has_stub)) return e;
    if (first == nullptr) first = e;
  }
  return first;
}

// The first subprogram_spec within depth 20 of the keyed tree of key.
std::optional<Term> Bank::SubprogramSpecOf(Term key) {
  const Term* tree = trees_.Find(key);
  if (tree == nullptr) return std::nullopt;
  // The search gives the shallowest match, so the subprogram's own specification wins over those
  // of subprograms nested deeper inside it.
  return FindSubterm(trees_, *tree, 20,
                     [](Term t) { return t.IsStruct() && t.Functor() == W().subprogram_spec; });
}

// Tried with the declaration's subprogram_d key, then with its b_stub key; the parse file of
// each is consulted first, so that its trees are present.
bool Bank::ProfileMatches(const RunEntity& decl, const std::optional<Term>& body_spec) {
  const Words& w = W();
  // A subprogram first met as a stub has no subprogram_d key, so its b_stub key is the only way to
  // its profile. If either side's specification cannot be found, there is no match.
  for (ul::AtomId attr : {w.subprogram_d, w.b_stub}) {
    auto key = PairValue(decl.attrs, attr);
    if (!key) continue;
    if (key->Is(w.key, 2)) ConsultAuxiliary(key->Arg(1).Deref());
    auto decl_spec = SubprogramSpecOf(*key);
    if (decl_spec && body_spec && SpecsMatch(*decl_spec, *body_spec)) return true;
  }
  return false;
}

}  // namespace bank
