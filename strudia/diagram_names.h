// Diagram file names: the file-name format of the ini file, the check of the output name, and
// the names of nested diagrams, unique against the diagram files of the output directory and
// the names given earlier in the run (compared ignoring letter case).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace strudia {

inline constexpr std::string_view kDiagramExtension = ".bde";
inline constexpr std::string_view kSystemDiagram = "system.bde";
// The highest counter of a numbered name.
inline constexpr int kMaxNameCounter = 99;

class DiagramNames {
 public:
  // Sets the name limits from the first name_format fact (adding name_limits at the front) and
  // replaces a top-level file name too long for them by system.bde, with the warnings.
  void CheckOutputName(ul::FactStore& store);

  // The diagram files already in the output directory become used names, then the top-level
  // name, which is given as it stands (replaced when it exists).
  void RegisterExisting(const std::string& output_dir);
  std::string TopLevel(ul::FactStore& store);

  // The file name of the diagram of node id; the same name again for the same id. nullopt when
  // every numbered name of its base is taken.
  std::optional<std::string> NameFor(ul::FactStore& store, ul::Term id);
  // Whether a name has been written in this run (a later diagram of the same unit replaces it).
  bool Written(const std::string& name) const { return written_.count(Folded(name)) != 0; }
  void MarkWritten(const std::string& name) { written_.insert(Folded(name)); }

  // Base made into an unused name with the extension, taken as used; nullopt when none is left.
  std::optional<std::string> UniqueName(const std::string& base);
  // The base of a label, or nullopt when the label cannot be a file name (an operator symbol).
  static std::optional<std::string> LabelBase(std::string_view label);

  std::int32_t name_length() const { return name_length_; }
  // How many diagrams got no name.
  std::size_t failures() const { return failed_.size(); }

 private:
  static std::string Folded(std::string_view name);
  bool Used(const std::string& name) const { return used_.count(Folded(name)) != 0; }
  void Use(const std::string& name) { used_.insert(Folded(name)); }
  std::string StemBase(ul::FactStore& store) const;

  std::int32_t name_length_ = 8;
  std::int32_t extension_length_ = 3;
  std::unordered_set<std::string> used_, written_;
  std::unordered_map<std::uint64_t, std::string> given_;
  std::unordered_set<std::uint64_t> failed_;
};

}  // namespace strudia
