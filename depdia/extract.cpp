// Extraction: the compilation units of the parse files and their with-dependencies, and the
// warnings about package bodies without a declaration and subprograms without a body.
#include "depdia/depdia.h"
#include "unitlib/decl_names.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace dep {

using ul::Term;

namespace {

// Halts with -2 after the message and an empty line. It does not return, so ProcessInput and
// ReadParseFile use the text they read right after the check.
[[noreturn]] void Fatal(std::string_view line) {
  Say(line);
  Say("");
  ul::Halt(-2);
}

// What Classify makes of a unit's tree. ExtractUnit drops a unit of kNone and maps each other
// value to a pair of UnitClass and UnitKind.
enum class TreeKind {
  kNone,
  kSubprogramD,
  kSubprogramB,
  kPackageD,
  kPackageB,
  kTaskB,
  kGenericD,
  kInstance
};

// The kind is "procedure", "function", "package" or "task"; ExtractUnit keeps it for generic
// declarations and instances alone.
struct NameAndKind {
  std::string name;
  std::string subprogram_kind;
};

std::optional<Term> Resolve(const ul::KeyedTreeSource& trees, Term t) {
  return ul::ResolveRefs(trees, t);
}

// Gives nothing for a term that is not id/1, so callers can also use it to test which form a term
// has.
std::optional<std::string> IdText(Term t) {
  t = t.Deref();
  if (!t.Is("id", 1)) return std::nullopt;
  return ul::TextOf(t.Arg(1).Deref());
}

// The name and kind of a designator: id(N), or op_symbol(string_lit(S)).
std::optional<std::string> DesignatorText(Term d) {
  d = d.Deref();
  if (!d.Is("designator", 1)) return std::nullopt;
  Term inner = d.Arg(1).Deref();
  if (auto n = IdText(inner)) return n;
  if (inner.Is("op_symbol", 1)) {
    Term s = inner.Arg(1).Deref();
    if (s.Is("string_lit", 1)) return ul::TextOf(s.Arg(1).Deref());
  }
  return std::nullopt;
}

// The number of arguments tells the two apart: two make a procedure, named by a plain id, three a
// function, whose designator may also be an operator symbol.
std::optional<NameAndKind> SubprogramSpecName(Term spec) {
  spec = spec.Deref();
  if (spec.Is("subprogram_spec", 2)) {
    if (auto n = IdText(spec.Arg(1))) return NameAndKind{*n, "procedure"};
  } else if (spec.Is("subprogram_spec", 3)) {
    if (auto n = DesignatorText(spec.Arg(1))) return NameAndKind{*n, "function"};
  }
  return std::nullopt;
}

// The unit's tree kind with its own name (and, for generics, the subprogram kind).
TreeKind Classify(const ul::KeyedTreeSource& trees, Term tree, NameAndKind& out) {
  // `out` is written only on the paths that return a kind other than kNone. Specifications may be
  // references to other keyed trees, so they go through `sub` before their form is tested.
  tree = tree.Deref();
  auto sub = [&](Term t) -> std::optional<Term> { return Resolve(trees, t); };
  if (tree.Is("subprogram_d", 1) || tree.Is("subprogram_b", 4)) {
    auto spec = sub(tree.Arg(1));
    if (!spec) return TreeKind::kNone;
    auto n = SubprogramSpecName(*spec);
    if (!n) return TreeKind::kNone;
    out = *n;
    return tree.Is("subprogram_d", 1) ? TreeKind::kSubprogramD : TreeKind::kSubprogramB;
  }
  if (tree.Is("package_d", 1)) {
    auto spec = sub(tree.Arg(1));
    if (!spec || !spec->Deref().Is("package_spec", 3)) return TreeKind::kNone;
    auto n = IdText(spec->Deref().Arg(1));
    if (!n) return TreeKind::kNone;
    out = {*n, "package"};
    return TreeKind::kPackageD;
  }
  if (tree.Is("package_b", 3) || tree.Is("task_b", 4)) {
    auto n = IdText(tree.Arg(1));
    if (!n) return TreeKind::kNone;
    out = {*n, tree.Is("task_b", 4) ? "task" : "package"};
    return tree.Is("task_b", 4) ? TreeKind::kTaskB : TreeKind::kPackageB;
  }
  if (tree.Is("generic_d", 1)) {
    auto gs = sub(tree.Arg(1));
    if (!gs || !gs->Deref().Is("generic_spec", 2)) return TreeKind::kNone;
    auto s = sub(gs->Deref().Arg(2));
    if (!s) return TreeKind::kNone;
    if (auto n = SubprogramSpecName(*s)) {
      out = *n;
      return TreeKind::kGenericD;
    }
    Term ps = s->Deref();
    if (ps.Is("package_spec", 3)) {
      if (auto n = IdText(ps.Arg(1))) {
        out = {*n, "package"};
        return TreeKind::kGenericD;
      }
    }
    return TreeKind::kNone;
  }
  // The form of the head settles the kind: a plain id is a package instance, a subprogram
  // specification a procedure, a designator a function.
  if (tree.Is("generic_instantiation", 3)) {
    auto head = sub(tree.Arg(1));
    if (!head) return TreeKind::kNone;
    if (auto n = IdText(*head)) {
      out = {*n, "package"};
    } else if (auto s = SubprogramSpecName(*head)) {
      out = {s->name, "procedure"};
    } else if (auto d = DesignatorText(*head)) {
      out = {*d, "function"};
    } else {
      return TreeKind::kNone;
    }
    return TreeKind::kInstance;
  }
  return TreeKind::kNone;
}

// The use clauses are read as the with clauses are; a use name that is not a single identifier
// is reported once per clause. The names themselves are not used.
void CheckUseClauses(const ul::KeyedTreeSource& trees, Term context) {
  context = context.Deref();
  if (!context.Is("context_clause", 1)) return;
  Term list = context.Arg(1).Deref();
  if (!list.Is("with_clause__use_clause_list__list", 1)) return;
  for (Term pair : ul::TreeListElements(list.Arg(1), &trees)) {
    Term p = pair.Deref();
    if (!p.Is("with_clause__use_clause_list", 2)) continue;
    Term uses = p.Arg(2).Deref();
    if (!uses.Is("use_clause_list", 1)) continue;
    for (Term use : ul::TreeListElements(uses.Arg(1), &trees)) {
      Term u = use.Deref();
      if (!u.Is("use_clause", 1) || !u.Arg(1).Deref().Is("expanded_name_list", 1)) continue;
      for (Term en : ul::TreeListElements(u.Arg(1).Deref().Arg(1), &trees)) {
        Term e = en.Deref();
        // One identifier is the accepted case; a name such as A.B has two elements and is
        // reported. The break leaves the innermost loop only, so the next use clause is still
        // checked.
        if (!e.Is("expanded_name", 1) || ul::TreeListElements(e.Arg(1), &trees).size() != 1) {
          Say("Internal error: get_expanded_name_ids()");
          break;
        }
      }
    }
  }
}

// Compares by the key that first_by_upper_ uses, so both lookups in Spelling agree on which names
// are equal.
bool IEqual(const Name& a, const Name& b) { return UpperKey(a) == UpperKey(b); }

}  // namespace

