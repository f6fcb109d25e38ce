// Terms of the parser's term store: a tag and a 32-bit value, passed by value.
#pragma once

#include <cstdint>

namespace td {

// Trivial, so that it can stand in the parser's value union. Table tags stay below 2^16; the tag
// field has the full 32 bits so that a term has no padding bytes: a term is copied whole as one
// 8-byte value, also where it shares the parser's value union with a source position.
struct Term {
  std::uint32_t tag;
  std::int32_t value;
};

// Fixed tags; tags 7 and up name a table of the term store.
enum : std::uint16_t {
  kTagNull = 0,  // no term, an absent argument
  kTagEmpty = 1,  // the atom empty
  kTagDontcare = 2,  // the atom dontcare
  kTagNil = 3,  // the empty list []
  kTagEmptyQuoted = 4,  // ''
  kTagModuleName = 5,  // the current module name, written quoted
  kTagInteger = 6,  // an integer; value is the number
  kFirstTableTag = 7,
};
// The key number of a clause that the writer thread has still to write: value is the clause's
// place in the file's clauses, from 0; the writer writes the key number it gave that clause.
// Above every table tag.
inline constexpr std::uint32_t kTagClauseKey = 1u << 16;

inline constexpr Term kNull{kTagNull, -1};
inline constexpr Term kEmpty{kTagEmpty, -1};
inline constexpr Term kDontcare{kTagDontcare, -1};
inline constexpr Term kNil{kTagNil, -1};
inline constexpr Term kEmptyQuoted{kTagEmptyQuoted, -1};
inline constexpr Term kModuleNameTerm{kTagModuleName, -1};

inline constexpr bool IsNull(Term t) { return t.tag == kTagNull; }

// Where a token stands in the source: byte offset from 0 in the file as stored, and line from 1.
struct SourcePosition {
  std::uint32_t offset;
  std::int32_t line;
};

}  // namespace td
