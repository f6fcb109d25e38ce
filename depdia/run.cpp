// The run of depdia: the comma argument list, the flags, the settings files, the predefined-unit
// file and the stages in their order.
#include <algorithm>
#include <stdexcept>

#include "depdia/depdia.h"
#include "platform/platform.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace dep {

using ul::Term;

namespace {

// A settings or predefined-unit file: as named, else (a plain name) beside the program, then
// along PATH. nullopt when found nowhere.
std::optional<std::string> FindFile(const std::string& name) {
  if (ul::FileExists(name)) return name;
  // A name with a directory part is tried only as given.
  if (name.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : platform::SettingsDirectories(ul::CurrentHost())) {
    std::string candidate = platform::JoinPath(dir, name);
    if (ul::FileExists(candidate)) return candidate;
  }
  return std::nullopt;
}

// Every term of a settings file at the back of the store; a bad zoom level is left out.
void ConsultInto(ul::FactStore& store, const std::string& path) {
  std::string text;
  if (ul::IoError e = ul::CurrentHost().ReadFile(path, text); e != ul::IoError::kNone)
    ul::FileError(e);
  ul::TermReader reader(text);
  for (Term t = reader.Next(); !t.IsAtom(ul::atoms::kEndOfFile); t = reader.Next()) {
    // LoadZoomTable uses the level as an array index without testing it, so bad facts must be
    // stopped here.
    if (t.Is("zoom", 5) && !strudia::ValidZoom(t)) {
      ul::WriteLine({Term::Atom("WARNING: invalid zoom level ignored: "), t});
      continue;
    }
    store.AddBack(t);
  }
}

// Whether key occurs in field, ignoring case; rest receives what follows its first occurrence.
bool HasKey(const std::string& field, std::string_view key, std::string* rest = nullptr) {
  // The position found in the upper-case copy is applied to the original field, so a value keeps
  // its case: "PD=Src" gives "Src".
  std::string upper = ul::UpperText(field);
  std::size_t at = upper.find(ul::UpperText(key));
  if (at == std::string::npos) return false;
  if (rest) *rest = field.substr(at + key.size());
  return true;
}

}  // namespace

bool Depdia::Execute(const std::string& tail) {
  std::string first, rest;
  // Without a parse file argument the run ends here with the usage text.
  if (!ul::NextField(tail, first, rest)) {
    Say("usage: depdia parse_file_arg, [diag_file] {,flags}");
    Say("");
    ul::Halt(-2);
  }
  std::string input = ul::DefaultExtension(first, kParseExtension);
  std::string second, flags, output;
  // An empty second field leaves output empty, and the default diagram name is used further down.
  // When there is no second field, what remains is taken as the flags.
  if (ul::NextField(rest, second, flags)) {
    if (!second.empty()) output = ul::DefaultExtension(second, kDiagramExtension);
  } else {
    flags = rest;
  }
  Say("depdia " + input + "," + output + "," + flags);
  // The flags come before the default settings files, because a file named by i= or z= decides
  // whether its default is still read.
  ProcessFlags(flags);

  // The layout parameters stand ahead of any copy from a settings file; the values are fixed.
  settings_.AddFront(
      Term::Struct("layout_parameters", {ul::I(12), ul::I(12), ul::I(12), ul::I(16), ul::I(8),
                                         ul::I(14), ul::I(10), ul::I(6), ul::I(8), ul::I(4)}));
  ConsultDefault(false);
  // The table is built before the default ini file is read, so zoom facts in that file don't reach
  // it; those from an i= file are already in the store.
  LoadZoomTable();
  ConsultDefault(true);
  // Needs both settings files in the store.
  LoadRootDirectives();
  LoadPredefinedUnits();

  std::string file_part;
  ul::SplitPath(output, output_dir_, file_part);
  // An argument that names only a directory, or none at all, gets the default file name.
  diagram_base_ = file_part.empty() ? std::string(kDefaultDiagramName) : file_part;

  ProcessInput(input);
  DeclarationChecks();
  Say("Merging nodes...");
  Merge();
  Say("Determining levels...");
  DetermineLevels();
  if (!source_lists_only_) {
    // Both names are tested before WriteReport, so a refused run leaves no report behind.
    RefuseInput(output_dir_ + ul::ReplaceExtension(diagram_base_, kReportExtension));
    RefuseInput(output_dir_ + diagram_base_);
    WriteReport();
  }
  Say("Composing graph structure ...");
  // Runs from the last diagram to the first, so an overview, appended last by DetermineLevels, is
  // processed first.
  for (auto it = diagrams_.rbegin(); it != diagrams_.rend(); ++it) ProcessDiagram(*it);
  return true;
}

