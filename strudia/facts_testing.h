// Test help: the facts of a predicate as texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "unitlib/fact_store.h"
#include "unitlib/term_text.h"

namespace strudia {

// Every fact of a predicate in store order, written quoted (open tails as variables) or plain.
inline std::vector<std::string> FactTexts(ul::FactStore& store, std::string_view functor,
                                          std::uint32_t arity, bool quoted) {
  std::vector<std::string> out;
  store.ForEach(ul::Intern(functor), arity, [&](ul::Term f) {
    out.push_back(quoted ? ul::WriteQuoted(f) : ul::WritePlain(f));
    return true;
  });
  return out;
}

}  // namespace strudia