// The index is taken before the push_back, so it is the place the new unit will have. A
// declaration and its body share a name, hence a list of indices for each key.
void Depdia::AddUnit(Unit u) {
  std::size_t i = units_.size();
  units_by_key_[NameKey(u.name)].push_back(i);
  // A later unit with the same key does not replace the entry, so Spelling keeps returning the
  // spelling that was read first.
  first_by_upper_.emplace(UpperKey(u.name), i);
  units_.push_back(std::move(u));
}

// Brings names that differ only within one UpperKey to a single spelling: that of the first unit
// read, else that of a root directive, else the name as built. Units stored this way meet under
// the same entry of units_by_key_.
Name Depdia::Spelling(const Name& built) const {
  auto it = first_by_upper_.find(UpperKey(built));
  if (it != first_by_upper_.end()) return units_[it->second].name;
  for (const Name& r : root_directives_)
    if (!r.empty() && IEqual(r, built)) return r;
  return built;
}

void Depdia::ProcessInput(const std::string& input) {
  if (input.find_first_of("*?") != std::string::npos)
    Fatal("Regular expressions currently not handled.");
  // An empty input also takes this path, and testing for it first keeps front() off an empty
  // string. A name given directly is used as it stands; the default extension is added to listed
  // names only.
  if (input.empty() || input.front() != '@') {
    ReadParseFile(input);
    return;
  }
  std::string arg_file = input.substr(1);
  Say("Opening argument file: ", arg_file);
  NoteInput(arg_file);
  std::string text;
  if (!ul::FileExists(arg_file) || ul::CurrentHost().ReadFile(arg_file, text) != ul::IoError::kNone)
    Fatal("ERROR:  Argument file not found!");
  // The last line needs no line end: "a\r\nb" gives "a", then "b", where the failed search sets
  // pos to the text's size and ends the loop. Empty lines are skipped.
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The directory written in the list is replaced by parse_dir_, which is joined to the file
    // name with no separator added here.
    if (have_parse_dir_) {
      std::string dir, file;
      ul::SplitPath(line, dir, file);
      line = parse_dir_ + file;
    }
    ReadParseFile(ul::DefaultExtension(line, kParseExtension));
  }
}