void Depdia::ProcessFlags(std::string flags) {
  std::string field, rest, value;
  // Each field sets one option, the first that matches. HasKey finds a key anywhere in the field,
  // so the keys with a value must be tested before the single letters: "pd=out" also contains t
  // and u. Likewise "st" only turns on the trace.
  while (ul::NextField(flags, field, rest)) {
    if (HasKey(field, "pd=", &value)) {
      // An empty directory stays empty rather than turning into the root "/".
      if (!value.empty() && value.back() != '/') value += '/';
      // The first directory flag counts.
      if (!have_parse_dir_) parse_dir_ = value;
      have_parse_dir_ = true;
    } else if (HasKey(field, "i=", &value)) {
      ConsultNamed(value, true);
    } else if (HasKey(field, "z=", &value)) {
      ConsultNamed(value, false);
    } else if (HasKey(field, "t")) {
      ul::SetTraceMode(true);
    } else if (HasKey(field, "f")) {
      Say("Option flag f:  only source file lists will be generated.");
      source_lists_only_ = true;
    } else if (HasKey(field, "s")) {
      // A request only: DetermineLevels withdraws it when there are too many nodes.
      single_ = true;
    } else if (HasKey(field, "n")) {
      subunits_at_parent_ = true;
    } else if (HasKey(field, "u")) {
      omit_isolated_ = true;
    } else {
      Say("Unrecognized flag: ", field);
    }
    flags = rest;
  }
}

void Depdia::ConsultNamed(const std::string& given, bool ini) {
  std::string name = strudia::TrimBlanks(given);
  std::string_view kind = ini ? "ini" : "zoom";
  // Returning here leaves ini_read_ or zoom_read_ unset, so ConsultDefault still looks for the
  // default file.
  if (name.empty() || !ul::FileExists(name)) {
    Say("WARNING: can not open specified " + std::string(kind) + " file: ", given);
    return;
  }
  Say("Consulting " + std::string(kind) + " file: ", name);
  // Noted so that RefuseInput can stop an output from replacing this file.
  NoteInput(name);
  ConsultInto(settings_, name);
  (ini ? ini_read_ : zoom_read_) = true;
}

void Depdia::ConsultDefault(bool ini) {
  if (ini && ini_read_) return;
  // A named zoom file replaces the default only if the store holds some zoom fact; a file without
  // a usable one doesn't count.
  if (!ini && zoom_read_ && settings_.Count("zoom", 5) > 0) return;
  std::string name = ini ? "RORIVIZ.INI" : "RORIVIZ.ZOM";
  Say(ini ? "Consulting default ini file: " : "Consulting default zoom file: ", name);
  if (auto path = FindFile(name)) {
    NoteInput(*path);
    ConsultInto(settings_, *path);
  } else if (ini) {
    Say("WARNING: can not consult roriviz.ini; using defaults");
  } else {
    Say("WARNING: can not consult roriviz.zom; using defaults");
    // Added at the front, these come before zoom facts from an i= file, and LoadZoomTable takes
    // the first of each level.
    for (const strudia::ZoomRow& z : strudia::kBuiltInZoom)
      settings_.AddFront(strudia::ZoomFact(z));
  }
  (ini ? ini_read_ : zoom_read_) = true;
}

// The zoom table: the first fact of each level in store order. A level 1 to 4 that no fact
// gives comes from the built-in table, so that a layout always finds level 1.
void Depdia::LoadZoomTable() {
  // Starts from the built-in rows and overwrites those that facts give. Row level - 1 belongs to
  // that level, so the built-in table has to list its levels in order from 1.
  zooms_.clear();
  for (const strudia::ZoomRow& z : strudia::kBuiltInZoom)
    zooms_.push_back({z.level, static_cast<double>(z.page_w), static_cast<double>(z.page_h),
                      static_cast<double>(z.char_w), static_cast<double>(z.char_h)});
  bool seen[5] = {false, false, false, false, false};
  settings_.ForEach(ul::Intern("zoom"), 5, [&](Term t) {
    int level = t.Arg(1).Deref().AsInt();
    // Only the first fact of a level is taken; later ones are ignored.
    if (!seen[level - 1]) {
      zooms_[static_cast<std::size_t>(level - 1)] = {
          level, t.Arg(2).Deref().AsFloat(), t.Arg(3).Deref().AsFloat(), t.Arg(4).Deref().AsFloat(),
          t.Arg(5).Deref().AsFloat()};
    }
    seen[level - 1] = true;
    return true;
  });
  for (int level = 1; level <= 4; ++level) {
    if (seen[level - 1]) continue;
    ul::WriteLine({Term::Atom("WARNING: no zoom level "), ul::I(level),
                   Term::Atom("; using the built-in one")});
  }
}

void Depdia::LoadRootDirectives() {
  settings_.ForEach(ul::Intern("root_node"), 1, [&](Term t) {
    Term arg = t.Arg(1).Deref();
    Name n;
    // An unbound argument or a list element that isn't atomic spoils the whole directive.
    bool good = !arg.IsVar();
    for (Term e : ul::ListElements(arg)) {
      if (!e.Deref().IsAtomic()) good = false;
      n.push_back(ul::TextOf(e.Deref()));
    }
    // An unset or malformed directive names no unit: the merge reports it and drops them all.
    if (!good || n.empty()) n.clear();
    // Added even when empty, so that the merge can see the bad directive.
    root_directives_.push_back(n);
    return true;
  });
}

