/*
 * Swaps one parser message, matched by its exact text, for the project's own.
 */
#include "parser/grammar.h"

#include <cstring>

namespace td::grammar {

const char* ParserMessage(const char* text) {
  // data() serves as a C string because kStackOverflow views a literal.
  return std::strcmp(text, "memory exhausted") == 0 ? kStackOverflow.data() : text;
}

}  // namespace td::grammar
