/*
 * Reduces two token positions to a stored term of offset, length and line count.
 */
#include "parser/srcpos.h"

#include "parser/functors.h"
#include "parser/term_store.h"

namespace td {

Term MakeSrcpos(SourcePosition start, SourcePosition end) {
  auto offset = static_cast<std::int32_t>(start.offset);
  // Both ends count: 120 to 164 is 45 bytes.
  auto length = static_cast<std::int32_t>(end.offset - start.offset + 1);
  std::int32_t lines = end.line - start.line + 1;
  return Structure(Functor::srcpos, {MakeInteger(offset), MakeInteger(length), MakeInteger(lines)});
}

}  // namespace td
