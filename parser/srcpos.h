// Source ranges of the parse tree.
#pragma once

#include "parser/term.h"

namespace td {

// srcpos(Offset, Length, Lines) from the positions of a range's first and last tokens.
Term MakeSrcpos(SourcePosition start, SourcePosition end);

}  // namespace td
