// The three layers through which every entity, containment, export and unit lookup goes: this
// run's model, the compiled-in predefined Ada environment, and the predefined-unit file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "unitlib/bank_model.h"
#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace bank {

struct EntityInfo {
  EntRef ref;
  ul::AtomId cls = 0;  // 0 when the class is not an atom
  ul::Term name_path;
  ul::Term own_name;  // head of the name path
  ul::AtomId own_upper = 0;
  bool is_function = false;  // the attributes hold (subprogram_kind, function)
};

class Environment {
 public:
  explicit Environment(RunModel& run) : run_(run) {}

  // Takes the predefined_entity, predefined_encloses and predefined_unit facts of the store
  // (read from the predefined-unit file), in store order.
  void LoadFile(const ul::FactStore& store);

  // The entity of an id (lookup_entity with the id bound).
  std::optional<EntityInfo> Lookup(EntRef ref) const;
  // The id as the library file writes it, and back.
  ul::Term IdTerm(EntRef ref) const;
  std::optional<EntRef> RefOf(ul::Term id) const;
  // Children in enclosed_by order; ChildrenNamed keeps those whose own name is upper.
  std::vector<EntRef> Children(EntRef parent) const;
  std::vector<EntRef> ChildrenNamed(EntRef parent, ul::AtomId upper) const;
  bool IsExported(EntRef ref) const;
  // The first entity over the layers whose name path is one name equal to upper.
  std::optional<EntityInfo> FirstLibraryNamed(ul::AtomId upper) const;
  // The key of the first unit record over the layers of this category whose name path equals
  // name_path (ignoring case).
  std::optional<ul::Term> FindUnit(ul::Term name_path, ul::AtomId category) const;
  // The names visible everywhere, in their order: (upper name, entity).
  const std::vector<std::pair<ul::AtomId, EntRef>>& AlwaysVisible() const;

  // Compiled-in tables, for tests.
  static std::size_t CompiledEntityCount();
  static std::size_t CompiledPairCount();

 private:
  struct FileEntity {
    ul::Term number;
    ul::AtomId cls = 0;
    ul::Term name_path;
    ul::Term attrs;
  };
  struct FileUnit {
    ul::Term name_path;
    ul::AtomId category = 0;
    ul::Term number;
  };
  std::uint32_t FileSlot(ul::Term number);

  RunModel& run_;
  std::vector<ul::Term> file_numbers_;  // slot -> N
  std::unordered_map<std::string, std::uint32_t> file_slot_;  // written N -> slot
  std::vector<FileEntity> file_entities_;
  std::vector<std::int32_t> file_entity_of_slot_;  // first entity of a slot, or -1
  std::vector<std::vector<std::uint32_t>> file_children_;  // slot -> child slots
  std::vector<FileUnit> file_units_;
};

}  // namespace bank
