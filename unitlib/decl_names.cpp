// Declaration names, specification names, node-kind classes and compilation-unit headers.
#include "unitlib/decl_names.h"

#include "unitlib/parse_functors.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace ul {

namespace {

// The parse-tree words this module reads, interned once; functors only from the shared list.
struct Words {
  // Most of these atoms are functors. The ones made with Intern are compared with, or returned as,
  // plain atoms: constant and empty are tested as arguments of object_d, and procedure, function,
  // package and body_stub are the kinds that spec_name gives.
  AtomId keyed_tree = ParseAtom(ParseFunctor::keyed_tree), key = ParseAtom(ParseFunctor::key),
         ref = ParseAtom(ParseFunctor::ref), id = ParseAtom(ParseFunctor::id),
         designator = ParseAtom(ParseFunctor::designator),
         op_symbol = ParseAtom(ParseFunctor::op_symbol),
         string_lit = ParseAtom(ParseFunctor::string_lit),
         subprogram_spec = ParseAtom(ParseFunctor::subprogram_spec),
         id_list = ParseAtom(ParseFunctor::id_list), b_stub = ParseAtom(ParseFunctor::b_stub),
         generic_instantiation = ParseAtom(ParseFunctor::generic_instantiation),
         generic_spec = ParseAtom(ParseFunctor::generic_spec),
         package_spec = ParseAtom(ParseFunctor::package_spec),
         subprogram_d = ParseAtom(ParseFunctor::subprogram_d),
         subprogram_b = ParseAtom(ParseFunctor::subprogram_b),
         package_d = ParseAtom(ParseFunctor::package_d),
         package_b = ParseAtom(ParseFunctor::package_b), task_d = ParseAtom(ParseFunctor::task_d),
         task_spec = ParseAtom(ParseFunctor::task_spec), task_b = ParseAtom(ParseFunctor::task_b),
         generic_d = ParseAtom(ParseFunctor::generic_d),
         object_d = ParseAtom(ParseFunctor::object_d), constant = Intern("constant"),
         empty = Intern("empty"), number_d = ParseAtom(ParseFunctor::number_d),
         exception_d = ParseAtom(ParseFunctor::exception_d),
         type_d = ParseAtom(ParseFunctor::type_d),
         full_type_d = ParseAtom(ParseFunctor::full_type_d),
         subtype_d = ParseAtom(ParseFunctor::subtype_d), entry_d = ParseAtom(ParseFunctor::entry_d),
         renaming_d = ParseAtom(ParseFunctor::renaming_d),
         context_clause = ParseAtom(ParseFunctor::context_clause),
         context_list = ParseAtom(ParseFunctor::with_clause__use_clause_list__list),
         context_pair = ParseAtom(ParseFunctor::with_clause__use_clause_list),
         with_clause = ParseAtom(ParseFunctor::with_clause),
         use_clause_list = ParseAtom(ParseFunctor::use_clause_list),
         use_clause = ParseAtom(ParseFunctor::use_clause),
         expanded_name_list = ParseAtom(ParseFunctor::expanded_name_list),
         compilation_unit = ParseAtom(ParseFunctor::compilation_unit),
         library_unit = ParseAtom(ParseFunctor::library_unit),
         secondary_unit = ParseAtom(ParseFunctor::secondary_unit),
         library_unit_b = ParseAtom(ParseFunctor::library_unit_b),
         subunit = ParseAtom(ParseFunctor::subunit),
         expanded_name = ParseAtom(ParseFunctor::expanded_name),
         proper_b = ParseAtom(ParseFunctor::proper_b), procedure = Intern("procedure"),
         function = Intern("function"), package = Intern("package"),
         body_stub = Intern(kBodyStubKind);
};

const Words& W() {
  // A function-local static is built on the first call, so no atom is interned during static
  // initialisation, and the language makes that first call thread-safe.
  static const Words words;
  return words;
}

bool IsRef(Term t) { return t.Is(W().ref, 1); }

// The text of id(N), or nullopt.
std::optional<Term> IdName(Term t) {
  t = t.Deref();
  if (t.Is(W().id, 1)) return t.Arg(1).Deref();
  return std::nullopt;
}

// The name of designator(id(N)) or designator(op_symbol(string_lit(S))).
std::optional<Term> DesignatorName(Term d) {
  // An operator function is named by the content of its string literal, returned as the tree holds
  // it. Any other shape under designator gives nullopt.
  const Words& w = W();
  d = d.Deref();
  if (!d.Is(w.designator, 1)) return std::nullopt;
  Term x = d.Arg(1).Deref();
  if (auto n = IdName(x)) return n;
  if (x.Is(w.op_symbol, 1)) {
    Term lit = x.Arg(1).Deref();
    if (lit.Is(w.string_lit, 1)) return lit.Arg(1).Deref();
  }
  return std::nullopt;
}

// The arity separates the two forms: spec_name reads subprogram_spec/2 as a procedure with an id,
// and subprogram_spec/3 as a function with a designator.
bool IsSubprogramSpec(Term t) {
  t = t.Deref();
  return t.Is(W().subprogram_spec, 2) || t.Is(W().subprogram_spec, 3);
}

// The joined names of a list of id terms.
std::optional<Term> JoinedNames(const KeyedTreeSource& trees, Term id_list) {
  // Several names become one atom: id_list([id(a), id(b)]) gives a, the separator, then b. One
  // element that is not an id makes the whole result nullopt, so a partly readable list never
  // yields a shortened name. An empty list gives an atom with empty text.
  Term l = id_list.Deref();
  if (!l.Is(W().id_list, 1)) return std::nullopt;
  std::string joined;
  bool first = true;
  for (Term e : TreeListElements(l.Arg(1), &trees)) {
    auto n = IdName(e);
    if (!n) return std::nullopt;
    if (!first) joined.append(kJoinedNameSeparator);
    first = false;
    joined.append(TextOf(*n));
  }
  return Term::Atom(joined);
}

Declaration Decl(AtomId kind, Term name, std::initializer_list<Term> parts = {}) {
  return {Term::Atom(kind), name, Term::List(parts)};
}

// Whether two keys name the same keyed tree: key(M, N) by its atom and number, any other key by
// its written form.
bool SameKey(Term a, Term b) {
  // Reads a key of the usual form into its atom and number, so that the common comparison builds
  // no text. It returns false for any other form, and the outputs are then not used.
  auto packed = [](Term k, AtomId& m, std::int32_t& n) {
    k = k.Deref();
    if (!k.Is(W().key, 2) || !k.Arg(1).IsAtom() || !k.Arg(2).IsInt()) return false;
    m = k.Arg(1).Symbol();
    n = k.Arg(2).AsInt();
    return true;
  };
  AtomId ma = 0, mb = 0;
  std::int32_t na = 0, nb = 0;
  bool fa = packed(a, ma, na), fb = packed(b, mb, nb);
  if (fa && fb) return ma == mb && na == nb;
  // If only one key has the packed form they differ at once, and no text is written. Two unusual
  // keys are equal when their quoted text is.
  return fa == fb && WriteQuoted(a) == WriteQuoted(b);
}

}  // namespace

