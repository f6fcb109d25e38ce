// The declaration nodes of one input: one node per drawable declaration of a library file's
// entities or a parse file's keyed trees, and the parent relation between the nodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace partdia {

enum class NodeKind { kPackage, kSubprogram, kTask, kData, kDeclaration };

struct NodeInfo {
  std::string label;
  NodeKind kind = NodeKind::kDeclaration;
  bool is_template = false;  // task types, generics, types and subtypes
  int base_flags = 5;
};

// Nodes in the order of their input items. The parent relation is the input's containment
// (encloses, parse_child, or the ref links between keyed trees), restricted to nodes: an item
// that gives no node is left out of every child list, and its children hang under its nearest
// ancestor that gives one.
struct Model {
  std::vector<NodeInfo> nodes;
  std::vector<bool> exported;  // exported(Id) holds (library input only)
  std::vector<std::vector<int>> children;  // per node, in the order of the containment facts
  std::vector<int> parent;  // the first parent of a node, -1 for none
  std::vector<int> roots;  // the nodes without a parent, in node order
};

// Which node a parse tree gives, if any: its kind, mark and label (both old and current shapes
// of object, type and subtype declarations are read).
bool ParseTreeNode(ul::Term tree, NodeInfo& info);
// Which node a library entity of this class and attribute list gives, if any.
bool EntityNode(ul::Term cls, ul::Term label, ul::Term attrs, NodeInfo& info);

// Derives the model from the facts of a library file or a parse file, then removes the
// keyed_tree and entity facts from the store.
Model DeriveModel(ul::FactStore& store, bool parse_input);

}  // namespace partdia
