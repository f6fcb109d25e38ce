// Node functor ids. Id 0 marks a free structure slot and is never a functor.
#pragma once

#include <cstdint>
#include <string_view>

namespace td {

enum class Functor : std::uint8_t {
    kNone = 0,
#define X(name) name,
#include "functors.def"
#undef X
    kCount
};

// The functor's name as written in a parse file.
std::string_view FunctorName(Functor f);
inline std::string_view FunctorName(int id) { return FunctorName(static_cast<Functor>(id)); }

}  // namespace td
