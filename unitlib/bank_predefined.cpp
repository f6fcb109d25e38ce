/*
 * Answers questions about entities and units from three layers: the model of this run, a table
 * parsed from the text below, and facts read by LoadFile. An EntRef names a layer and an index in
 * it, and the methods switch on the layer to reach the right store. Searches by name try the run
 * first, then the table, then the file, so an earlier layer hides a later one. The table is built
 * once and shared by all environments, while the file data belongs to one object and is visible
 * only after LoadFile has run.
 */
#include "unitlib/bank_predefined.h"

#include <algorithm>
#include <sstream>

#include "unitlib/bank_trees.h"
#include "unitlib/bank_words.h"
#include "unitlib/term_text.h"

namespace bank {

using ul::Term;

namespace {

// The predefined Ada environment: one record per line, "class NAME [count]", the children of a
// package or generic indented one blank deeper below it. A count stands for that many
// overloaded records of one name.
constexpr std::string_view kTable = R"(
type BOOLEAN
type INTEGER
type FLOAT
type CHARACTER
subtype NATURAL
subtype POSITIVE
type STRING
type DURATION
package ASCII
package CALENDAR
 type TIME
 subtype YEAR_NUMBER
 subtype MONTH_NUMBER
 subtype DAY_NUMBER
 subtype DAY_DURATION
 function CLOCK
 function YEAR
 function MONTH
 function DAY
 function SECONDS
 procedure SPLIT
 function TIME_OF
package SYSTEM
 type ADDRESS
 type NAME
 subtype PRIORITY
 object SYSTEM_NAME
 object STORAGE_UNIT
 object MEMORY_SIZE
 object MIN_INT
 object MAX_INT
 object MAX_DIGITS
 object MAX_MANTISSA
 object FINE_DELTA
 object TICK
package MACHINE_CODE
generic UNCHECKED_DEALLOCATION
generic UNCHECKED_CONVERSION
generic SEQUENTIAL_IO
 type FILE_TYPE
 type FILE_MODE
 procedure CREATE
 procedure OPEN
 procedure CLOSE
 procedure DELETE
 procedure RESET 2
 function MODE
 function NAME
 function FORM
 function IS_OPEN
 procedure READ
 procedure WRITE
 function END_OF_FILE
generic DIRECT_IO
 type FILE_TYPE
 type FILE_MODE
 type COUNT
 subtype POSITIVE_COUNT
 procedure CREATE
 procedure OPEN
 procedure CLOSE
 procedure DELETE
 procedure RESET 2
 function MODE
 function NAME
 function FORM
 function IS_OPEN
 procedure READ 2
 procedure WRITE 2
 procedure SET_INDEX
 function INDEX
 function SIZE
 function END_OF_FILE
package TEXT_IO
 type FILE_TYPE
 type FILE_MODE
 type COUNT
 subtype POSITIVE_COUNT
 object UNBOUNDED
 subtype FIELD
 subtype NUMBER_BASE
 type TYPE_SET
 procedure CREATE
 procedure OPEN
 procedure CLOSE
 procedure DELETE
 procedure RESET 2
 function MODE
 function NAME
 function FORM
 function IS_OPEN
 procedure SET_INPUT
 procedure SET_OUTPUT
 function STANDARD_INPUT
 function STANDARD_OUTPUT
 function CURRENT_INPUT
 function CURRENT_OUTPUT
 procedure SET_LINE_LENGTH 2
 procedure SET_PAGE_LENGTH 2
 function LINE_LENGTH 2
 function PAGE_LENGTH 2
 procedure NEW_LINE 2
 procedure SKIP_LINE 2
 function END_OF_LINE
 function END_OF_LINES
 procedure NEW_PAGE 2
 procedure SKIP_PAGE 2
 function END_OF_PAGE 2
 function END_OF_FILE 2
 procedure SET_COL 2
 procedure SET_LINE 2
 function COL 2
 function LINE 2
 function PAGE 2
 procedure GET 2
 procedure PUT 2
 procedure GET 2
 procedure PUT 2
 procedure GET_LINE 2
 procedure PUT_LINE 3
 generic INTEGER_IO
  object DEFAULT_WIDTH
  object DEFAULT_BASE
  procedure GET
  procedure GET
  procedure PUT
  procedure PUT
  procedure GET
  procedure PUT
 generic FLOAT_IO
  object DEFAULT_FORE
  object DEFAULT_AFT
  object DEFAULT_EXP
  procedure GET
  procedure GET
  procedure PUT
  procedure PUT
  procedure GET
  procedure PUT
 generic FIXED_IO
  object DEFAULT_FORE
  object DEFAULT_AFT
  object DEFAULT_EXP
  procedure GET
  procedure GET
  procedure PUT
  procedure PUT
  procedure GET
  procedure PUT
 generic ENUMERATION_IO
  object DEFAULT_WIDTH
  object DEFAULT_SETTING
  procedure GET
  procedure GET
  procedure PUT
  procedure PUT
  procedure GET
  procedure PUT
package LOW_LEVEL_IO
 procedure SEND_CONTROL
 procedure RECEIVE_CONTROL
)";

struct CompiledEntity {
  ul::AtomId cls;
  ul::AtomId name;
  // Functions and procedures share the class subprogram, so this flag is what tells them apart.
  bool is_function;
  Term id;  // predef_1, predef_2, ...
  Term name_path;
  // Positions in Compiled::entities, in table order.
  std::vector<std::uint32_t> children;
};

struct CompiledUnit {
  const char* name;
  const char* cls;
  const char* kind;
};

// The predefined library units (all library_unit, number 0).
constexpr CompiledUnit kUnits[] = {
    {"CALENDAR", "package", "spec"},
    {"SYSTEM", "package", "spec"},
    {"UNCHECKED_DEALLOCATION", "generic", "spec"},
    {"UNCHECKED_DEALLOCATION", "subprogram", "body"},
    {"UNCHECKED_CONVERSION", "generic", "spec"},
    {"UNCHECKED_CONVERSION", "subprogram", "body"},
    {"SEQUENTIAL_IO", "generic", "spec"},
    {"DIRECT_IO", "generic", "spec"},
    {"TEXT_IO", "package", "spec"},
    {"IO_EXCEPTIONS", "package", "spec"},
    {"LOW_LEVEL_IO", "package", "spec"},
};

// Tied to the order of kTable: BOOLEAN to ASCII have to stay its first nine records, because Build
// takes them by position.
constexpr std::size_t kAlwaysVisibleCount = 9;  // the first nine records

// Everything derived from kTable. A record's position is its EntRef index and, plus one, the
// number in its id, so a line inserted in the table changes the ids of all records after it.
struct Compiled {
  std::vector<CompiledEntity> entities;
  std::size_t pairs = 0;
  std::unordered_map<ul::AtomId, std::uint32_t> library_named;  // upper name -> first record
  std::unordered_map<ul::AtomId, std::uint32_t> index_of_id;  // id atom -> record
  std::vector<std::pair<ul::AtomId, EntRef>> always_visible;
};

// The number of leading blanks is the depth of a line, and its parent is the open record one level
// up. DEFAULT_WIDTH below INTEGER_IO has depth 2: open is cut to TEXT_IO and INTEGER_IO, and
// open[1] becomes the parent.
Compiled Build() {
  const Words& w = W();
  Compiled c;
  std::vector<std::int32_t> open;  // the last record at each depth
  std::istringstream in{std::string(kTable)};
  std::string line;
  while (std::getline(in, line)) {
    // The raw string starts with a line break, so its first line is empty. A line of blanks alone
    // would pass this test and have no valid depth, so the table must not hold one.
    if (line.empty()) continue;
    std::size_t depth = line.find_first_not_of(' ');
    std::istringstream fields(line.substr(depth));
    std::string cls, name;
    int count = 1;
    // Without a number the stream is already at its end, so the read fails without touching count
    // and it stays 1.
    fields >> cls >> name >> count;
    // Closes the records at this depth and deeper. A line may be at most one blank deeper than the
    // line before it; a larger step would fill the gap with index 0 and hang the line below the
    // first record.
    open.resize(depth);
    std::int32_t parent = depth == 0 ? -1 : open[depth - 1];
    for (int k = 0; k < count; ++k) {
      CompiledEntity e;
      bool function = cls == "function";
      e.cls = function || cls == "procedure" ? w.subprogram : ul::Intern(cls);
      e.name = ul::Intern(name);
      e.is_function = function;
      auto index = static_cast<std::uint32_t>(c.entities.size());
      // Numbers start at one: BOOLEAN has index 0 and the id predef_1.
      e.id = Term::Atom("predef_" + std::to_string(index + 1));
      // The parent's path becomes the tail, so GET in INTEGER_IO gets the path GET, INTEGER_IO,
      // TEXT_IO.
      Term outer = parent < 0 ? Term::Nil() : c.entities[parent].name_path;
      e.name_path = Term::Cons(Term::Atom(e.name), outer);
      if (parent >= 0) {
        c.entities[parent].children.push_back(index);
        // Counts nested records only, so 188 records with 170 pairs leave 18 at the top level.
        ++c.pairs;
      } else {
        c.library_named.try_emplace(UpperAtom(e.name), index);
      }
      c.index_of_id.emplace(e.id.Symbol(), index);
      c.entities.push_back(std::move(e));
      open.push_back(static_cast<std::int32_t>(index));
      // With a count of 2 the second index is pushed and cut off again, so open keeps the first of
      // the overloads. In the table only subprograms without children have a count.
      open.resize(depth + 1);
    }
  }
  for (std::uint32_t i = 0; i < kAlwaysVisibleCount; ++i) {
    c.always_visible.emplace_back(UpperAtom(c.entities[i].name), EntRef{Layer::kCompiled, i});
  }
  return c;
}

// A local static is built on the first call and stays unchanged until the program ends.
const Compiled& Table() {
  static const Compiled c = Build();
  return c;
}

// Whether an attribute is (subprogram_kind, function).
bool IsFunctionKind(Term a) {
  a = a.Deref();
  return a.Is(ul::atoms::kComma, 2) && a.Arg(1).IsAtom(W().subprogram_kind) &&
         a.Arg(2).IsAtom(W().function);
}

bool HoldsFunctionKind(Term attrs) {
  // Stops at whatever is not a list cell, so a list with an open tail ends as properly as a closed
  // one.
  for (Term l = attrs.Deref(); l.IsList(); l = l.Tail().Deref()) {
    if (IsFunctionKind(l.Head())) return true;
  }
  return false;
}

// Zero stands for a term that is not an atom, as in the defaults of the atom fields.
ul::AtomId AtomOf(Term t) {
  t = t.Deref();
  return t.IsAtom() ? t.Symbol() : 0;
}

ul::AtomId HeadUpper(Term name_path) {
  Term l = name_path.Deref();
  return l.IsList() ? UpperAtom(l.Head()) : 0;
}

// A path with nothing behind the own name means that no other entity encloses this one, which is
// how library-level entities are recognised.
bool SingleName(Term name_path) {
  Term l = name_path.Deref();
  return l.IsList() && l.Tail().IsNil();
}

}  // namespace

