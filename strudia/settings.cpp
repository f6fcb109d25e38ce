// Settings files, zoom table, settings completion and the lookups of composition.
#include "strudia/settings.h"

#include "strudia/generator_shared.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace strudia {

using ul::A;
using ul::I;
using ul::Term;

namespace {

// Gathers the settings of a run as facts in a store and answers the lookups of composition from
// them. Terms of named and default files go to the back of the store, missing zoom levels come
// from the built-in table, and CompleteSettings then replaces the shorthand words and adds the
// defaults. A Settings object copies the facts when it is built, so it must come after completion
// and does not see later changes to the store. Among equal keys the first fact wins, so the order
// in which facts are added is part of the result.
void Say(std::string_view text) { ul::WriteLine(text); }

// The default settings file of a kind: read from the first place it is found, or false.
bool ConsultDefault(ul::FactStore& store, std::string_view file, std::string_view kind_word) {
  Say("Consulting default " + std::string(kind_word) + " file: " + std::string(file));
  std::string content, path;
  // SearchFile reports failure by ProgramExit. Catching it here turns a missing default file into
  // a false result, and the caller goes on with built-in values.
  try {
    path = ul::SearchFile(std::string(file), content);
  } catch (const ul::ProgramExit&) { return false; }
  AddSettingsTerms(store, content);
  NoteReadFile(store, path);
  // The path found by the search goes into read_file, while this marker holds the plain file name,
  // as in zoom_file(RORIVIZ.ZOM).
  store.AddFront(Term::Struct(std::string(kind_word) + "_file", {A(file)}));
  return true;
}

// The word system is not in this list, so a units key leaves the system diagram alone.
const Term& Kinds() {
  static const Term kinds[] = {A("package"), A("subprogram"), A("task")};
  static const Term list = Term::List({kinds[0], kinds[1], kinds[2]});
  return list;
}

// depth_limit(units, N) or expand_level(units, N): the first one becomes a fact for each unit
// type that lacks that very value.
void SpreadUnitsKey(ul::FactStore& store, std::string_view functor) {
  Term n = Term::NewVar();
  // The match binds n to the value of the removed fact, and the new facts reuse it. With units 3
  // and then units 7, the 3 is spread and the 7 stays in the store as it is.
  if (!store.RemoveFirst(Term::Struct(functor, {A("units"), n}))) return;
  for (Term kind : ul::ListElements(Kinds())) {
    Term fact = Term::Struct(functor, {kind, n});
    // The test includes the value: with package 5 in the store, units 3 still adds package 3, but
    // behind the 5, which stays in force.
    if (!store.First(fact)) store.AddBack(fact);
  }
}

// Every kind-list fact with the given word in place of a list moves to the back with the list.
void ExpandKindWord(ul::FactStore& store, std::string_view functor, std::string_view word,
                    const std::vector<ul::AtomId>& classes) {
  Term d = Term::NewVar(), n = Term::NewVar(), r = Term::NewVar();
  Term pattern = Term::Struct(functor, {d, n, r, A(word)});
  // The three other arguments are collected before the facts are removed, since they are needed to
  // build the new ones. Adding at the back lets a rule with an explicit list go ahead of one that
  // used a word, even if the word came first in the file.
  Term found = store.CollectAll(Term::Struct("f", {d, n, r}), pattern);
  store.RemoveAll(pattern);
  std::vector<Term> list;
  for (ul::AtomId c : classes) list.push_back(Term::Atom(c));
  Term kinds = Term::List(list);
  for (Term f : ul::ListElements(found))
    store.AddBack(Term::Struct(functor, {f.Arg(1), f.Arg(2), f.Arg(3), kinds}));
}

void AddDefault(ul::FactStore& store, std::string_view functor, Term kind, std::int32_t value) {
  // The open variable matches any value, so a kind that already has a setting gets no default.
  if (!store.First(Term::Struct(functor, {kind, Term::NewVar()})))
    store.AddBack(Term::Struct(functor, {kind, I(value)}));
}

std::vector<ul::AtomId> Interned(std::initializer_list<std::string_view> words) {
  std::vector<ul::AtomId> out;
  for (std::string_view w : words) out.push_back(ul::Intern(w));
  return out;
}

// Stored keys and looked-up names both pass through here, so Pump and PUMP meet as the same text.
std::string Folded(Term name) { return ul::UpperText(ul::TextOf(name)); }

}  // namespace

void NoteReadFile(ul::FactStore& store, const std::string& path) {
  store.AddBack(Term::Struct("read_file", {A(path)}));
}

const std::vector<ul::AtomId>& AllClasses() {
  // Expanded lists in the store follow this order.
  static const std::vector<ul::AtomId> all =
      Interned({"package", "task", "task_type", "subprogram", "generic", "object", "number", "type",
                "subtype", "entry", "exception", "renaming", "instantiation"});
  return all;
}

const std::vector<ul::AtomId>& UnitClasses() {
  static const std::vector<ul::AtomId> units =
      Interned({"package", "task", "task_type", "subprogram", "generic", "instantiation"});
  return units;
}

