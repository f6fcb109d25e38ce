// Diagram composition: which diagrams exist, what each shows, and their order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "strudia/diagram_names.h"
#include "strudia/model.h"
#include "strudia/settings.h"
#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace strudia {

class Composer {
 public:
  // Lays out and writes one composed diagram under its file name (without directory); false
  // when the diagram fails. The default lays it out with LayoutDiagram and writes the file.
  using Generator = std::function<bool(ul::Term tree, const std::string& file)>;

  Composer(ul::FactStore& store, const NodeModel& model, const Settings& settings,
           DiagramNames& names);
  void SetGenerator(Generator g) { generate_ = std::move(g); }

  // The system diagram, then every nested diagram depth first, each generated and reset. False
  // when a diagram fails.
  bool ComposeSystem();

  // The tree of items placed side by side at depth 1 of a diagram of (kind, name), and the ids
  // that got a diagram of their own, in tree order. The diagram attributes go to the group
  // attributes of a nest tree, else after the attributes of the root's record.
  struct Composed {
    ul::Term tree;
    std::vector<ul::Term> expanded;
  };
  Composed Compose(const std::vector<ul::Term>& items, ul::Term kind, ul::Term name,
                   const std::vector<ul::Term>& diagram_attrs = {});

  // The ids of the nodes that are nobody's child, in node order.
  std::vector<ul::Term> Roots() const;

 private:
  ul::Term ComposeOne(ul::Term id, ul::Term kind, ul::Term name, std::vector<ul::Term>& expanded,
                      const std::vector<ul::Term>& root_attrs);
  // The node's record (extra: attributes added last) and own-diagram decision; gives its
  // reference term.
  ul::Term NodeRecord(ul::Term id, std::int32_t depth, ul::Term kind,
                      std::vector<ul::Term>& expanded, const std::vector<ul::Term>& extra);
  bool Shown(ul::Term child, const Settings::KindList* exported,
             const Settings::KindList* hidden) const;
  std::vector<ul::Term> ShownChildren(ul::Term id, const Settings::KindList* exported,
                                      const Settings::KindList* hidden) const;
  std::vector<ul::Term> ChildrenToCompose(ul::Term id, std::int32_t depth, ul::Term kind,
                                          ul::Term name) const;
  bool HasOwnDiagram(ul::Term id, std::int32_t depth, ul::Term kind) const;
  void AddSourceLinks(ul::Term id, ul::Term attrs);
  ul::Term SourceOfModule(ul::Term module);
  bool Generate(ul::Term tree, const std::string& file);
  bool WriteDiagram(ul::Term tree, const std::string& file);
  void Reset();

  ul::FactStore& store_;
  const NodeModel& model_;
  const Settings& settings_;
  DiagramNames& names_;
  Generator generate_;
  std::string output_dir_;
  std::string top_level_;
  // The depth limit and expansion level of the diagram being composed.
  std::optional<double> depth_limit_, expand_level_;
  std::string file_text_;
  bool sources_read_ = false;
  std::unordered_map<std::uint64_t, ul::Term> sources_;  // module -> source file
};

}  // namespace strudia