// Asks the store for keyed_tree(key, Tree) with a fresh variable and takes the first solution
// only, so further facts with the same key are ignored. The tree is read before the query goes out
// of scope.
std::optional<Term> KeyedTree(FactStore& store, Term key) {
  Term tree = Term::NewVar();
  Query q(store, Term::Struct(W().keyed_tree, {key, tree}));
  if (!q.Next()) return std::nullopt;
  return tree.Deref();
}

// Adapts a fact store to the KeyedTreeSource interface, so the tree walkers below need no version
// of their own for stores.
std::optional<Term> StoreTrees::TreeOf(Term key) const { return KeyedTree(store_, key); }

// Follows ref(Key) until a term that is not a ref appears; a term that is no ref to begin with
// comes back merely dereferenced. A key without a tree and a cycle both give nullopt.
std::optional<Term> ResolveRefs(const KeyedTreeSource& trees, Term t) {
  t = t.Deref();
  // The chain of keys is searched for a cycle as Brent does: each key is compared with one met
  // before it, which moves forward after 1, 2, 4, ... steps. No memory, linear time.
  Term mark = IsRef(t) ? t.Arg(1) : Term();
  // With A leading to B, B to C and C back to B: B is compared with A and becomes the mark, with
  // power now 2. C differs from B and only raises steps to 1. The next key is B again, equals the
  // mark, and the search ends.
  std::size_t power = 1, steps = 0;
  while (IsRef(t)) {
    auto tree = trees.TreeOf(t.Arg(1));
    if (!tree) return std::nullopt;
    t = tree->Deref();
    if (!IsRef(t)) break;
    Term key = t.Arg(1);
    if (SameKey(key, mark)) return std::nullopt;
    // The mark must keep moving, because a cycle may be entered only after some keys outside it,
    // and a mark left on one of those would never be met again. Doubling the distance gives room
    // for a cycle of any length.
    if (++steps == power) {
      mark = key;
      power *= 2;
      steps = 0;
    }
  }
  return t;
}