std::size_t Environment::CompiledEntityCount() { return Table().entities.size(); }
std::size_t Environment::CompiledPairCount() { return Table().pairs; }

const std::vector<std::pair<ul::AtomId, EntRef>>& Environment::AlwaysVisible() const {
  return Table().always_visible;
}

// Gives each distinct number, compared by its quoted text, a small index in order of first
// appearance. The three vectors grow together, so a slot is valid in all of them. The entity place
// starts at -1 because a number may turn up in an encloses fact without having an entity.
std::uint32_t Environment::FileSlot(Term number) {
  std::string text = ul::WriteQuoted(number);
  auto [it, fresh] = file_slot_.try_emplace(text, static_cast<std::uint32_t>(file_numbers_.size()));
  if (fresh) {
    file_numbers_.push_back(number);
    file_entity_of_slot_.push_back(-1);
    file_children_.emplace_back();
  }
  return it->second;
}

// Adds to what is already loaded, so a second call with the same store would repeat children and
// units. Pairs may name numbers without an entity: these get a slot, but Lookup finds nothing
// there.
void Environment::LoadFile(const ul::FactStore& store) {
  store.ForEach(ul::Intern("predefined_entity"), 4, [&](Term f) {
    FileEntity e{ul::Copy(f.Arg(1)), AtomOf(f.Arg(2)), ul::Copy(f.Arg(3)), ul::Copy(f.Arg(4))};
    std::uint32_t slot = FileSlot(e.number);
    // The first fact of a number is the one its slot leads to. Later ones with the same number are
    // kept in file_entities_ but do not replace it.
    if (file_entity_of_slot_[slot] < 0)
      file_entity_of_slot_[slot] = static_cast<std::int32_t>(file_entities_.size());
    file_entities_.push_back(e);
    return true;
  });
  store.ForEach(ul::Intern("predefined_encloses"), 2, [&](Term f) {
    std::uint32_t parent = FileSlot(ul::Copy(f.Arg(1)));
    std::uint32_t child = FileSlot(ul::Copy(f.Arg(2)));
    file_children_[parent].push_back(child);
    return true;
  });
  store.ForEach(ul::Intern("predefined_unit"), 6, [&](Term f) {
    file_units_.push_back({ul::Copy(f.Arg(1)), AtomOf(f.Arg(2)), ul::Copy(f.Arg(5))});
    return true;
  });
}

