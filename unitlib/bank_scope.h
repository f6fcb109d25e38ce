// Declarative regions and the names visible at the current point of the walk: the visible-name
// table (newest first), the regions saved at the end of a specification for its body or
// subunits, and the region events.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "unitlib/bank_model.h"
#include "unitlib/term.h"

namespace bank {

// A declarative region is identified by its id path; regions are interned, 0 being the
// context-clause level [].
using RegionId = std::uint32_t;
inline constexpr RegionId kOuterRegion = 0;

class Regions {
 public:
  Regions();
  // The region [head | parent].
  RegionId Child(RegionId parent, std::int32_t head);
  // The region of an id path (a list of integers).
  RegionId OfPath(ul::Term id_path);
  ul::Term Path(RegionId r) const { return nodes_[r].path; }
  // A library unit's region: exactly one element.
  bool IsLibraryRegion(RegionId r) const {
    return r != kOuterRegion && nodes_[r].parent == kOuterRegion;
  }

 private:
  struct Node {
    RegionId parent;
    ul::Term path;
  };
  std::vector<Node> nodes_;
  std::unordered_map<std::uint64_t, RegionId> index_;
};

struct VisibleName {
  ul::Term name;  // as declared or as the name path holds it
  EntRef id;
  RegionId region = kOuterRegion;
  ul::AtomId how = 0;  // declared, withed or used
};

class Scope {
 public:
  explicit Scope(Regions& regions) : regions_(regions) {}

  // declare_visible: the own name of an entity, in a region.
  void Declare(ul::Term name, EntRef id, RegionId region);
  // add_visible_name: a withed or used name that is visible already under the same name and
  // id is not added again.
  void Add(const VisibleName& v);
  // The newest visible name equal to upper (upper-cased), or nullopt.
  std::optional<EntRef> Lookup(ul::AtomId upper);
  // Whether any name is visible (tests).
  std::size_t VisibleCount() const { return alive_; }

  void Enter(RegionId r);
  void Leave(RegionId r);
  void Save(ul::AtomId kind, RegionId r);
  void Reenter(RegionId r);
  // Forgets every visible name (after each compilation unit).
  void Clear();

 private:
  struct Entry {
    VisibleName v;
    ul::AtomId upper;
    bool alive;
  };
  void Kill(std::uint32_t i);
  void RemoveRegion(RegionId r);
  // The live names of a region (or all), newest first.
  void Collect(RegionId r, bool all, std::vector<VisibleName>& out) const;
  void Trace(const char* text, RegionId r) const;

  Regions& regions_;
  std::vector<Entry> entries_;  // in the order added; newest last
  std::size_t alive_ = 0;
  std::unordered_map<ul::AtomId, std::vector<std::uint32_t>> by_name_;
  std::unordered_map<RegionId, std::vector<std::uint32_t>> by_region_;
  std::unordered_map<RegionId, std::vector<VisibleName>> saved_;
};

}  // namespace bank