// Flattens a list that may be spread over several keyed trees: [a, b, ref(k)], where k holds [c,
// d], gives a, b, c, d. With null trees nothing is followed, and a closing ref stays in the result
// as an element.
std::vector<Term> TreeListElements(Term list, const KeyedTreeSource* trees) {
  std::vector<Term> out;
  std::vector<Term> followed;  // continuation keys already taken: a corrupt file may loop
  // The tree of a continuation ref, when it is a list not taken before.
  auto continuation = [&](Term ref) -> std::optional<Term> {
    if (!trees || !IsRef(ref)) return std::nullopt;
    Term key = ref.Arg(1);
    for (Term k : followed) {
      // A key seen before is refused rather than reported, so the caller treats the ref as an
      // ordinary last element and the walk ends with what it has gathered.
      if (SameKey(k, key)) return std::nullopt;
    }
    auto cont = trees->TreeOf(key);
    if (!cont) return std::nullopt;
    Term c = cont->Deref();
    // An ordinary element may also be a ref in last place, for instance to a declaration. Only a
    // ref whose tree is itself a list counts as a continuation; others are kept as elements.
    if (!(c.IsList() || c.IsNil())) return std::nullopt;
    followed.push_back(key);
    return c;
  };
  Term t = list.Deref();
  for (;;) {
    while (t.IsList()) {
      Term h = t.Head().Deref();
      Term rest = t.Tail().Deref();
      // A list cut by the parse-file writer holds a ref to its continuation as its last element.
      if (rest.IsNil()) {
        // The ref is replaced by the elements it leads to and is not itself added. An empty
        // continuation simply ends the list.
        if (auto cont = continuation(h)) {
          t = *cont;
          continue;
        }
      }
      out.push_back(h);
      t = rest;
    }
    // Here t is no longer a list cell. Nil ends the walk, but a ref standing directly as the tail,
    // as in [a | ref(k)], is followed too.
    auto cont = continuation(t);
    if (!cont) return out;
    t = *cont;
  }
}