void AddSettingsTerms(ul::FactStore& store, std::string_view text) {
  ul::TermReader reader(text);
  for (Term t = reader.Next(); !t.IsAtom(ul::atoms::kEndOfFile); t = reader.Next()) {
    // Only five arguments are checked. A term such as zoom(1,2,3) is stored like any other, and
    // the lookups of five-argument zoom facts do not match it.
    if (t.Is("zoom", 5) && !ValidZoom(t)) {
      ul::WriteLine({A("WARNING: invalid zoom level ignored: "), t});
      continue;
    }
    store.AddBack(t);
  }
}

void ConsultNamedFile(ul::FactStore& store, std::string_view name, std::string_view kind_word) {
  std::string trimmed = TrimBlanks(name);
  std::string content;
  // The empty name is tested first, so it is never passed to the host. The warning quotes the name
  // as given, with its blanks.
  if (trimmed.empty() || ul::CurrentHost().ReadFile(trimmed, content) != ul::IoError::kNone) {
    Say("WARNING: can't open specified " + std::string(kind_word) + " file: " + std::string(name));
    return;
  }
  Say("Consulting " + std::string(kind_word) + " file: " + trimmed);
  AddSettingsTerms(store, content);
  NoteReadFile(store, trimmed);
  // This marker keeps ConsultDefaultIni from reading the default file. For zoom files it does so
  // only together with at least one level.
  store.AddFront(Term::Struct(std::string(kind_word) + "_file", {A(trimmed)}));
}

void ConsultDefaultZoom(ul::FactStore& store) {
  auto any_zoom = [&] {
    return store.First(Term::Struct(
        "zoom", {Term::NewVar(), Term::NewVar(), Term::NewVar(), Term::NewVar(), Term::NewVar()}));
  };
  // Both conditions are needed: a named zoom file without levels, or levels that came from an ini
  // file alone, still lead to the default file.
  if (!(store.First(Term::Struct("zoom_file", {Term::NewVar()})) && any_zoom())) {
    if (!ConsultDefault(store, kDefaultZoomFile, "zoom")) {
      Say("WARNING: can't consult roriviz.zom; using defaults");
      // Adding at the front reverses the table, which runs from level 1 up, so level 5 ends up
      // first. The rows also stand ahead of levels given by an ini file.
      for (const ZoomRow& z : kBuiltInZoom) store.AddFront(ZoomFact(z));
    }
  }
  for (const ZoomRow& z : kBuiltInZoom) {
    // The table rises by level, so the loop can stop here; level 5 may be absent without a
    // warning.
    if (z.level > 4) break;
    Term level = Term::Struct(
        "zoom", {I(z.level), Term::NewVar(), Term::NewVar(), Term::NewVar(), Term::NewVar()});
    // A file that gives levels 1 and 2 gets 3 and 4 at the back. After the whole table was added
    // above, nothing is missing and no warning appears.
    if (store.First(level)) continue;
    ul::WriteLine({A("WARNING: no zoom level "), I(z.level), A("; using the built-in one")});
    store.AddBack(ZoomFact(z));
  }
}

void ConsultDefaultIni(ul::FactStore& store) {
  if (store.First(Term::Struct("ini_file", {Term::NewVar()}))) return;
  if (!ConsultDefault(store, kDefaultIniFile, "ini"))
    Say("WARNING: can't consult roriviz.ini; using defaults");
}

void CompleteSettings(ul::FactStore& store) {
  // The units keys must be spread before the defaults are added. In the other order
  // depth_limit(package, 99) would stand ahead of a 3 that came from units, and the 3 would have
  // no effect.
  SpreadUnitsKey(store, "depth_limit");
  SpreadUnitsKey(store, "expand_level");
  for (std::string_view functor : {"exported_kinds", "hidden_kinds"}) {
    ExpandKindWord(store, functor, "all", AllClasses());
    ExpandKindWord(store, functor, "units", UnitClasses());
  }
  const std::string_view kinds[] = {"system", "package", "subprogram", "task"};
  for (std::string_view k : kinds) AddDefault(store, "depth_limit", A(k), 99);
  for (std::string_view k : kinds) AddDefault(store, "expand_level", A(k), k == "system" ? 1 : 2);
}

// ---- Lookups ------------------------------------------------------------------------------

bool Settings::KindList::Admits(Term entity_class) const {
  Term c = entity_class.Deref();
  // Classes are compared as atoms, so a number or an unbound variable is not admitted.
  if (!is_list || !c.IsAtom()) return false;
  for (ul::AtomId a : classes)
    if (c.Symbol() == a) return true;
  return false;
}

Settings::Settings(ul::FactStore& store)
    : depth_limits_(ReadLimits(store, "depth_limit")),
      expand_levels_(ReadLimits(store, "expand_level")),
      exported_(ReadRules(store, "exported_kinds")),
      hidden_(ReadRules(store, "hidden_kinds")) {}

