// The stages of strudia and what passes between them.
//
//   run (run.cpp)          command line, settings files, settings completion, output-name check
//   node model             DeriveNodes: node_info facts, accepts in place of their entries,
//                          calls redirected; the NodeModel index of children, parents and arcs
//   composition            Composer (compose.h): the system diagram and every nested diagram,
//                          each named, handed to LayoutDiagram, written, then reset
//   layout stage           LayoutDiagram: sizing, arrangement, layout search, width
//                          equalisation, location, numbering and the version-7 file text
//
// Everything else passes through the fact store:
//   node_info(Id, Label, NodeKind, TypeMark, BaseFlags)   one per node, in derivation order
//   layout_parameters(P1, ..., P10)                       first fact of its predicate
//   zoom(Level, PageW, PageH, CharW, CharH)               the zoom table (checked when loaded)
//   trace_mode(M)                                         ul::TraceMode() tells the same
//   select_info, accept_info, delay_info, terminate_info, call_info, entity, parse_file_info:
//                                                         the library facts (after derivation)
//
// Diagram tree (a term): a leaf is a node record dnode(Id, Layout, Attrs) (Layout unbound, Attrs
// an open list), built in the term heap, or the reference term (ul::RefTerm) of one recorded in
// the store;
// sub(NodeRef, nest(Trees, GroupAttrs)) is a node with its children in child order;
// nest(Trees, GroupAttrs) is a group without a node (the system diagram of any number of roots
// other than one). The diagram attributes diagram_file(Name), diagram_kind(Type) and
// property(parent_path, File) sit in GroupAttrs of a nest tree, else in the root's dnode Attrs.
// Node attributes set by composition: exported, link(expand, File), link(source, File),
// link(spec_source, File), link(body_source, File), link(generic_source, File).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace strudia {

// One arc of a call. Arc codes by call kind: call_stmt, function_call, entry_call_stmt and
// procedure_call (a word the library builder does not write) 1; timed_entry_call 2;
// conditional_entry_call 3. Calls of any other kind give no arc.
struct CallArc {
  ul::Term call_id;
  int code = 1;
  ul::Term owner;
  ul::Term target;
};

// An index over the model after DeriveNodes, so that no stage scans the store per node. Ids are
// the atomic ids of the library file (integers). The store must not gain or lose entities,
// encloses, tasking or call facts after the index is built.
class NodeModel {
 public:
  // Builds the index from the store (DeriveNodes calls it; tests may too).
  void Build(ul::FactStore& store);

  // child_of(Parent, Child) in its order: the entities enclosed by Parent (encloses order), then
  // its select, accept, delay and terminate records, each kind in store order.
  const std::vector<ul::Term>& ChildrenOf(ul::Term parent) const;
  // The first Parent of child_of(Parent, Id); an invalid Term when Id is nobody's child.
  ul::Term ParentOf(ul::Term id) const;
  // call_arc(CallId, ArcCode, Owner, Target) for one Owner, in store order of call_info.
  const std::vector<CallArc>& CallArcsFrom(ul::Term owner) const;
  // The node_info fact of Id (a stored term: read it, never bind it); invalid when Id has none.
  ul::Term NodeInfo(ul::Term id) const;
  // The class of an entity (an atom); invalid for a tasking record or an unknown id.
  ul::Term ClassOf(ul::Term id) const;
  // The attribute list of an entity's first entity fact (a stored term: read it, never bind
  // it); invalid for an id without one.
  ul::Term EntityAttrsOf(ul::Term id) const;
  // Whether exported(Id) holds.
  bool IsExported(ul::Term id) const { return Flag(id, &Entry::exported); }
  // Whether Id is a select record, or any tasking record (select, accept, delay, terminate).
  bool IsSelect(ul::Term id) const { return Flag(id, &Entry::select); }
  bool IsTaskingRecord(ul::Term id) const { return Flag(id, &Entry::record); }
  // Every node id in node_info order.
  const std::vector<ul::Term>& Nodes() const { return nodes_; }

 private:
  using Key = std::uint64_t;
  static Key KeyOf(ul::Term id) { return id.Deref().bits(); }
  // Everything known of one id, so that a lookup finds all of it at once.
  struct Entry {
    ul::Term info, entity_class, entity_attrs, parent;
    std::vector<ul::Term> children;
    std::vector<CallArc> arcs;
    bool entity = false, exported = false, select = false, record = false;
  };
  const Entry* Find(ul::Term id) const {
    auto it = entries_.find(KeyOf(id));
    return it == entries_.end() ? nullptr : &it->second;
  }
  // A field of an id's entry; a default-made value for an id without one.
  template <typename T>
  const T& Field(ul::Term id, T Entry::*field) const {
    static const T none{};
    const Entry* e = Find(id);
    return e != nullptr ? e->*field : none;
  }
  bool Flag(ul::Term id, bool Entry::*flag) const {
    const Entry* e = Find(id);
    return e != nullptr && e->*flag;
  }
  std::unordered_map<Key, Entry> entries_;
  std::vector<ul::Term> nodes_;
};

// Node model: adds every node_info fact, moves each accept into its entry's place and redirects
// the calls of an entry to its first accept, then builds the index.
void DeriveNodes(ul::FactStore& store, NodeModel& model);

// Layout stage, one diagram: writes the progress lines from "Sizing nodes ..." up to and
// including "Writing diagram file ...", and gives the whole text of the version-7 diagram file
// (CR LF line ends) in file_text. The caller writes the file. False when the diagram cannot be
// laid out (no zoom level fits, no zoom fact, ...). It may keep per-diagram facts of its own (the
// best layout) but clears them before it returns; the drawn_node records and the leaf_size facts
// are erased by the caller after each diagram.
bool LayoutDiagram(ul::FactStore& store, const NodeModel& model, ul::Term tree,
                   std::string& file_text);

}  // namespace strudia
