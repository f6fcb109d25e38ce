// The keyed trees of a parse file and the searches that unitbank makes over parse trees.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "unitlib/decl_names.h"
#include "unitlib/term.h"

namespace bank {

// key(M, N) -> tree, the first clause of a key winning. Keys of another form are kept too.
class KeyTable {
 public:
  void Add(ul::Term key, ul::Term tree);
  const ul::Term* Find(ul::Term key) const;
  // Applies fn to every tree (in no particular order) and stores what it gives back.
  void Transform(const std::function<ul::Term(ul::Term key, ul::Term tree)>& fn);
  // Whether a tree is a list (or []): only such a tree can be the continuation of a cut list.
  bool has_list_trees() const { return has_list_trees_; }

 private:
  bool has_list_trees_ = false;
  std::unordered_map<std::uint64_t, std::pair<ul::Term, ul::Term>> fast_;  // key(Atom, Int)
  std::unordered_map<std::string, std::pair<ul::Term, ul::Term>> other_;  // by written key
};

// The keyed trees that the analysis can reach: those of the parse file being analysed and of
// the auxiliary parse files consulted for it, in that order. Tables of analysed parse files are
// kept by path, so that consulting a parse file again needs no second read. The declaration-name
// module follows refs through them too.
class KeyedTrees : public ul::KeyedTreeSource {
 public:
  // Starts the next parse file: its own table is empty and no auxiliary table is present.
  void BeginFile();
  KeyTable& current() { return *current_; }
  // Replaces every list that the parse-file writer cut (149 elements and a ref to the clause of
  // the rest) by the whole list, in every tree of the current file.
  void SpliceContinuations();
  // Keeps the current file's table under its path (for later auxiliary consults).
  void Archive(const std::string& path);
  // Makes the table kept under path present; false when none is kept.
  bool AddAuxiliary(const std::string& path);

  // The tree of keyed_tree(Key, Tree), or nullptr.
  const ul::Term* Find(ul::Term key) const;
  std::optional<ul::Term> TreeOf(ul::Term key) const override;
  // For ref(K): the tree of K, following a tree that is itself a ref; nullopt when a key is
  // missing or the chain comes back to a key already on it. Other terms are given back as
  // they are.
  std::optional<ul::Term> Resolve(ul::Term t) const { return ul::ResolveRefs(*this, t); }

 private:
  std::shared_ptr<KeyTable> current_ = std::make_shared<KeyTable>();
  std::vector<std::shared_ptr<KeyTable>> auxiliary_;
  std::unordered_map<std::string, std::shared_ptr<KeyTable>> archive_;
};

// A set of key terms: key(M, N) packed into one word, other keys by their written form.
class KeySet {
 public:
  bool Insert(ul::Term key);  // false when already there
  void Erase(ul::Term key);

 private:
  std::unordered_set<std::uint64_t> fast_;
  std::unordered_set<std::string> other_;
};

bool IsRef(ul::Term t);

// The shallowest structure within max_depth of t that satisfies hit (leftmost among equally
// deep ones), searched by iterative deepening. Lists and refs add no depth; refs are followed
// through trees (each key at most once per pass).
std::optional<ul::Term> FindSubterm(const KeyedTrees& trees, ul::Term t, int max_depth,
                                    const std::function<bool(ul::Term)>& hit);

// The position of a node's functor-word part: srcpos(O, L, N) or nullopt (see node_srcpos).
// depth_used: how far below the node whose depth limit counts the search starts.
std::optional<ul::Term> NodeSrcpos(const KeyedTrees& trees, ul::Term node, ul::AtomId functor,
                                   int depth_used = 0);

// Whether two subprogram specifications have the same profile as far as the library cares:
// positions and numeric literals are ignored, names are compared ignoring case, and a simple
// name matches a qualified name that ends in it.
bool SpecsMatch(ul::Term a, ul::Term b);

// The identifier of id(N), or the term itself.
ul::Term IdText(ul::Term id);
// The names of an expanded name, innermost first: for a subunit, the name path of its parent.
ul::Term ReversedNames(ul::Term expanded_name);

// Upper-cased atom of a name (cached).
ul::AtomId UpperAtom(ul::Term name);
ul::AtomId UpperAtom(ul::AtomId name);
bool NamesEqual(ul::Term a, ul::Term b);
bool NamesListEqual(ul::Term a, ul::Term b);

}  // namespace bank
