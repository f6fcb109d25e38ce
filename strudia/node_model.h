// The node model: node kinds and type marks of entities and tasking records, and the unit type
// of a unit entity.
#pragma once

#include <string_view>

#include "strudia/model.h"
#include "unitlib/fact_store.h"
#include "unitlib/term.h"

namespace strudia {

// The node kind and type mark of an entity class (or record kind: select_info, delay_info,
// terminate_info) with its attribute list; false for a class without a node.
bool KindMap(ul::Term key, ul::Term attrs, ul::Term& node_kind, ul::Term& type_mark);

// The arc code of a call kind (1, 2 or 3), or 0 for a kind that gives no arc.
int ArcCode(ul::Term call_kind);

// The diagram type (package, subprogram, task) and simple name of a unit entity. An id that is
// no unit entity ends the run with "Internal error: node_type_and_id: " and status 254.
void NodeTypeAndId(const NodeModel& model, ul::Term id, ul::Term& type, ul::Term& name);

// The value of the first (key, Value) pair of an attribute list, read without binding anything
// (the list may be a stored term); invalid when there is none.
ul::Term PairValue(ul::Term attrs, std::string_view key);

// Whether an entity class is one of the six unit classes.
bool IsUnitClass(ul::Term entity_class);

}  // namespace strudia