void Depdia::LoadPredefinedUnits() {
  auto path = FindFile(std::string(kPredefinedUnitFile));
  // Without the file no predefined units are added and the run goes on.
  if (!path) {
    Say("WARNING:  .std file not found, predefined units will be included");
    return;
  }
  // A store of its own keeps these facts out of settings_.
  ul::FactStore store;
  NoteInput(*path);
  ConsultInto(store, *path);
  store.ForEach(ul::Intern("compilation_unit"), 7, [&](Term t) {
    Unit u;
    for (Term e : ul::ListElements(t.Arg(1))) u.name.push_back(ul::TextOf(e.Deref()));
    std::string cat = ul::TextOf(t.Arg(2).Deref()), cls = ul::TextOf(t.Arg(3).Deref()),
                kind = ul::TextOf(t.Arg(4).Deref());
    // Words not listed fall to the last choice, here and below: library unit, package and spec.
    u.category = cat == "subunit"          ? Category::kSubunit
                 : cat == "library_unit_b" ? Category::kLibraryUnitB
                                           : Category::kLibraryUnit;
    u.cls = cls == "subprogram" ? UnitClass::kSubprogram
            : cls == "generic"  ? UnitClass::kGeneric
            : cls == "task"     ? UnitClass::kTask
                                : UnitClass::kPackage;
    u.kind = kind == "body"       ? UnitKind::kBody
             : kind == "instance" ? UnitKind::kInstance
                                  : UnitKind::kSpec;
    u.source = ul::TextOf(t.Arg(5).Deref());
    u.predefined = u.source == kPredefinedSource;
    Term attrs = t.Arg(7);
    // The attributes are searched for a pair of the form (subprogram_kind, Value); other elements
    // are skipped, and the last such pair counts.
    for (Term a : ul::ListElements(attrs)) {
      Term p = a.Deref();
      if (p.Is(ul::atoms::kComma, 2) && ul::TextOf(p.Arg(1).Deref()) == "subprogram_kind")
        u.subprogram_kind = ul::TextOf(p.Arg(2).Deref());
    }
    // A unit with an empty name list is dropped.
    if (!u.name.empty()) AddUnit(std::move(u));
    return true;
  });
}

// ---- Inputs and outputs --------------------------------------------------------------------

void Depdia::NoteInput(const std::string& path) { inputs_.Note(path); }

// An output that would replace a file this run reads, under any of its names, is refused before
// it is written.
void Depdia::RefuseInput(const std::string& output) const {
  if (!inputs_.Holds(output)) return;
  Say("ERROR:  Output file " + output + " is one of the input files.");
  Say("");
  ul::Halt(-2);
}

// ---- Names ---------------------------------------------------------------------------------

void Say(std::string_view a, std::string_view b) { ul::WriteLine(std::string(a) + std::string(b)); }

// The separator after each part keeps names apart that would join to the same text: A, BC and AB,
// C give different keys. Case counts here; UpperKey is the form that ignores it.
std::string NameKey(const Name& n) {
  std::string k;
  for (const std::string& s : n) {
    k += s;
    k += '\x1f';
  }
  return k;
}

std::string UpperKey(const Name& n) { return ul::UpperText(NameKey(n)); }

// Writes the name as a list of atoms, the form used in messages; DottedName joins the parts with
// dots instead.
std::string PlainName(const Name& n) {
  std::vector<Term> atoms;
  for (const std::string& s : n) atoms.push_back(Term::Atom(s));
  return ul::WritePlain(Term::List(atoms));
}

std::string DottedName(const Name& n) {
  std::string s;
  for (std::size_t i = 0; i < n.size(); ++i) s += (i ? "." : "") + n[i];
  return s;
}

// The strict size test makes equal names fail and keeps std::equal from reading past the end of n.
// P is a proper prefix of P.Q, and an empty prefix fits every non-empty name.
bool IsProperPrefix(const Name& prefix, const Name& n) {
  return n.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), n.begin());
}

std::string_view ClassWord(UnitClass c) {
  switch (c) {
    case UnitClass::kPackage: return "package";
    case UnitClass::kSubprogram: return "subprogram";
    case UnitClass::kGeneric: return "generic";
    case UnitClass::kTask: return "task";
    case UnitClass::kMissingUnit: return "missing_unit";
    case UnitClass::kDiagramReference: return "diagram_reference";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

std::string_view KindWord(UnitKind k) {
  switch (k) {
    case UnitKind::kSpec: return "spec";
    case UnitKind::kBody: return "body";
    case UnitKind::kInstance: return "instance";
    // An unset kind gives an empty word, the same as a value outside the enumeration.
    case UnitKind::kUnset: return "";
  }
  return "";
}

}  // namespace dep