// An unknown run id or a file slot without an entity gives no result, whereas a compiled index
// outside the table throws.
std::optional<EntityInfo> Environment::Lookup(EntRef ref) const {
  EntityInfo info;
  info.ref = ref;
  switch (ref.layer) {
    case Layer::kRun: {
      const RunEntity* e = run_.Entity(static_cast<std::int32_t>(ref.index));
      if (e == nullptr) return std::nullopt;
      info.cls = e->cls;
      info.name_path = e->name_path;
      // Worked out on each call, because MergeBody can still add attributes to an entity of this
      // run.
      info.is_function = std::any_of(e->attrs.begin(), e->attrs.end(), IsFunctionKind);
      break;
    }
    case Layer::kCompiled: {
      const CompiledEntity& e = Table().entities.at(ref.index);
      info.cls = e.cls;
      info.name_path = e.name_path;
      info.is_function = e.is_function;
      break;
    }
    case Layer::kFile: {
      if (ref.index >= file_entity_of_slot_.size() || file_entity_of_slot_[ref.index] < 0)
        return std::nullopt;
      const FileEntity& e = file_entities_[file_entity_of_slot_[ref.index]];
      info.cls = e.cls;
      info.name_path = e.name_path;
      info.is_function = HoldsFunctionKind(e.attrs);
      break;
    }
  }
  Term l = info.name_path.Deref();
  // A name path that is not a list gives the empty atom as own name, matching what AddEntity
  // stores for such an entity.
  info.own_name = l.IsList() ? l.Head().Deref() : Term::Atom(ul::atoms::kEmpty);
  info.own_upper = UpperAtom(info.own_name);
  return info;
}