// The fact store lives for this call only; what outlasts it is copied into units_ and deps_ as
// strings and plain values, not as terms.
void Depdia::ReadParseFile(const std::string& name) {
  Say("Consulting parse file: ", name);
  std::string text;
  if (!ul::FileExists(name) || ul::CurrentHost().ReadFile(name, text) != ul::IoError::kNone)
    Fatal("ERROR:  Invalid or missing parse file.");
  NoteInput(name);
  ul::FactStore file;
  ul::ConsultText(file, text);
  std::string source;
  Term header = Term::Struct("ada_file", {Term::NewVar(), Term::NewVar(), Term::NewVar()});
  // Three fresh variables match an ada_file fact whatever its contents. Without such a fact the
  // source stays empty and the units are still extracted.
  if (file.First(header)) source = ul::TextOf(header.Arg(2).Deref());
  int sequence = 1;
  Say("Extracting dependencies ...");
  file.ForEach(ul::Intern("keyed_tree"), 2, [&](Term t) {
    Term cu = t.Arg(2).Deref();
    if (cu.Is("compilation_unit", 2)) {
      // ExtractUnit returns nothing, so growth of units_ shows that it kept the unit. Numbers
      // start at 1 in each file and skipped trees leave no gap: if the second of three is dropped,
      // the third gets 2.
      std::size_t before = units_.size();
      ExtractUnit(file, cu, source);
      if (units_.size() > before) units_.back().sequence = sequence++;
    }
    return true;
  });
}

// Every early return comes before AddUnit, so a tree of unexpected form leaves neither a unit nor
// dependencies behind, and no message.
void Depdia::ExtractUnit(ul::FactStore& file, Term cu, const std::string& source) {
  ul::StoreTrees trees(file);
  Term unit = cu.Arg(2).Deref();
  Category category;
  Term ref;
  Name parents;
  if (unit.Is("library_unit", 1)) {
    category = Category::kLibraryUnit;
    ref = unit.Arg(1);
  } else if (unit.Is("secondary_unit", 1) && unit.Arg(1).Deref().Is("library_unit_b", 1)) {
    category = Category::kLibraryUnitB;
    ref = unit.Arg(1).Deref().Arg(1);
  } else if (unit.Is("secondary_unit", 1) && unit.Arg(1).Deref().Is("subunit", 2)) {
    Term s = unit.Arg(1).Deref();
    Term en = s.Arg(1).Deref(), pb = s.Arg(2).Deref();
    if (!en.Is("expanded_name", 1) || !pb.Is("proper_b", 1)) return;
    // The parents come first in the full name: a subunit C of A.B is stored as {A, B, C}. One
    // element that is not an identifier drops the whole subunit.
    for (Term id : ul::TreeListElements(en.Arg(1), &trees)) {
      auto n = IdText(id);
      if (!n) return;
      parents.push_back(*n);
    }
    category = Category::kSubunit;
    ref = pb.Arg(1);
  } else {
    return;
  }
  auto tree = ul::ResolveRefs(trees, ref);
  if (!tree) return;
  NameAndKind nk;
  TreeKind kind = Classify(trees, *tree, nk);
  if (kind == TreeKind::kNone) return;
  Term withs = ul::withed_names(cu.Arg(1), &trees);
  CheckUseClauses(trees, cu.Arg(1));

  Name built = parents;
  built.push_back(nk.name);
  Unit u;
  u.name = Spelling(built);
  u.category = category;
  // The grammar gives a subprogram body as a library unit even when it completes a declaration. If
  // a live subprogram or generic declaration of that name has already been read, the body is
  // recategorised here, which DeclarationChecks relies on to pair the two. With none read so far
  // it stays a library unit.
  if (category == Category::kLibraryUnit && kind == TreeKind::kSubprogramB) {
    auto it = units_by_key_.find(NameKey(u.name));
    if (it != units_by_key_.end()) {
      for (std::size_t i : it->second) {
        const Unit& r = units_[i];
        if (r.alive && r.category == Category::kLibraryUnit && r.kind == UnitKind::kSpec &&
            (r.cls == UnitClass::kSubprogram || r.cls == UnitClass::kGeneric)) {
          u.category = Category::kLibraryUnitB;
          break;
        }
      }
    }
  }
  // An instance shares the generic class but not the kSpec kind, so DeclarationChecks does not ask
  // for its body.
  switch (kind) {
    case TreeKind::kSubprogramD: u.cls = UnitClass::kSubprogram, u.kind = UnitKind::kSpec; break;
    case TreeKind::kSubprogramB: u.cls = UnitClass::kSubprogram, u.kind = UnitKind::kBody; break;
    case TreeKind::kPackageD: u.cls = UnitClass::kPackage, u.kind = UnitKind::kSpec; break;
    case TreeKind::kPackageB: u.cls = UnitClass::kPackage, u.kind = UnitKind::kBody; break;
    case TreeKind::kGenericD: u.cls = UnitClass::kGeneric, u.kind = UnitKind::kSpec; break;
    case TreeKind::kInstance: u.cls = UnitClass::kGeneric, u.kind = UnitKind::kInstance; break;
    case TreeKind::kTaskB: u.cls = UnitClass::kTask, u.kind = UnitKind::kBody; break;
    case TreeKind::kNone: return;
  }
  u.source = source;
  if (kind == TreeKind::kGenericD || kind == TreeKind::kInstance)
    u.subprogram_kind = nk.subprogram_kind;
  // Copied now because AddUnit takes the unit by move, and the dependencies below still need its
  // name and kind.
  Name from = u.name;
  UnitKind dep_kind = u.kind;
  AddUnit(std::move(u));
  // Each withed name becomes a target of one part, stored whether or not a unit of that name has
  // been read. The counter is not reset between units, so the order goes on rising from one to the
  // next.
  for (Term w : ul::ListElements(withs)) {
    Dependency d;
    d.from = from;
    d.kind = dep_kind;
    d.target = {ul::TextOf(w.Deref())};
    d.order = ++dep_back_;
    deps_.push_back(std::move(d));
  }
}

