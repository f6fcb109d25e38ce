// Declaration names: reads the parse-tree nodes of a parse file (following `ref` terms to their
// keyed trees) and tells whether a node is a declaration, its node kind, name and the parts to
// walk; the name and subprogram kind of a specification; the class and unit kind of a node kind;
// and what a compilation unit's header says.
//
// Keyed trees are reached through a KeyedTreeSource: the keyed_tree facts of a fact store
// (StoreTrees, what the FactStore overloads use), or the tables a program keeps of its own.
#pragma once

#include <optional>
#include <vector>

#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace ul {

struct Declaration {
  Term kind;  // the node kind atom: subprogram_d, package_b, object_d, ...
  Term name;  // the declared name (an atom; joined names for several ids)
  Term parts;  // list of the sub-terms that the walk visits below the declaration
};

struct SpecName {
  Term name;
  Term subprogram_kind;  // procedure, function, package (or body_stub for a body stub)
};

struct KindClass {
  Term cls;  // subprogram, package, task, generic, instantiation, object, ...
  Term unit_kind;  // spec, body or instance
};

struct UnitInfo {
  Term name_path;  // [Name] or, for a subunit, [Name, Parent..., Root]
  Term category;  // library_unit, library_unit_b or subunit
  Term kind;  // node kind of the unit
  Term withed_names;  // flat list of names, in source order
  Term used_names;  // flat list of expanded_name terms, in source order
};

// The text between joined names of a declaration of several ids.
inline constexpr std::string_view kJoinedNameSeparator = ",";
// The subprogram kind given to a package or task body stub.
inline constexpr std::string_view kBodyStubKind = "body_stub";

// Where the keyed tree of a key is found.
class KeyedTreeSource {
 public:
  virtual ~KeyedTreeSource() = default;
  // The tree of keyed_tree(Key, Tree), or nullopt.
  virtual std::optional<Term> TreeOf(Term key) const = 0;
};

// The keyed_tree facts of a store; the first one of a key counts.
class StoreTrees : public KeyedTreeSource {
 public:
  explicit StoreTrees(FactStore& store) : store_(store) {}
  std::optional<Term> TreeOf(Term key) const override;

 private:
  FactStore& store_;
};

// The tree of keyed_tree(Key, Tree), or nullopt when no such fact exists.
std::optional<Term> KeyedTree(FactStore& store, Term key);
// For ref(K): the tree of K, following a tree that is itself a ref; nullopt when a key is missing
// or the chain of refs comes back to a key already on it (a corrupt file). Other terms are given
// back as they are.
std::optional<Term> ResolveRefs(const KeyedTreeSource& trees, Term t);

std::optional<Declaration> declaration_name(const KeyedTreeSource& trees, Term node);
std::optional<SpecName> spec_name(Term spec);
std::optional<KindClass> kind_class(Term kind);
// unit is compilation_unit(Context, Unit). nullopt when its shape is not a known one.
std::optional<UnitInfo> unit_info(const KeyedTreeSource& trees, Term compilation_unit);
// With a source of trees, lists continued in a keyed tree of their own (a `ref` as the last
// element) are followed.
Term withed_names(Term context, const KeyedTreeSource* trees = nullptr);
Term used_names(Term context, const KeyedTreeSource* trees = nullptr);
// The elements of a parse-tree list, following continuation refs when a source is given.
std::vector<Term> TreeListElements(Term list, const KeyedTreeSource* trees);

// The same over the keyed_tree facts of a store.
std::optional<Declaration> declaration_name(FactStore& store, Term node);
std::optional<UnitInfo> unit_info(FactStore& store, Term compilation_unit);
Term withed_names(Term context, FactStore* store);
Term used_names(Term context, FactStore* store);

}  // namespace ul
