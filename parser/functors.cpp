/*
 * Builds a table of names from functors.def, with an empty entry at id 0, and bounds-checks each
 * id looked up.
 */
#include "functors.h"

#include <array>

namespace td {

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(Functor::kCount)> kNames = {
    "",
#define X(name) #name,
#include "functors.def"
#undef X
};
}  // namespace

std::string_view FunctorName(Functor f) {
    auto i = static_cast<std::size_t>(f);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace td
