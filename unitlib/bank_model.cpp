/*
 * Stores the facts of one run in vectors that only grow, with hash indexes beside them so that
 * lookups by id, by upper-cased name or by parent need no full scan. Nothing is erased: an entity
 * that moves back gets a new sequence number and a second order entry, and a replaced parse file
 * is marked dead. LibraryText later walks the vectors and passes over the outdated entries. An
 * entity has to be added before its encloses pair, because the by-name child index reads the
 * child's name at that moment.
 */
#include "unitlib/bank_model.h"

#include <algorithm>

#include "unitlib/bank_trees.h"
#include "unitlib/library_schema.h"
#include "unitlib/term_text.h"

namespace bank {

using ul::Term;

namespace {

// Empty results that are returned by reference, so they must outlive the call.
const std::vector<std::int32_t> kNoIds;
const std::vector<std::uint32_t> kNoIndices;

// Packs both keys into one: parent 2 and upper 5 give 2 * 2^32 + 5 = 8589934597. The cast to 32
// bits unsigned comes first, so that a negative parent does not spread its sign over the high
// half.
std::uint64_t ParentName(std::int32_t parent, ul::AtomId upper) {
  return (std::uint64_t{static_cast<std::uint32_t>(parent)} << 32) | upper;
}

}  // namespace

Term OpenList(const std::vector<Term>& attrs) { return Term::List(attrs, Term::NewVar()); }

// The index is taken before the push, so the id table, the name index and the order list all point
// at the new element. An entity with a negative id is stored and written but cannot be found by
// id. If an id is added twice, Entity returns the newer one.
RunEntity& RunModel::AddEntity(std::int32_t id, ul::AtomId cls, Term name_path,
                               std::vector<Term> attrs) {
  RunEntity e;
  e.id = id;
  e.cls = cls;
  e.name_path = name_path;
  Term head = name_path.Deref();
  e.own_upper = head.IsList() ? UpperAtom(head.Head()) : UpperAtom(ul::atoms::kEmpty);
  e.attrs = std::move(attrs);
  e.seq = next_seq_++;
  auto index = static_cast<std::uint32_t>(entities_.size());
  if (id >= 0) {
    // Ids may leave gaps, because other records draw from the same counter. With three slots, id 5
    // grows the table to six and leaves slots 3 and 4 at -1.
    if (entity_of_id_.size() <= static_cast<std::size_t>(id)) entity_of_id_.resize(id + 1, -1);
    entity_of_id_[id] = static_cast<std::int32_t>(index);
  }
  entities_named_[e.own_upper].push_back(index);
  entity_order_.emplace_back(index, e.seq);
  entities_.push_back(std::move(e));
  return entities_.back();
}

RunEntity* RunModel::Entity(std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= entity_of_id_.size() || entity_of_id_[id] < 0)
    return nullptr;
  return &entities_[entity_of_id_[id]];
}

const RunEntity* RunModel::Entity(std::int32_t id) const {
  return const_cast<RunModel*>(this)->Entity(id);
}

// The entity must be an element of entities_, since its index comes from pointer subtraction. Its
// old order entry stays behind: with entities 0 and 1 at seq 1 and 2, a merge into 0 gives the
// order (0,1), (1,2), (0,3), of which the first no longer matches.
void RunModel::MergeBody(RunEntity& e, Term attr, bool is_stub) {
  e.attrs.push_back(attr);
  (is_stub ? e.has_stub : e.has_body) = true;
  e.seq = next_seq_++;
  entity_order_.emplace_back(static_cast<std::uint32_t>(&e - entities_.data()), e.seq);
}

std::vector<const RunEntity*> RunModel::Named(ul::AtomId upper) const {
  std::vector<const RunEntity*> out;
  auto it = entities_named_.find(upper);
  if (it == entities_named_.end()) return out;
  for (std::uint32_t i : it->second) out.push_back(&entities_[i]);
  // The index lists entities as they were added, but MergeBody may have moved some back since.
  // Sequence numbers are unique, so the result is fully determined.
  std::sort(out.begin(), out.end(),
            [](const RunEntity* a, const RunEntity* b) { return a->seq < b->seq; });
  return out;
}

// A child without an entity at this point is listed under Children but not under ChildrenNamed.
void RunModel::AddEncloses(std::int32_t parent, std::int32_t child) {
  encloses_.emplace_back(parent, child);
  children_[parent].push_back(child);
  if (const RunEntity* c = Entity(child))
    children_named_[ParentName(parent, c->own_upper)].push_back(child);
}

// The reference is to the live list, so a loop over it must not add children to the same parent.
const std::vector<std::int32_t>& RunModel::Children(std::int32_t parent) const {
  auto it = children_.find(parent);
  return it == children_.end() ? kNoIds : it->second;
}

const std::vector<std::int32_t>& RunModel::ChildrenNamed(std::int32_t parent,
                                                         ul::AtomId upper) const {
  auto it = children_named_.find(ParentName(parent, upper));
  return it == children_named_.end() ? kNoIds : it->second;
}