// Only prints warnings and changes no unit. It looks bodies and declarations up among the units
// stored so far, so it has to follow the reading of all parse files.
void Depdia::DeclarationChecks() {
  // The unit being checked is among those searched, but each predicate below asks for the opposite
  // kind, spec or body, so a unit cannot satisfy its own check.
  auto exists = [&](const Name& n, auto&& pred) {
    auto it = units_by_key_.find(NameKey(n));
    if (it == units_by_key_.end()) return false;
    for (std::size_t i : it->second)
      if (units_[i].alive && pred(units_[i])) return true;
    return false;
  };
  for (const Unit& u : units_) {
    if (!u.alive) continue;
    std::string n = PlainName(u.name);
    // A generic declaration counts too, since the body of a generic package is an ordinary package
    // body. Subunit bodies have another category and are not checked.
    if (u.category == Category::kLibraryUnitB && u.cls == UnitClass::kPackage &&
        u.kind == UnitKind::kBody) {
      bool decl = exists(u.name, [](const Unit& r) {
        return r.category == Category::kLibraryUnit && r.kind == UnitKind::kSpec &&
               (r.cls == UnitClass::kPackage || r.cls == UnitClass::kGeneric);
      });
      if (!decl) Say("WARNING: Missing decl for package body ", n);
    } else if (u.cls == UnitClass::kSubprogram && u.kind == UnitKind::kSpec) {
      // The body must carry kLibraryUnitB, either from its tree or from the recategorising in
      // ExtractUnit.
      bool body = u.category == Category::kLibraryUnit && exists(u.name, [](const Unit& r) {
                    return r.category == Category::kLibraryUnitB &&
                           r.cls == UnitClass::kSubprogram && r.kind == UnitKind::kBody;
                  });
      if (!body) Say("WARNING: Missing body for subprogram decl ", n);
    } else if (u.cls == UnitClass::kGeneric && u.kind == UnitKind::kSpec) {
      // A generic without a kind is reported, then treated as a procedure so that the search for
      // its body still takes place.
      std::string kind = u.subprogram_kind;
      if (kind.empty()) {
        ul::WriteLine({Term::Atom("Internal error: missing attribute: "),
                       Term::Pair(Term::Atom("subprogram_kind"), Term::NewVar())});
        kind = "procedure";
      }
      // Generic packages get no warning. For the others a subprogram body of any category will do,
      // unlike in the check of plain subprograms above.
      if ((kind == "procedure" || kind == "function") && !exists(u.name, [](const Unit& r) {
            return r.cls == UnitClass::kSubprogram && r.kind == UnitKind::kBody;
          }))
        Say("WARNING: Missing body for generic subprogram decl ", n);
    }
  }
}

}  // namespace dep
