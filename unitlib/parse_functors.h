// The functors of the parse file, as ids (for the parser, which writes them) and as atoms (for
// the readers, which meet them in the trees they read): both made from parse_functors.def.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ul {

enum class ParseFunctor : std::uint8_t {
  kNone = 0,  // marks a free structure slot; never a functor
#define X(name) name,
#include "unitlib/parse_functors.def"
#undef X
  kCount
};

// The names as written in a parse file, by id; id 0 has none.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(ParseFunctor::kCount)>
    kParseFunctorNames = {
        "",
#define X(name) #name,
#include "unitlib/parse_functors.def"
#undef X
};

using AtomId = std::uint32_t;

// The functor's atom, interned on first use (in unitlib; the parser needs only the ids above).
AtomId ParseAtom(ParseFunctor functor);

}  // namespace ul