// The list keeps order and duplicates for the output, while the bit table answers IsExported
// without a search.
void RunModel::AddExported(std::int32_t id) {
  exported_.push_back(id);
  if (id >= 0) {
    if (is_exported_.size() <= static_cast<std::size_t>(id)) is_exported_.resize(id + 1, false);
    is_exported_[id] = true;
  }
}

bool RunModel::IsExported(std::int32_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < is_exported_.size() && is_exported_[id];
}

void RunModel::AddUnit(UnitRecord u) {
  Term head = u.name_path.Deref();
  // A unit whose name path is not a list is filed under atom 0, the value FindUnit also asks for
  // in that case.
  ul::AtomId upper = head.IsList() ? UpperAtom(head.Head()) : 0;
  units_named_[upper].push_back(static_cast<std::uint32_t>(units_.size()));
  units_.push_back(std::move(u));
}

const std::vector<std::uint32_t>& RunModel::UnitsNamed(ul::AtomId upper) const {
  auto it = units_named_.find(upper);
  return it == units_named_.end() ? kNoIndices : it->second;
}

void RunModel::AddTasking(Tasking kind, TaskingRecord r) {
  // Reads the id before the record is moved away below.
  AddExported(r.id);
  switch (kind) {
    case Tasking::kSelect: selects_.push_back(std::move(r)); break;
    case Tasking::kAccept: accepts_.push_back(std::move(r)); break;
    case Tasking::kDelay: delays_.push_back(std::move(r)); break;
    case Tasking::kTerminate: terminates_.push_back(std::move(r)); break;
  }
}

// For paths a, b, a the alive flags end as false, true, true and path a leads to index 2. The dead
// index stays in its module's list, where ParseFileOfModule skips it. The record is moved last
// because its path and module are still needed as keys.
void RunModel::SetParseFileInfo(ParseFileRecord r) {
  auto [it, fresh] = parse_file_of_path_.try_emplace(r.path, parse_files_.size());
  if (!fresh) {
    parse_file_alive_[it->second] = false;
    it->second = parse_files_.size();
  }
  parse_files_of_module_[ul::WriteQuoted(r.module)].push_back(parse_files_.size());
  parse_files_.push_back(std::move(r));
  parse_file_alive_.push_back(true);
}

const ParseFileRecord* RunModel::ParseFileOfModule(Term module) const {
  auto it = parse_files_of_module_.find(ul::WriteQuoted(module));
  if (it == parse_files_of_module_.end()) return nullptr;
  for (std::size_t i : it->second) {
    if (parse_file_alive_[i]) return &parse_files_[i];
  }
  return nullptr;
}

std::string RunModel::LibraryText() const {
  std::string out;
  using P = ul::LibraryPredicate;
  auto fact = [&out](Term t) { ul::AppendClause(t, out); };
  for (std::size_t i = 0; i < parse_files_.size(); ++i) {
    if (!parse_file_alive_[i]) continue;
    const ParseFileRecord& p = parse_files_[i];
    fact(ul::LibraryFact<P::parse_file_info>(Term::Atom(p.path), p.module, p.source_file,
                                             Term::Int(p.attribute), p.time, p.date,
                                             Term::Int(p.size)));
  }
  for (const UnitRecord& u : units_) {
    fact(ul::LibraryFact<P::compilation_unit>(u.name_path, Term::Atom(u.category),
                                              Term::Atom(u.cls), Term::Atom(u.kind), u.source_file,
                                              u.key, Term::NewVar()));
  }
  // Walks the order entries rather than the entities, so that one with a merged body appears at
  // its latest place and just once.
  for (const auto& [index, seq] : entity_order_) {
    const RunEntity& e = entities_[index];
    if (e.seq != seq) continue;  // moved further back later
    fact(ul::LibraryFact<P::entity>(Term::Int(e.id), Term::Atom(e.cls), e.name_path,
                                    OpenList(e.attrs)));
  }
  for (const auto& [parent, child] : encloses_)
    fact(ul::LibraryFact<P::encloses>(Term::Int(parent), Term::Int(child)));
  for (const TaskingRecord& r : selects_)
    fact(ul::LibraryFact<P::select_info>(Term::Int(r.id), Term::Int(r.owner), OpenList(r.attrs)));
  for (const TaskingRecord& r : accepts_) {
    fact(ul::LibraryFact<P::accept_info>(Term::Int(r.id), Term::Int(r.owner), Term::Int(r.entry),
                                         OpenList(r.attrs)));
  }
  for (const TaskingRecord& r : delays_)
    fact(ul::LibraryFact<P::delay_info>(Term::Int(r.id), Term::Int(r.owner), OpenList(r.attrs)));
  for (const TaskingRecord& r : terminates_) {
    fact(
        ul::LibraryFact<P::terminate_info>(Term::Int(r.id), Term::Int(r.owner), OpenList(r.attrs)));
  }
  for (const CallRecord& c : calls_) {
    fact(ul::LibraryFact<P::call_info>(Term::Int(c.id), Term::Atom(c.kind), Term::Int(c.owner),
                                       c.target, OpenList(c.attrs)));
  }
  for (std::int32_t id : exported_) fact(ul::LibraryFact<P::exported>(Term::Int(id)));
  return out;
}

}  // namespace bank
