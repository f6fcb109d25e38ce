// The parse-file writer.
#pragma once

#include "term.h"

namespace td {

// Writes one keyed-tree clause of the term and returns a ref of its key for the parent.
Term PutClause(Term t);

}  // namespace td
