// Messages of the generated parser.
#pragma once

#include <string_view>

namespace td::grammar {

// The report of a parse that needs more than the 150 entries of the parser's stacks.
inline constexpr std::string_view kStackOverflow = "parser stack overflow";

// The parser's own texts: its stack exhaustion becomes the stack-overflow report, every
// other text is passed on unchanged.
const char* ParserMessage(const char* text);

}  // namespace td::grammar