// The three layers have distinct forms, which lets RefOf turn the term back: an integer for the
// run, an atom such as predef_1 for the table, and a key term with the predefined module and the
// number for the file.
Term Environment::IdTerm(EntRef ref) const {
  switch (ref.layer) {
    case Layer::kRun: return Term::Int(static_cast<std::int32_t>(ref.index));
    case Layer::kCompiled: return Table().entities.at(ref.index).id;
    case Layer::kFile:
      return Term::Struct(W().key,
                          {Term::Atom(W().predefined_module), file_numbers_.at(ref.index)});
  }
  return Term();
}

std::optional<EntRef> Environment::RefOf(Term id) const {
  id = id.Deref();
  // Any integer is accepted here, even if the run has no such entity; Lookup is what finds that
  // out.
  if (id.IsInt()) return EntRef::Run(id.AsInt());
  if (id.IsAtom()) {
    auto it = Table().index_of_id.find(id.Symbol());
    if (it != Table().index_of_id.end()) return EntRef{Layer::kCompiled, it->second};
  }
  if (id.Is(W().key, 2) && id.Arg(1).IsAtom(W().predefined_module)) {
    // Searches the slots without creating one, so asking for an unknown number leaves the
    // numbering as it is.
    auto it = file_slot_.find(ul::WriteQuoted(id.Arg(2)));
    if (it != file_slot_.end()) return EntRef{Layer::kFile, it->second};
  }
  return std::nullopt;
}

