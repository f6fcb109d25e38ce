// The Ada 83 scanner: characters of the open input file into the grammar's tokens.
#pragma once

#include "term.h"

namespace td {

// Value of one token: a term for IDENTIFIER, NUMERIC_LIT, STRING_LIT and CHAR_LIT, a position
// for the position tokens (WHEN, DELAY, TYPE, SUBTYPE, "=>", "(", ")", ":", ";").
struct TokenValue {
    Term term;
    SourcePosition pos;
};

// The next token's code (TOK_... of the generated parser header), 0 at end of input.
int NextToken(TokenValue& value);
// The scanner's current line, counted from 1.
int CurrentLineNumber();

}  // namespace td
