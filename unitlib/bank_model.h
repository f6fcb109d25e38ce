// The model that one unitbank run builds: entities with their containment and export marks,
// unit records, tasking and call records and the analysed parse files, kept in the order in
// which the library file lists them, with the indexes that the analysis looks them up by.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "unitlib/term.h"

namespace bank {

// Where an entity comes from: this run, the compiled-in predefined environment, or the
// predefined-unit file.
enum class Layer : std::uint8_t { kRun, kCompiled, kFile };

// An entity of any layer. index: the id for this run's entities, the table index for the
// compiled-in ones, the number slot for those of the predefined-unit file.
struct EntRef {
  Layer layer = Layer::kRun;
  std::uint32_t index = 0;
  bool operator==(const EntRef&) const = default;
  std::uint64_t Packed() const {
    return (std::uint64_t{static_cast<std::uint8_t>(layer)} << 32) | index;
  }
  static EntRef Run(std::int32_t id) { return {Layer::kRun, static_cast<std::uint32_t>(id)}; }
};

struct RunEntity {
  std::int32_t id = 0;
  ul::AtomId cls = 0;
  ul::Term name_path;  // own name first
  ul::AtomId own_upper = 0;  // the own name upper-cased
  std::vector<ul::Term> attrs;  // in front of the open tail
  std::uint64_t seq = 0;  // place in store order
  bool has_body = false;  // a package, subprogram or task body was merged in
  bool has_stub = false;  // a body stub was merged in or made it
};

struct UnitRecord {
  ul::Term name_path;
  ul::AtomId category = 0, cls = 0, kind = 0;
  ul::Term source_file;
  ul::Term key;
};

// select_info, delay_info and terminate_info (no entry), accept_info (entry set).
struct TaskingRecord {
  std::int32_t id = 0, owner = 0, entry = 0;
  std::vector<ul::Term> attrs;
};

struct CallRecord {
  std::int32_t id = 0;
  ul::AtomId kind = 0;
  std::int32_t owner = 0;
  ul::Term target;
  std::vector<ul::Term> attrs;
};

struct ParseFileRecord {
  std::string path;
  ul::Term module, source_file;
  std::int32_t attribute = 0;
  ul::Term time, date;
  std::int32_t size = 0;
};

class RunModel {
 public:
  // Entity ids (counter 1): every entity and record takes the next one, never given twice.
  void SetNextId(std::int32_t v) { next_id_ = v; }
  std::int32_t NewId() { return next_id_++; }

  // Entities. The reference stays valid until the next AddEntity.
  RunEntity& AddEntity(std::int32_t id, ul::AtomId cls, ul::Term name_path,
                       std::vector<ul::Term> attrs);
  RunEntity* Entity(std::int32_t id);
  const RunEntity* Entity(std::int32_t id) const;
  // Appends the attribute of a merged body or stub and moves the entity behind every other.
  void MergeBody(RunEntity& e, ul::Term attr, bool is_stub);
  // This run's entities whose own name is upper (upper-cased), in store order.
  std::vector<const RunEntity*> Named(ul::AtomId upper) const;

  void AddEncloses(std::int32_t parent, std::int32_t child);
  // Children of parent in the order of their encloses facts; only those named upper.
  const std::vector<std::int32_t>& Children(std::int32_t parent) const;
  const std::vector<std::int32_t>& ChildrenNamed(std::int32_t parent, ul::AtomId upper) const;

  void AddExported(std::int32_t id);
  bool IsExported(std::int32_t id) const;

  void AddUnit(UnitRecord u);
  const std::vector<UnitRecord>& units() const { return units_; }
  // Indices into units() of the records whose name path starts with upper, in order.
  const std::vector<std::uint32_t>& UnitsNamed(ul::AtomId upper) const;

  // A tasking record, with its export mark.
  enum class Tasking { kSelect, kAccept, kDelay, kTerminate };
  void AddTasking(Tasking kind, TaskingRecord r);
  void AddCall(CallRecord r) { calls_.push_back(std::move(r)); }

  // Replaces the record of the same path (the first one) by a new one at the back.
  void SetParseFileInfo(ParseFileRecord r);
  // The first record of a module, or nullptr.
  const ParseFileRecord* ParseFileOfModule(ul::Term module) const;

  // The library file: the ten predicates in their order, one quoted fact per line.
  std::string LibraryText() const;

 private:
  std::int32_t next_id_ = 1;
  std::vector<RunEntity> entities_;
  std::vector<std::int32_t> entity_of_id_;  // id -> index into entities_, -1 for none
  std::vector<std::pair<std::uint32_t, std::uint64_t>> entity_order_;  // (index, seq) as added
  std::uint64_t next_seq_ = 1;
  std::unordered_map<ul::AtomId, std::vector<std::uint32_t>> entities_named_;

  std::vector<std::pair<std::int32_t, std::int32_t>> encloses_;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> children_;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> children_named_;

  std::vector<std::int32_t> exported_;
  std::vector<bool> is_exported_;

  std::vector<UnitRecord> units_;
  std::unordered_map<ul::AtomId, std::vector<std::uint32_t>> units_named_;

  std::vector<TaskingRecord> selects_, accepts_, delays_, terminates_;
  std::vector<CallRecord> calls_;

  std::vector<ParseFileRecord> parse_files_;
  std::vector<bool> parse_file_alive_;
  std::unordered_map<std::string, std::size_t> parse_file_of_path_;  // the live one
  std::unordered_map<std::string, std::vector<std::size_t>> parse_files_of_module_;  // in order
};

// An attribute list as written: the attributes followed by a fresh open tail.
ul::Term OpenList(const std::vector<ul::Term>& attrs);

}  // namespace bank