// The result is a copy, so a caller may add entities or pairs to the run while looping over it.
std::vector<EntRef> Environment::Children(EntRef parent) const {
  std::vector<EntRef> out;
  switch (parent.layer) {
    case Layer::kRun:
      for (std::int32_t c : run_.Children(static_cast<std::int32_t>(parent.index)))
        out.push_back(EntRef::Run(c));
      break;
    case Layer::kCompiled:
      for (std::uint32_t c : Table().entities.at(parent.index).children)
        out.push_back({Layer::kCompiled, c});
      break;
    case Layer::kFile:
      if (parent.index < file_children_.size()) {
        for (std::uint32_t c : file_children_[parent.index]) out.push_back({Layer::kFile, c});
      }
      break;
  }
  return out;
}

std::vector<EntRef> Environment::ChildrenNamed(EntRef parent, ul::AtomId upper) const {
  std::vector<EntRef> out;
  // The run keeps an index by parent and name, so nothing is scanned. It knows a child by the name
  // it had when its encloses pair was added.
  if (parent.layer == Layer::kRun) {
    for (std::int32_t c : run_.ChildrenNamed(static_cast<std::int32_t>(parent.index), upper)) {
      out.push_back(EntRef::Run(c));
    }
    return out;
  }
  for (EntRef c : Children(parent)) {
    auto info = Lookup(c);
    // A file child that has a slot but no entity is left out, since it has no name to compare.
    if (info && info->own_upper == upper) out.push_back(c);
  }
  return out;
}

bool Environment::IsExported(EntRef ref) const {
  switch (ref.layer) {
    case Layer::kRun: return run_.IsExported(static_cast<std::int32_t>(ref.index));
    // Every record of the table counts as exported, so only the range is checked.
    case Layer::kCompiled: return ref.index < Table().entities.size();
    case Layer::kFile:
      return ref.index < file_entity_of_slot_.size() && file_entity_of_slot_[ref.index] >= 0;
  }
  return false;
}

std::optional<EntityInfo> Environment::FirstLibraryNamed(ul::AtomId upper) const {
  for (const RunEntity* e : run_.Named(upper)) {
    // Nested entities of the same name are passed over: a Calendar inside some package of this run
    // does not hide the predefined CALENDAR, but one at library level does.
    if (SingleName(e->name_path)) return Lookup(EntRef::Run(e->id));
  }
  const Compiled& c = Table();
  if (auto it = c.library_named.find(upper); it != c.library_named.end()) {
    return Lookup({Layer::kCompiled, it->second});
  }
  for (const FileEntity& e : file_entities_) {
    if (SingleName(e.name_path) && HeadUpper(e.name_path) == upper) {
      // Goes through the slot of the number, so if several facts share it, the first one's data is
      // returned.
      return Lookup({Layer::kFile, file_slot_.at(ul::WriteQuoted(e.number))});
    }
  }
  return std::nullopt;
}

// Returns the key of the first match, in the same layer order as FirstLibraryNamed. For the run
// the upper-cased first name narrows the candidates, and the whole path and the category decide.
std::optional<Term> Environment::FindUnit(Term name_path, ul::AtomId category) const {
  const Words& w = W();
  ul::AtomId upper = HeadUpper(name_path);
  for (std::uint32_t i : run_.UnitsNamed(upper)) {
    const UnitRecord& u = run_.units()[i];
    if (u.category == category && NamesListEqual(u.name_path, name_path)) return u.key;
  }
  Term predefined = Term::Atom(w.predefined_module);
  // The table holds library units alone, so any other category goes straight on to the file. Its
  // entries all yield the same key with number 0, so it does not matter whether a spec or a body
  // of that name matches first.
  if (category == w.library_unit) {
    for (const CompiledUnit& u : kUnits) {
      if (NamesListEqual(Term::List({Term::Atom(u.name)}), name_path)) {
        return Term::Struct(w.key, {predefined, Term::Int(0)});
      }
    }
  }
  for (const FileUnit& u : file_units_) {
    if (u.category == category && NamesListEqual(u.name_path, name_path)) {
      return Term::Struct(w.key, {predefined, u.number});
    }
  }
  return std::nullopt;
}

}  // namespace bank
