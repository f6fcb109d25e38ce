/*
 * Turns the text of a library file into facts grouped by predicate. Each clause is matched by
 * functor and arity against the schema table, and it is kept only if its predicate does not come
 * before that of the last fact kept. The range bounds are filled in as the predicates advance, so
 * they are complete only after the loop ends.
 */
#include "unitlib/library_schema.h"

#include <algorithm>

#include "unitlib/term_text.h"

namespace ul {

std::optional<LibraryPredicate> LibraryPredicateOf(Term fact) {
  fact = fact.Deref();
  for (std::size_t i = 0; i < kLibraryPredicates.size(); ++i) {
    if (fact.Is(kLibraryPredicates[i].name, kLibraryPredicates[i].arity))
      return static_cast<LibraryPredicate>(i);
  }
  return std::nullopt;
}

std::string ReadLibraryText(std::string_view text, LibraryFacts& out) {
  out = LibraryFacts{};
  std::string problems;
  TermReader reader(text);
  std::size_t line = 1, counted_to = 0;
  std::size_t rank = 0;  // the predicate of the last fact kept
  for (;;) {
    // The line on which the next clause begins (blanks and line ends before it included).
    std::size_t at = reader.offset();
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    // Counts only the line ends since the last counted offset, so line numbers cost one pass over
    // the text in total.
    line +=
        static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted_to),
                                            text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted_to = at;
    int errors = reader.error_count();
    Term fact = reader.Next();
    if (reader.error_count() != errors)
      problems += "line " + std::to_string(line) + ": not a clause\n";
    if (fact.Deref().IsAtom(atoms::kEndOfFile)) break;
    std::optional<LibraryPredicate> p = LibraryPredicateOf(fact);
    if (!p) {
      problems += "line " + std::to_string(line) + ": no predicate of the library file\n";
      continue;
    }
    auto i = static_cast<std::size_t>(*p);
    // A dropped fact leaves rank as it was: after exported(1), encloses(1,2) is refused but
    // another exported fact is still accepted.
    if (i < rank) {
      problems += "line " + std::to_string(line) + ": " + std::string(Spec(*p).name) + " after " +
                  std::string(kLibraryPredicates[rank].name) + "\n";
      continue;
    }
    // Predicates passed over get empty ranges: if the first fact is an entity (index 2), begin[1]
    // and begin[2] both become 0.
    for (; rank < i; ++rank) out.begin[rank + 1] = out.facts.size();
    out.facts.push_back(fact);
  }
  // Closes the range of the last predicate kept and of those after it, so the final bound equals
  // the number of facts.
  for (; rank < kLibraryPredicates.size(); ++rank) out.begin[rank + 1] = out.facts.size();
  return problems;
}

}  // namespace ul