std::vector<Settings::Limit> Settings::ReadLimits(ul::FactStore& store, std::string_view functor) {
  std::vector<Limit> out;
  store.ForEach(ul::Intern(functor), 2, [&](Term f) {
    Term v = f.Arg(2).Deref();
    // A fact whose value is not a number is skipped, so a later fact with the same key can take
    // effect.
    if (v.IsNumber()) out.push_back({Folded(f.Arg(1)), v.AsFloat()});
    return true;
  });
  return out;
}

std::vector<Settings::KindRule> Settings::ReadRules(ul::FactStore& store,
                                                    std::string_view functor) {
  std::vector<KindRule> out;
  store.ForEach(ul::Intern(functor), 4, [&](Term f) {
    Term range = f.Arg(3).Deref();
    // A range is written (1, 9), which reads as a comma term of two arguments. A rule without two
    // numbers there is dropped, and the walk goes on.
    if (!range.Is(ul::atoms::kComma, 2) || !range.Arg(1).IsNumber() || !range.Arg(2).IsNumber())
      return true;
    KindRule rule{
        Folded(f.Arg(1)), Folded(f.Arg(2)), range.Arg(1).AsFloat(), range.Arg(2).AsFloat(), {}};
    Term kinds = f.Arg(4).Deref();
    // The empty list is a valid rule that admits nothing.
    rule.kinds.is_list = kinds.IsNil() || kinds.IsList();
    for (Term k : ul::ListElements(kinds)) {
      if (k.Deref().IsAtom()) rule.kinds.classes.push_back(k.Deref().Symbol());
    }
    out.push_back(std::move(rule));
    return true;
  });
  return out;
}

std::optional<double> Settings::FirstLimit(const std::vector<Limit>& limits, Term kind, Term name) {
  if (limits.empty()) return std::nullopt;
  // The name is tried against the whole list before the kind, whatever the store order. For a task
  // Pump, depth_limit(task, 4) followed by depth_limit(pump, 0) gives 0.
  for (const std::string& key : {Folded(name), Folded(kind)}) {
    for (const Limit& l : limits)
      if (l.key == key) return l.value;
  }
  return std::nullopt;
}

std::optional<double> Settings::DepthLimit(Term diagram_kind, Term diagram_name) const {
  return FirstLimit(depth_limits_, diagram_kind, diagram_name);
}

std::optional<double> Settings::ExpandLevel(Term diagram_kind, Term diagram_name) const {
  return FirstLimit(expand_levels_, diagram_kind, diagram_name);
}

const Settings::KindList* Settings::FirstRule(const std::vector<KindRule>& rules, Term diagram_kind,
                                              Term diagram_name, Term node_type, Term node_name,
                                              std::int32_t depth) {
  if (rules.empty()) return nullptr;
  const std::string dn = Folded(diagram_name), dk = Folded(diagram_kind), nn = Folded(node_name),
                    nt = Folded(node_type);
  // The pairs run from most to least specific, and a node name counts for more than a diagram
  // name. For node Pump in the system diagram, a rule (system, 'Pump') is found by the second
  // pair, before (system, package) by the fourth.
  const std::pair<const std::string*, const std::string*> keys[] = {
      {&dn, &nn}, {&dk, &nn}, {&dn, &nt}, {&dk, &nt}};
  for (const auto& [d, n] : keys) {
    for (const KindRule& r : rules) {
      // Both ends of the range are included. A rule whose keys fit but whose range does not is
      // passed over, and the search goes on. The result points into the rules of this object, so
      // the callers copy it.
      if (r.lo <= depth && depth <= r.hi && r.diagram_key == *d && r.node_key == *n)
        return &r.kinds;
    }
  }
  return nullptr;
}

Settings::KindList Settings::Exported(Term diagram_kind, Term diagram_name, Term node_type,
                                      Term node_name, std::int32_t depth) const {
  // A rule that is found replaces the built-in choice entirely, even if its list is empty.
  if (const KindList* k =
          FirstRule(exported_, diagram_kind, diagram_name, node_type, node_name, depth))
    return *k;
  KindList out;
  std::string_view kind = diagram_kind.Deref().Text(), type = node_type.Deref().Text();
  // In a system diagram a package at depth 1 shows its units and a task shows its entries at any
  // depth; other nodes show nothing.
  if (kind == "system") {
    if (type == "package" && depth == 1) out.classes = UnitClasses();
    if (type == "task") out.classes = {ul::Intern("entry")};
  } else if (kind == "package" || kind == "subprogram" || kind == "task") {
    out.classes = AllClasses();
  }
  return out;
}

Settings::KindList Settings::Hidden(Term diagram_kind, Term diagram_name, Term node_type,
                                    Term node_name, std::int32_t depth) const {
  if (const KindList* k =
          FirstRule(hidden_, diagram_kind, diagram_name, node_type, node_name, depth))
    return *k;
  KindList out;
  std::string_view kind = diagram_kind.Deref().Text();
  // The node must have the same type as the diagram: in a package diagram at depth 1, a package
  // gets all classes and a task none.
  if (kind != "system" && depth == 1 && ul::Identical(diagram_kind, node_type))
    out.classes = AllClasses();
  return out;
}

}  // namespace strudia
