/*
 * Maps a functor id to its atom through a table indexed by id and interned once, on the first
 * call.
 */
#include "unitlib/parse_functors.h"

#include "unitlib/term.h"

namespace ul {

AtomId ParseAtom(ParseFunctor functor) {
  static const auto atoms = [] {
    std::array<AtomId, kParseFunctorNames.size()> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = Intern(kParseFunctorNames[i]);
    return ids;
  }();
  return atoms[static_cast<std::size_t>(functor)];
}

}  // namespace ul
