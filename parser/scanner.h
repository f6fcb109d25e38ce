// The Ada 83 scanner: characters of the open input file into the grammar's tokens.
#pragma once

#include <string_view>

#include "parser/term.h"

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

// Start of a run: the initial start condition, in which an apostrophe is no token.
void ResetScanner();
// The text of the next input file, read up to a Ctrl-Z if it holds one; line 1. The start
// condition carries over from the previous file. The text must stay alive while it is scanned.
void StartInput(std::string_view text);

// The reserved word's token code when text is one of the 63 reserved words in any case, else 0.
int LookupKeyword(std::string_view text);
// Same length and equal characters after conversion to upper case.
bool StrEqualNoCase(std::string_view a, std::string_view b);

}  // namespace td