// Finds the name and the kind word by the shape of the specification. The recursive calls pass on
// a subprogram_spec, which is answered without further recursion, so the depth is at most two.
std::optional<SpecName> spec_name(Term spec) {
  const Words& w = W();
  Term s = spec.Deref();
  auto named = [](Term n, AtomId kind) { return SpecName{n, Term::Atom(kind)}; };
  // A stub of a subprogram keeps the kind procedure or function from its specification. A stub
  // that holds just an id gets the body_stub kind.
  if (s.Is(w.b_stub, 1)) {
    Term x = s.Arg(1).Deref();
    if (IsSubprogramSpec(x)) return spec_name(x);
    if (auto n = IdName(x)) return named(*n, w.body_stub);
    return std::nullopt;
  }
  if (s.Is(w.subprogram_spec, 2)) {
    if (auto n = IdName(s.Arg(1))) return named(*n, w.procedure);
    return std::nullopt;
  }
  if (s.Is(w.subprogram_spec, 3)) {
    if (auto n = DesignatorName(s.Arg(1))) return named(*n, w.function);
    return std::nullopt;
  }
  // The first argument decides what is instantiated: a bare id means a package, a subprogram_spec
  // a procedure, and a designator a function. The kind found inside the subprogram_spec is
  // dropped; only its name is used.
  if (s.Is(w.generic_instantiation, 3)) {
    Term x = s.Arg(1).Deref();
    if (auto n = IdName(x)) return named(*n, w.package);
    if (IsSubprogramSpec(x)) {
      auto inner = spec_name(x);
      if (!inner) return std::nullopt;
      return named(inner->name, w.procedure);
    }
    if (auto n = DesignatorName(x)) return named(*n, w.function);
    return std::nullopt;
  }
  if (s.Is(w.generic_spec, 2)) {
    // Only the second argument is read, since the name lies in the specification that follows the
    // first one.
    Term x = s.Arg(2).Deref();
    if (IsSubprogramSpec(x)) return spec_name(x);
    if (x.Is(w.package_spec, 3)) {
      if (auto n = IdName(x.Arg(1))) return named(*n, w.package);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Maps a declaration node to its kind, name and the remaining parts that callers go on to walk.
// Functor and arity are both tested, so a node of unexpected shape gives nullopt. The parts are
// handed over as they stand in the tree, with any refs in them unresolved.
std::optional<Declaration> declaration_name(const KeyedTreeSource& trees, Term node) {
  const Words& w = W();
  // A ref stands for its keyed tree.
  auto resolved = ResolveRefs(trees, node);
  if (!resolved) return std::nullopt;
  Term n = *resolved;
  // The kind comes from the caller, such as subprogram_d; the procedure or function kind that
  // spec_name found is not passed on.
  auto from_spec = [&](AtomId kind, Term spec,
                       std::initializer_list<Term> parts) -> std::optional<Declaration> {
    auto sn = spec_name(spec);
    if (!sn) return std::nullopt;
    return Decl(kind, sn->name, parts);
  };
  if (n.Is(w.subprogram_d, 1)) return from_spec(w.subprogram_d, n.Arg(1), {});
  if (n.Is(w.subprogram_b, 4))
    return from_spec(w.subprogram_b, n.Arg(1), {n.Arg(2), n.Arg(3), n.Arg(4)});
  if (n.Is(w.package_d, 1)) {
    Term ps = n.Arg(1).Deref();
    if (!ps.Is(w.package_spec, 3)) return std::nullopt;
    if (auto name = IdName(ps.Arg(1))) return Decl(w.package_d, *name, {ps.Arg(2), ps.Arg(3)});
    return std::nullopt;
  }
  if (n.Is(w.package_b, 3)) {
    if (auto name = IdName(n.Arg(1))) return Decl(w.package_b, *name, {n.Arg(2), n.Arg(3)});
    return std::nullopt;
  }
  if (n.Is(w.task_d, 1)) {
    Term ts = n.Arg(1).Deref();
    if (!ts.Is(w.task_spec, 3)) return std::nullopt;
    // In task_spec the name is the second argument, unlike package_spec, where it is the first.
    if (auto name = IdName(ts.Arg(2))) return Decl(w.task_d, *name, {ts.Arg(3)});
    return std::nullopt;
  }
  if (n.Is(w.task_b, 4)) {
    if (auto name = IdName(n.Arg(1))) return Decl(w.task_b, *name, {n.Arg(2), n.Arg(3), n.Arg(4)});
    return std::nullopt;
  }
  // The whole node is passed, not its argument, because spec_name itself recognises b_stub. The
  // same holds for generic_instantiation below.
  if (n.Is(w.b_stub, 1)) return from_spec(w.b_stub, n, {});
  // The complete generic_spec is kept as the single part, so its first argument stays reachable
  // for the caller.
  if (n.Is(w.generic_d, 1)) return from_spec(w.generic_d, n.Arg(1), {n.Arg(1)});
  if (n.Is(w.object_d, 5)) {
    // A deferred constant (constant without initial value) is no declaration here.
    if (n.Arg(2).IsAtom(w.constant) && n.Arg(4).IsAtom(w.empty)) return std::nullopt;
    // An object declaration with several identifiers is one declaration with a joined name, not
    // one for each identifier.
    if (auto name = JoinedNames(trees, n.Arg(1))) return Decl(w.object_d, *name);
    return std::nullopt;
  }
  if (n.Is(w.number_d, 2) || n.Is(w.exception_d, 1)) {
    if (auto name = JoinedNames(trees, n.Arg(1))) return Decl(n.Functor(), *name);
    return std::nullopt;
  }
  if (n.Is(w.type_d, 2)) {
    Term t = n.Arg(1).Deref();
    if (!t.Is(w.full_type_d, 3)) return std::nullopt;  // incomplete and private types are not
    if (auto name = IdName(t.Arg(1))) return Decl(w.type_d, *name);
    return std::nullopt;
  }
  if (n.Is(w.subtype_d, 3) || n.Is(w.entry_d, 3)) {
    if (auto name = IdName(n.Arg(1))) return Decl(n.Functor(), *name);
    return std::nullopt;
  }
  if (n.Is(w.renaming_d, 3) || n.Is(w.renaming_d, 2)) {
    // An id is tried first for both arities. Only the two-argument form may instead begin with a
    // subprogram specification, from which the name is then taken.
    if (auto name = IdName(n.Arg(1))) return Decl(w.renaming_d, *name);
    if (n.Arity() == 2 && IsSubprogramSpec(n.Arg(1))) return from_spec(w.renaming_d, n.Arg(1), {});
    return std::nullopt;
  }
  if (n.Is(w.generic_instantiation, 3)) return from_spec(w.generic_instantiation, n, {});
  return std::nullopt;
}

// Expects the kind atom of a Declaration, not the kind of a SpecName. A kind without a row gives
// nullopt; b_stub is one, although declaration_name can return it.
std::optional<KindClass> kind_class(Term kind) {
  struct Row {
    AtomId kind, cls, unit_kind;
  };
  // Interned once: the analysis asks for the class of every declaration it meets.
  static const std::vector<Row> kRows = [] {
    using F = ParseFunctor;
    const struct {
      F kind;
      const char *cls, *unit_kind;
    } table[] = {
        {F::subprogram_d, "subprogram", "spec"},
        {F::subprogram_b, "subprogram", "body"},
        {F::package_d, "package", "spec"},
        {F::package_b, "package", "body"},
        {F::task_b, "task", "body"},
        {F::task_d, "task", "spec"},
        {F::generic_d, "generic", "spec"},
        {F::generic_instantiation, "instantiation", "instance"},
        {F::object_d, "object", "spec"},
        {F::number_d, "number", "spec"},
        {F::type_d, "type", "spec"},
        {F::subtype_d, "subtype", "spec"},
        {F::entry_d, "entry", "spec"},
        {F::renaming_d, "renaming", "spec"},
        {F::exception_d, "exception", "spec"},
    };
    // The functors and words are turned into atom ids here, so that each later lookup compares ids
    // and no text.
    std::vector<Row> rows;
    for (const auto& r : table)
      rows.push_back({ParseAtom(r.kind), Intern(r.cls), Intern(r.unit_kind)});
    return rows;
  }();
  Term k = kind.Deref();
  if (!k.IsAtom()) return std::nullopt;
  for (const Row& r : kRows) {
    if (k.Symbol() == r.kind) return KindClass{Term::Atom(r.cls), Term::Atom(r.unit_kind)};
  }
  return std::nullopt;
}

namespace {

// The argument inside nested one-argument wrappers: Unwrap(with_clause(id_list(L)),
// {with_clause, id_list}) is L.
std::optional<Term> Unwrap(Term t, std::initializer_list<AtomId> wrappers) {
  // The wrappers are given from the outermost inwards, and each must have exactly one argument.
  // The result is not dereferenced, which is left to the caller.
  for (AtomId w : wrappers) {
    t = t.Deref();
    if (!t.Is(w, 1)) return std::nullopt;
    t = t.Arg(1);
  }
  return t;
}

// The with_clause__use_clause_list pairs of a context clause, as (with clause, use clauses).
std::vector<std::pair<Term, Term>> ContextPairs(Term context, const KeyedTreeSource* trees) {
  const Words& w = W();
  std::vector<std::pair<Term, Term>> out;
  auto list = Unwrap(context, {w.context_clause, w.context_list});
  if (!list) return out;
  // A context clause of another shape gives no pairs, and an element that is not a pair is
  // skipped, so a damaged entry does not hide the others.
  for (Term pair : TreeListElements(*list, trees)) {
    Term p = pair.Deref();
    if (p.Is(w.context_pair, 2)) out.emplace_back(p.Arg(1), p.Arg(2));
  }
  return out;
}

}  // namespace

// Gathers the bare names in source order and keeps duplicates: with clauses for A, B and then A
// again give [A, B, A]. Elements that are not ids are left out, whereas JoinedNames would fail on
// them.
Term withed_names(Term context, const KeyedTreeSource* trees) {
  const Words& w = W();
  std::vector<Term> names;
  for (auto [with, uses] : ContextPairs(context, trees)) {
    auto ids = Unwrap(with, {w.with_clause, w.id_list});
    if (!ids) continue;
    for (Term id : TreeListElements(*ids, trees)) {
      if (auto n = IdName(id)) names.push_back(*n);
    }
  }
  return Term::List(names);
}

Term used_names(Term context, const KeyedTreeSource* trees) {
  const Words& w = W();
  std::vector<Term> names;
  for (auto [with, uses] : ContextPairs(context, trees)) {
    auto clauses = Unwrap(uses, {w.use_clause_list});
    if (!clauses) continue;
    for (Term use : TreeListElements(*clauses, trees)) {
      auto expanded = Unwrap(use, {w.use_clause, w.expanded_name_list});
      if (!expanded) continue;
      // A used name may have several components, so the element is kept as a whole term instead of
      // being reduced to one id as in withed_names.
      for (Term en : TreeListElements(*expanded, trees)) names.push_back(en.Deref());
    }
  }
  return Term::List(names);
}

// Takes the category from the wrappers around the unit, then follows the ref inside them to the
// declaration for name and kind. If any of these steps fails there is no UnitInfo at all, while
// unreadable context entries are only skipped.
std::optional<UnitInfo> unit_info(const KeyedTreeSource& trees, Term compilation_unit) {
  const Words& w = W();
  Term cu = compilation_unit.Deref();
  if (!cu.Is(w.compilation_unit, 2)) return std::nullopt;
  Term unit = cu.Arg(2).Deref();
  AtomId category;
  Term ref;
  // Stays invalid except for a subunit; the test of IsValid below relies on this to decide whether
  // parent names are added.
  Term parent_ids;
  if (unit.Is(w.library_unit, 1)) {
    category = w.library_unit;
    ref = unit.Arg(1);
  } else if (unit.Is(w.secondary_unit, 1)) {
    Term s = unit.Arg(1).Deref();
    if (s.Is(w.library_unit_b, 1)) {
      category = w.library_unit_b;
      ref = s.Arg(1);
    } else if (s.Is(w.subunit, 2)) {
      Term en = s.Arg(1).Deref();
      Term pb = s.Arg(2).Deref();
      if (!en.Is(w.expanded_name, 1) || !pb.Is(w.proper_b, 1)) return std::nullopt;
      category = w.subunit;
      ref = pb.Arg(1);
      parent_ids = en.Arg(1);
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  // The unit itself must stand in a keyed tree of its own; a declaration written in place is
  // refused, although declaration_name could read it.
  if (!IsRef(ref)) return std::nullopt;
  auto decl = declaration_name(trees, ref);
  if (!decl) return std::nullopt;
  std::vector<Term> path{decl->name};
  if (parent_ids.IsValid()) {
    std::vector<Term> ids = TreeListElements(parent_ids, &trees);
    // The path runs from the unit's own name outwards, while the expanded name runs inwards, hence
    // the reverse walk: a subunit R with parent ids P, Q gets the path [R, Q, P].
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      auto n = IdName(*it);
      if (!n) return std::nullopt;
      path.push_back(*n);
    }
  }
  Term context = cu.Arg(1);
  return UnitInfo{Term::List(path), Term::Atom(category), decl->kind, withed_names(context, &trees),
                  used_names(context, &trees)};
}

std::optional<Declaration> declaration_name(FactStore& store, Term node) {
  // The temporary StoreTrees lives until the end of the full expression, so it outlasts the call
  // that uses it.
  return declaration_name(StoreTrees(store), node);
}

std::optional<UnitInfo> unit_info(FactStore& store, Term compilation_unit) {
  return unit_info(StoreTrees(store), compilation_unit);
}

Term withed_names(Term context, FactStore* store) {
  if (!store) return withed_names(context);
  // The overload called here takes a pointer, so the adapter needs a name and must live until that
  // call returns.
  StoreTrees trees(*store);
  return withed_names(context, &trees);
}

Term used_names(Term context, FactStore* store) {
  if (!store) return used_names(context);
  StoreTrees trees(*store);
  return used_names(context, &trees);
}

}  // namespace ul
