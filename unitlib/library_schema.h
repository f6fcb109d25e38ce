// The library file's schema: its ten predicates, their arities and the order in which the file
// holds them. unitbank's writer, the generators' reader and the tests' validator all use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitlib/term.h"

namespace ul {

// In the order of the file: every fact of one predicate comes before any of the next.
enum class LibraryPredicate : std::uint8_t {
  parse_file_info,
  compilation_unit,
  entity,
  encloses,
  select_info,
  accept_info,
  delay_info,
  terminate_info,
  call_info,
  exported,
};

struct LibraryPredicateSpec {
  std::string_view name;
  std::size_t arity;
};

inline constexpr std::array<LibraryPredicateSpec, 10> kLibraryPredicates = {{
    {"parse_file_info", 7},  // ParseFile, ModuleName, SourceFile, Attribute, Time, Date, Size
    {"compilation_unit", 7},  // NamePath, Category, Class, Kind, SourceFile, Key, Attrs
    {"entity", 4},  // Id, Class, NamePath, Attrs
    {"encloses", 2},  // ParentId, Id
    {"select_info", 3},  // Id, Owner, Attrs
    {"accept_info", 4},  // Id, Owner, EntryId, Attrs
    {"delay_info", 3},  // Id, Owner, Attrs
    {"terminate_info", 3},  // Id, Owner, Attrs
    {"call_info", 5},  // Id, CallKind, Owner, TargetId, Attrs
    {"exported", 1},  // Id
}};

constexpr const LibraryPredicateSpec& Spec(LibraryPredicate p) {
  return kLibraryPredicates[static_cast<std::size_t>(p)];
}

// A fact of the predicate; the number of arguments is checked when it compiles.
template <LibraryPredicate P, class... Args>
Term LibraryFact(Args... args) {
  static_assert(sizeof...(Args) == Spec(P).arity, "wrong number of fields for this predicate");
  return Term::Struct(Spec(P).name, {args...});
}

// The predicate of a term by its functor and arity; nothing for a term of no library predicate.
std::optional<LibraryPredicate> LibraryPredicateOf(Term fact);

// A library file read back: its facts in the file's order, the predicates' first facts' places.
struct LibraryFacts {
  std::vector<Term> facts;
  // The facts of each predicate: [begin[p], begin[p + 1]) in facts.
  std::array<std::size_t, kLibraryPredicates.size() + 1> begin{};

  std::size_t Count(LibraryPredicate p) const {
    auto i = static_cast<std::size_t>(p);
    return begin[i + 1] - begin[i];
  }
  Term At(LibraryPredicate p, std::size_t n) const {
    return facts[begin[static_cast<std::size_t>(p)] + n];
  }
};

// Reads the text of a library file into facts. Gives the problems met, one line each ("line N:
// ..."), empty when the file keeps the schema: every clause a fact of a known predicate with its
// arity, the predicates in their order. A fact that breaks the schema is left out.
std::string ReadLibraryText(std::string_view text, LibraryFacts& out);

}  // namespace ul
