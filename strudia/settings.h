// The settings of a strudia run: the ini and zoom files, the built-in zoom table, the settings
// completion, and the lookups that composition makes (depth limit, expansion level, kind lists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace strudia {

// The default settings files, looked up beside the current directory, the program and PATH.
inline constexpr std::string_view kDefaultIniFile = "RORIVIZ.INI";
inline constexpr std::string_view kDefaultZoomFile = "RORIVIZ.ZOM";

// A settings file named by a flag: opened under the trimmed name, never searched. A name that is
// empty or cannot be read is a warning. kind_word is "ini" or "zoom".
void ConsultNamedFile(ul::FactStore& store, std::string_view name, std::string_view kind_word);
// The default zoom file, then the built-in zoom table when it is found nowhere; afterwards every
// missing level from 1 to 4 is taken from the built-in table.
void ConsultDefaultZoom(ul::FactStore& store);
// The default ini file, when no ini file has been read.
void ConsultDefaultIni(ul::FactStore& store);
// Adds the terms of a settings text at the back of the store. A zoom term must be five positive
// numbers with an integer level from 1 to 5; any other is left out with a warning.
void AddSettingsTerms(ul::FactStore& store, std::string_view text);

// Records a file that the run has read as read_file(Path), so that no output replaces it.
void NoteReadFile(ul::FactStore& store, const std::string& path);

// Converts the units keys and the all/units kind words and adds the built-in defaults behind
// what the files gave, so that the first fact of a lookup is the one in force.
void CompleteSettings(ul::FactStore& store);

// The completed settings as composition reads them, in store order. Unit names in keys are
// compared with the library's names ignoring letter case.
class Settings {
 public:
  // Reads the completed depth_limit, expand_level, exported_kinds and hidden_kinds facts.
  explicit Settings(ul::FactStore& store);

  // The first depth_limit of the diagram's root name, else of its kind; nullopt when neither.
  std::optional<double> DepthLimit(ul::Term diagram_kind, ul::Term diagram_name) const;
  std::optional<double> ExpandLevel(ul::Term diagram_kind, ul::Term diagram_name) const;

  // The entity classes shown for a node of (node_type, node_name) at depth in a diagram of
  // (diagram_kind, diagram_name): from the first applicable settings term, else the built-in rule.
  struct KindList {
    bool is_list = true;  // a word other than all and units admits nothing
    std::vector<ul::AtomId> classes;
    bool Admits(ul::Term entity_class) const;
  };
  KindList Exported(ul::Term diagram_kind, ul::Term diagram_name, ul::Term node_type,
                    ul::Term node_name, std::int32_t depth) const;
  KindList Hidden(ul::Term diagram_kind, ul::Term diagram_name, ul::Term node_type,
                  ul::Term node_name, std::int32_t depth) const;

 private:
  // Keys are kept upper-cased, so that a unit name matches in any letter case.
  struct Limit {
    std::string key;
    double value;
  };
  struct KindRule {
    std::string diagram_key, node_key;
    double lo, hi;
    KindList kinds;
  };
  static std::vector<Limit> ReadLimits(ul::FactStore& store, std::string_view functor);
  static std::vector<KindRule> ReadRules(ul::FactStore& store, std::string_view functor);
  static std::optional<double> FirstLimit(const std::vector<Limit>& limits, ul::Term kind,
                                          ul::Term name);
  static const KindList* FirstRule(const std::vector<KindRule>& rules, ul::Term diagram_kind,
                                   ul::Term diagram_name, ul::Term node_type, ul::Term node_name,
                                   std::int32_t depth);
  std::vector<Limit> depth_limits_, expand_levels_;
  std::vector<KindRule> exported_, hidden_;
};

// The thirteen entity classes (the word all) and the six unit classes (the word units).
const std::vector<ul::AtomId>& AllClasses();
const std::vector<ul::AtomId>& UnitClasses();

}  // namespace strudia
