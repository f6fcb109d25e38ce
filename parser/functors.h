// Node functor ids. Id 0 marks a free structure slot and is never a functor.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unitlib/parse_functors.h"

namespace td {

// The ids and names of the parse-file functors, shared with the readers.
using Functor = ul::ParseFunctor;
inline constexpr const auto& kFunctorNames = ul::kParseFunctorNames;

inline constexpr std::size_t kLongestFunctorName =
    std::max_element(kFunctorNames.begin(), kFunctorNames.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
        ->size();

// Each name in a block of its own, padded with zero bytes, its length in the block's last byte,
// for a writer that copies a whole block at once and then counts only the name's length: the
// name and its length come from one place.
inline constexpr std::size_t kPaddedNameSize = 48;
static_assert(kLongestFunctorName < kPaddedNameSize - 1);
using PaddedName = std::array<char, kPaddedNameSize>;

constexpr std::array<PaddedName, kFunctorNames.size()> MakePaddedFunctorNames() {
  std::array<PaddedName, kFunctorNames.size()> padded{};
  for (std::size_t i = 0; i < kFunctorNames.size(); ++i) {
    std::copy(kFunctorNames[i].begin(), kFunctorNames[i].end(), padded[i].begin());
    padded[i][kPaddedNameSize - 1] = static_cast<char>(kFunctorNames[i].size());
  }
  return padded;
}
inline constexpr std::array<PaddedName, kFunctorNames.size()> kPaddedFunctorNames =
    MakePaddedFunctorNames();

// The functor's name as written in a parse file; empty for an id that names no functor.
inline std::string_view FunctorName(Functor f) {
  auto i = static_cast<std::size_t>(f);
  return i < kFunctorNames.size() ? kFunctorNames[i] : std::string_view{};
}
inline std::string_view FunctorName(int id) { return FunctorName(static_cast<Functor>(id)); }
// The padded block of the name; all zero bytes for an id that names no functor.
// PaddedNameLength gives the name's length from it.
inline const PaddedName& PaddedFunctorName(int id) {
  auto i = static_cast<std::size_t>(id);
  return kPaddedFunctorNames[i < kPaddedFunctorNames.size() ? i : 0];
}
inline std::size_t PaddedNameLength(const PaddedName& block) {
  return static_cast<unsigned char>(block[kPaddedNameSize - 1]);
}

}  // namespace td
