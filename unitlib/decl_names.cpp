// Declaration names, specification names, node-kind classes and compilation-unit headers.
#include "decl_names.h"

#include "utility.h"

namespace ul {

namespace {

// The text of id(N), or nullopt.
std::optional<Term> IdName(Term t) {
  t = t.Deref();
  if (t.Is("id", 1)) return t.Arg(1).Deref();
  return std::nullopt;
}

// The name of designator(id(N)) or designator(op_symbol(string_lit(S))).
std::optional<Term> DesignatorName(Term d) {
  d = d.Deref();
  if (!d.Is("designator", 1)) return std::nullopt;
  Term x = d.Arg(1).Deref();
  if (auto n = IdName(x)) return n;
  if (x.Is("op_symbol", 1)) {
    Term lit = x.Arg(1).Deref();
    if (lit.Is("string_lit", 1)) return lit.Arg(1).Deref();
  }
  return std::nullopt;
}

bool IsSubprogramSpec(Term t) {
  t = t.Deref();
  return t.Is("subprogram_spec", 2) || t.Is("subprogram_spec", 3);
}

// The joined names of a list of id terms.
std::optional<Term> JoinedNames(FactStore& store, Term id_list) {
  Term l = id_list.Deref();
  if (!l.Is("id_list", 1)) return std::nullopt;
  std::string joined;
  bool first = true;
  for (Term e : TreeListElements(l.Arg(1), &store)) {
    auto n = IdName(e);
    if (!n) return std::nullopt;
    if (!first) joined.append(kJoinedNameSeparator);
    first = false;
    joined.append(TextOf(*n));
  }
  return Term::Atom(joined);
}

Declaration Decl(std::string_view kind, Term name, std::initializer_list<Term> parts = {}) {
  return {Term::Atom(kind), name, Term::List(parts)};
}

}  // namespace

std::optional<Term> KeyedTree(FactStore& store, Term key) {
  Term tree = Term::NewVar();
  Query q(store, Term::Struct("keyed_tree", {key, tree}));
  if (!q.Next()) return std::nullopt;
  return tree.Deref();
}

std::vector<Term> TreeListElements(Term list, FactStore* store) {
  std::vector<Term> out;
  std::vector<Term> followed;  // continuation keys already taken: a corrupt file may loop
  // The tree of a continuation ref, when it is a list not taken before.
  auto continuation = [&](Term ref) -> std::optional<Term> {
    if (!store || !ref.Is("ref", 1)) return std::nullopt;
    Term key = ref.Arg(1);
    for (Term k : followed) {
      if (Identical(k, key)) return std::nullopt;
    }
    auto cont = KeyedTree(*store, key);
    if (!cont || !(cont->IsList() || cont->IsNil())) return std::nullopt;
    followed.push_back(key);
    return cont;
  };
  Term t = list.Deref();
  for (;;) {
    while (t.IsList()) {
      Term h = t.Head().Deref();
      Term rest = t.Tail().Deref();
      // A list cut by the parse-file writer holds a ref to its continuation as its last element.
      if (rest.IsNil()) {
        if (auto cont = continuation(h)) {
          t = *cont;
          continue;
        }
      }
      out.push_back(h);
      t = rest;
    }
    auto cont = continuation(t);
    if (!cont) return out;
    t = *cont;
  }
}

std::optional<SpecName> spec_name(FactStore& store, Term spec) {
  Term s = spec.Deref();
  auto named = [](Term n, std::string_view kind) { return SpecName{n, Term::Atom(kind)}; };
  if (s.Is("b_stub", 1)) {
    Term x = s.Arg(1).Deref();
    if (IsSubprogramSpec(x)) return spec_name(store, x);
    if (auto n = IdName(x)) return named(*n, kBodyStubKind);
    return std::nullopt;
  }
  if (s.Is("subprogram_spec", 2)) {
    if (auto n = IdName(s.Arg(1))) return named(*n, "procedure");
    return std::nullopt;
  }
  if (s.Is("subprogram_spec", 3)) {
    if (auto n = DesignatorName(s.Arg(1))) return named(*n, "function");
    return std::nullopt;
  }
  if (s.Is("generic_instantiation", 3)) {
    Term x = s.Arg(1).Deref();
    if (auto n = IdName(x)) return named(*n, "package");
    if (IsSubprogramSpec(x)) {
      auto inner = spec_name(store, x);
      if (!inner) return std::nullopt;
      return named(inner->name, "procedure");
    }
    if (auto n = DesignatorName(x)) return named(*n, "function");
    return std::nullopt;
  }
  if (s.Is("generic_spec", 2)) {
    Term x = s.Arg(2).Deref();
    if (IsSubprogramSpec(x)) return spec_name(store, x);
    if (x.Is("package_spec", 3)) {
      if (auto n = IdName(x.Arg(1))) return named(*n, "package");
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Declaration> declaration_name(FactStore& store, Term node) {
  Term n = node.Deref();
  // A ref stands for its keyed tree; a corrupt file could chain refs without end.
  for (int hops = 0; n.Is("ref", 1); ++hops) {
    auto tree = KeyedTree(store, n.Arg(1));
    if (!tree || hops > 1000) return std::nullopt;
    n = tree->Deref();
  }
  auto from_spec = [&](std::string_view kind, Term spec, std::initializer_list<Term> parts) -> std::optional<Declaration> {
    auto sn = spec_name(store, spec);
    if (!sn) return std::nullopt;
    return Decl(kind, sn->name, parts);
  };
  if (n.Is("subprogram_d", 1)) return from_spec("subprogram_d", n.Arg(1), {});
  if (n.Is("subprogram_b", 4)) return from_spec("subprogram_b", n.Arg(1), {n.Arg(2), n.Arg(3), n.Arg(4)});
  if (n.Is("package_d", 1)) {
    Term ps = n.Arg(1).Deref();
    if (!ps.Is("package_spec", 3)) return std::nullopt;
    if (auto name = IdName(ps.Arg(1))) return Decl("package_d", *name, {ps.Arg(2), ps.Arg(3)});
    return std::nullopt;
  }
  if (n.Is("package_b", 3)) {
    if (auto name = IdName(n.Arg(1))) return Decl("package_b", *name, {n.Arg(2), n.Arg(3)});
    return std::nullopt;
  }
  if (n.Is("task_d", 1)) {
    Term ts = n.Arg(1).Deref();
    if (!ts.Is("task_spec", 3)) return std::nullopt;
    if (auto name = IdName(ts.Arg(2))) return Decl("task_d", *name, {ts.Arg(3)});
    return std::nullopt;
  }
  if (n.Is("task_b", 4)) {
    if (auto name = IdName(n.Arg(1))) return Decl("task_b", *name, {n.Arg(2), n.Arg(3), n.Arg(4)});
    return std::nullopt;
  }
  if (n.Is("b_stub", 1)) return from_spec("b_stub", n, {});
  if (n.Is("generic_d", 1)) return from_spec("generic_d", n.Arg(1), {n.Arg(1)});
  if (n.Is("object_d", 5)) {
    // A deferred constant (constant without initial value) is no declaration here.
    if (n.Arg(2).IsAtom(Intern("constant")) && n.Arg(4).IsAtom(Intern("empty"))) return std::nullopt;
    if (auto name = JoinedNames(store, n.Arg(1))) return Decl("object_d", *name);
    return std::nullopt;
  }
  if (n.Is("number_d", 2) || n.Is("exception_d", 1)) {
    if (auto name = JoinedNames(store, n.Arg(1))) return Decl(n.Text(), *name);
    return std::nullopt;
  }
  if (n.Is("type_d", 2)) {
    Term t = n.Arg(1).Deref();
    if (!t.Is("full_type_d", 3)) return std::nullopt;  // incomplete and private types are not
    if (auto name = IdName(t.Arg(1))) return Decl("type_d", *name);
    return std::nullopt;
  }
  if (n.Is("subtype_d", 3) || n.Is("entry_d", 3)) {
    if (auto name = IdName(n.Arg(1))) return Decl(n.Text(), *name);
    return std::nullopt;
  }
  if (n.Is("renaming_d", 3) || n.Is("renaming_d", 2)) {
    if (auto name = IdName(n.Arg(1))) return Decl("renaming_d", *name);
    if (n.Arity() == 2 && IsSubprogramSpec(n.Arg(1))) return from_spec("renaming_d", n.Arg(1), {});
    return std::nullopt;
  }
  if (n.Is("generic_instantiation", 3)) return from_spec("generic_instantiation", n, {});
  return std::nullopt;
}

std::optional<KindClass> kind_class(Term kind) {
  struct Row {
    const char* kind;
    const char* cls;
    const char* unit_kind;
  };
  static const Row kRows[] = {
      {"subprogram_d", "subprogram", "spec"},  {"subprogram_b", "subprogram", "body"},
      {"package_d", "package", "spec"},        {"package_b", "package", "body"},
      {"task_b", "task", "body"},              {"task_d", "task", "spec"},
      {"generic_d", "generic", "spec"},        {"generic_instantiation", "instantiation", "instance"},
      {"object_d", "object", "spec"},          {"number_d", "number", "spec"},
      {"type_d", "type", "spec"},              {"subtype_d", "subtype", "spec"},
      {"entry_d", "entry", "spec"},            {"renaming_d", "renaming", "spec"},
      {"exception_d", "exception", "spec"},
  };
  Term k = kind.Deref();
  if (!k.IsAtom()) return std::nullopt;
  for (const Row& r : kRows) {
    if (k.Text() == r.kind) return KindClass{Term::Atom(r.cls), Term::Atom(r.unit_kind)};
  }
  return std::nullopt;
}

namespace {

// The argument inside nested one-argument wrappers: Unwrap(with_clause(id_list(L)),
// {"with_clause", "id_list"}) is L.
std::optional<Term> Unwrap(Term t, std::initializer_list<const char*> wrappers) {
  for (const char* w : wrappers) {
    t = t.Deref();
    if (!t.Is(w, 1)) return std::nullopt;
    t = t.Arg(1);
  }
  return t;
}

// The with_clause__use_clause_list pairs of a context clause, as (with clause, use clauses).
std::vector<std::pair<Term, Term>> ContextPairs(Term context, FactStore* store) {
  std::vector<std::pair<Term, Term>> out;
  auto list = Unwrap(context, {"context_clause", "with_clause__use_clause_list__list"});
  if (!list) return out;
  for (Term pair : TreeListElements(*list, store)) {
    Term p = pair.Deref();
    if (p.Is("with_clause__use_clause_list", 2)) out.emplace_back(p.Arg(1), p.Arg(2));
  }
  return out;
}

}  // namespace

Term withed_names(Term context, FactStore* store) {
  std::vector<Term> names;
  for (auto [with, uses] : ContextPairs(context, store)) {
    auto ids = Unwrap(with, {"with_clause", "id_list"});
    if (!ids) continue;
    for (Term id : TreeListElements(*ids, store)) {
      if (auto n = IdName(id)) names.push_back(*n);
    }
  }
  return Term::List(names);
}

Term used_names(Term context, FactStore* store) {
  std::vector<Term> names;
  for (auto [with, uses] : ContextPairs(context, store)) {
    auto clauses = Unwrap(uses, {"use_clause_list"});
    if (!clauses) continue;
    for (Term use : TreeListElements(*clauses, store)) {
      auto expanded = Unwrap(use, {"use_clause", "expanded_name_list"});
      if (!expanded) continue;
      for (Term en : TreeListElements(*expanded, store)) names.push_back(en.Deref());
    }
  }
  return Term::List(names);
}

std::optional<UnitInfo> unit_info(FactStore& store, Term compilation_unit) {
  Term cu = compilation_unit.Deref();
  if (!cu.Is("compilation_unit", 2)) return std::nullopt;
  Term unit = cu.Arg(2).Deref();
  std::string_view category;
  Term ref;
  Term parent_ids;
  if (unit.Is("library_unit", 1)) {
    category = "library_unit";
    ref = unit.Arg(1);
  } else if (unit.Is("secondary_unit", 1)) {
    Term s = unit.Arg(1).Deref();
    if (s.Is("library_unit_b", 1)) {
      category = "library_unit_b";
      ref = s.Arg(1);
    } else if (s.Is("subunit", 2)) {
      Term en = s.Arg(1).Deref();
      Term pb = s.Arg(2).Deref();
      if (!en.Is("expanded_name", 1) || !pb.Is("proper_b", 1)) return std::nullopt;
      category = "subunit";
      ref = pb.Arg(1);
      parent_ids = en.Arg(1);
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!ref.Deref().Is("ref", 1)) return std::nullopt;
  auto decl = declaration_name(store, ref);
  if (!decl) return std::nullopt;
  std::vector<Term> path{decl->name};
  if (parent_ids.IsValid()) {
    std::vector<Term> ids = TreeListElements(parent_ids, &store);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      auto n = IdName(*it);
      if (!n) return std::nullopt;
      path.push_back(*n);
    }
  }
  Term context = cu.Arg(1);
  return UnitInfo{Term::List(path), Term::Atom(category), decl->kind, withed_names(context, &store),
                  used_names(context, &store)};
}

}  // namespace ul
