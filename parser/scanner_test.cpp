/*
 * Feeds short source texts to the scanner and compares what comes back, printed as one line of
 * tokens, with the expected line. The fixture starts each test with an empty term store and the
 * initial start condition. Scan then draws tokens until code 0 and merges them with the error
 * messages caught in host.out, while Positions lists offsets and lines instead. The start
 * condition outlives StartInput, so a test calls ResetScanner between texts where the last token
 * of one must not affect the next.
 */
#include "parser/scanner.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "parser/ada_parser.h"
#include "parser/memory_host.h"
#include "parser/term_store.h"

namespace td {
namespace {

const char* const kReservedWords[] = {
    "ABORT",    "ABS",     "ACCEPT",  "ACCESS",    "ALL",      "AND",       "ARRAY",   "AT",
    "BEGIN",    "BODY",    "CASE",    "CONSTANT",  "DECLARE",  "DELAY",     "DELTA",   "DIGITS",
    "DO",       "ELSE",    "ELSIF",   "END",       "ENTRY",    "EXCEPTION", "EXIT",    "FOR",
    "FUNCTION", "GENERIC", "GOTO",    "IF",        "IN",       "IS",        "LIMITED", "LOOP",
    "MOD",      "NEW",     "NOT",     "NULL",      "OF",       "OR",        "OTHERS",  "OUT",
    "PACKAGE",  "PRAGMA",  "PRIVATE", "PROCEDURE", "RAISE",    "RANGE",     "RECORD",  "REM",
    "RENAMES",  "RETURN",  "REVERSE", "SELECT",    "SEPARATE", "SUBTYPE",   "TASK",    "TERMINATE",
    "THEN",     "TYPE",    "USE",     "WHEN",      "WHILE",    "WITH",      "XOR",
};

const std::map<int, std::string>& TokenNames() {
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> n = {
        {TOK_ARROW, "=>"},      {TOK_DOUBLE_DOT, ".."}, {TOK_DOUBLE_STAR, "**"},
        {TOK_ASSIGN, ":="},     {TOK_NOT_EQUAL, "/="},  {TOK_GREATER_EQUAL, ">="},
        {TOK_LESS_EQUAL, "<="}, {TOK_LEFT_LABEL, "<<"}, {TOK_RIGHT_LABEL, ">>"},
        {TOK_BOX, "<>"},        {TOK_AMPERSAND, "&"},   {TOK_APOSTROPHE, "'"},
        {TOK_LEFT_PAREN, "("},  {TOK_RIGHT_PAREN, ")"}, {TOK_STAR, "*"},
        {TOK_PLUS, "+"},        {TOK_COMMA, ","},       {TOK_MINUS, "-"},
        {TOK_DOT, "."},         {TOK_SLASH, "/"},       {TOK_COLON, ":"},
        {TOK_SEMICOLON, ";"},   {TOK_LESS, "<"},        {TOK_EQUAL, "="},
        {TOK_GREATER, ">"},     {TOK_BAR, "|"},
    };
    // The codes come from the scanner's own lookup. A word it failed to know would land under key
    // 0, and two words with one code would share an entry; EveryReservedWordInAnyCase rules out
    // both.
    for (const char* w : kReservedWords) n[LookupKeyword(w)] = w;
    return n;
  }();
  return names;
}

class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTermStore();
    ResetScanner();
  }

  // The tokens of the text, blank-separated: reserved words in capitals, delimiters as
  // written, id(Text), num(Text), str(Text), chr(Text) for the leaves, ?c for a lexical error.
  std::string Scan(std::string_view text) {
    StartInput(text);
    std::string dump;
    for (;;) {
      // One call can report several bad characters before it returns a token, so the output is
      // emptied first and then belongs to this call alone.
      host.out.clear();
      TokenValue v;
      int token = NextToken(v);
      for (std::size_t at = 0; (at = host.out.find("?? lexical error [", at)) != std::string::npos;
           ++at) {
        // The message opening has 18 characters, so the bad character stands at at + 18 and the
        // bracket at at + 19. Searching for the whole closing text keeps a reported ] from being
        // taken for the end.
        std::size_t close = host.out.find("] ??\n\t", at);
        EXPECT_EQ(close, at + 19) << "one character per lexical error";
        dump += (dump.empty() ? "?" : " ?") + host.out.substr(at + 18, close - at - 18);
      }
      // Tested only after the errors are added, so bad characters behind the last token still
      // show.
      if (token == 0) return dump;
      if (!dump.empty()) dump += ' ';
      dump += Name(token, v);
    }
  }

  static std::string Name(int token, const TokenValue& v) {
    switch (token) {
      case TOK_IDENTIFIER: return Leaf("id", v.term, Functor::id);
      case TOK_NUMERIC_LIT: return Leaf("num", v.term, Functor::numeric_lit);
      case TOK_STRING_LIT: return Leaf("str", v.term, Functor::string_lit);
      case TOK_CHAR_LIT: return Leaf("chr", v.term, Functor::character_lit);
      default: {
        auto n = TokenNames().find(token);
        return n != TokenNames().end() ? n->second : "<" + std::to_string(token) + ">";
      }
    }
  }

  // The text is printed as stored, quotes included, so str(%ab%%c%) shows which delimiter was used
  // and that a doubled one stays doubled.
  static std::string Leaf(const char* shown, Term t, Functor f) {
    EXPECT_EQ(GetFunctor(t), static_cast<int>(f));
    return std::string(shown) + "(" + std::string(ConstantText(ArgumentOf(t, 1))) + ")";
  }

  // Token, offset and line of every position token.
  std::vector<std::string> Positions(std::string_view text) {
    StartInput(text);
    std::vector<std::string> positions;
    TokenValue v;
    while (int token = NextToken(v)) {
      // These two fill the term, not the position. String and character literals have no entry in
      // TokenNames, so at() would throw on them and the texts given here must hold none. A token
      // without a position, such as IS, comes out as 0:0.
      if (token == TOK_IDENTIFIER || token == TOK_NUMERIC_LIT) continue;
      positions.push_back(TokenNames().at(token) + "@" + std::to_string(v.pos.offset) + ":" +
                          std::to_string(v.pos.line));
    }
    return positions;
  }

  MemoryHost host;
};

TEST_F(ScannerTest, EveryReservedWordInAnyCase) {
  std::set<int> codes;
  for (const char* w : kReservedWords) {
    int code = LookupKeyword(w);
    EXPECT_NE(code, 0) << w;
    codes.insert(code);
    std::string lower = w;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(LookupKeyword(lower), code) << w;
  }
  EXPECT_EQ(codes.size(), std::size(kReservedWords));
  // Words that differ from a reserved word only by a digit, an underscore or their length.
  for (const char* w : kReservedWords) {
    std::string word = w;
    // For IF these are IF_, IF1, I0, I_, ZIF and IFIF.
    for (const std::string& near : {word + "_", word + "1", word.substr(0, word.size() - 1) + "0",
                                    word.substr(0, word.size() - 1) + "_", "Z" + word, word + word})
      EXPECT_EQ(LookupKeyword(near), 0) << near;
  }
  EXPECT_EQ(LookupKeyword("RORIVIZ"), 0);
  EXPECT_EQ(LookupKeyword("ENDS"), 0);
  EXPECT_EQ(LookupKeyword("EN"), 0);
  EXPECT_EQ(LookupKeyword("_IF"), 0);
  EXPECT_TRUE(StrEqualNoCase("Begin", "bEGIN"));
  EXPECT_FALSE(StrEqualNoCase("Begin", "Begin_"));
}

TEST_F(ScannerTest, TokensOfSourceTexts) {
  struct Case {
    const char* source;
    const char* tokens;
  };
  // An apostrophe depends on the token before it: after a name, a right parenthesis or ALL it
  // stands alone, after :=, ( or WHEN it opens a character literal. A based number needs the same
  // mark at both ends, so 16#FF: falls back to num(16), an error for # and a name. A fraction
  // needs a digit after the point, so 1.E5 stops at num(1).
  const Case cases[] = {
      {"Begin BEGIN begin Begin_1", "BEGIN BEGIN BEGIN id(Begin_1)"},
      {"_X A__B", "id(_X) id(A__B)"},
      {"for I in reverse Roriviz loop", "FOR id(I) IN REVERSE id(Roriviz) LOOP"},
      {"1..10", "num(1) .. num(10)"},
      {"1_000.5E-3 16#FF_FF#E2 2#1.1#e+1 7E2",
       "num(1_000.5E-3) num(16#FF_FF#E2) num(2#1.1#e+1) num(7E2)"},
      {"16:FF: 16:FF 16#ab.c#", "num(16:FF:) num(16) : id(FF) num(16#ab.c#)"},
      {"16#FF", "num(16) ?# id(FF)"},
      {"16#FF: 1.E5 1E+", "num(16) ?# id(FF) : num(1) . id(E5) num(1) id(E) +"},
      {"X'FIRST", "id(X) ' id(FIRST)"},
      {"C := 'A';", "id(C) := chr('A') ;"},
      {"F(1)'LAST", "id(F) ( num(1) ) ' id(LAST)"},
      {"CHARACTER'('A')", "id(CHARACTER) ' ( chr('A') )"},
      {"X.ALL'SIZE", "id(X) . ALL ' id(SIZE)"},
      {"when ''' | 'x' =>", "WHEN chr(''') | chr('x') =>"},
      {"X := '\n'", "id(X) := ?' ?'"},
      {"S := \"A\"\"B\";", "id(S) := str(\"A\"\"B\") ;"},
      {"\"\" \"\"\"\"", "str(\"\") str(\"\"\"\")"},
      {"%ab%%c% & %%", "str(%ab%%c%) & str(%%)"},
      {"%a\"b%", "?% id(a) ?\" id(b) ?%"},
      {"X \"abc", "id(X) ?\" id(abc)"},
      {"A ! B | C", "id(A) | id(B) | id(C)"},
      {"x := 1; -- note ' \" $\n-- last line", "id(x) := num(1) ;"},
      {"A $ B", "id(A) ?$ id(B)"},
      {"#$?@[\\]^`{}~\x7f\x01\x1f", "?# ?$ ?? ?@ ?[ ?\\ ?] ?^ ?` ?{ ?} ?~ ?\x7f ?\x01 ?\x1f"},
      {"=> .. ** := /= >= <= << >> <> & ( ) * + , - . / : ; < = > |",
       "=> .. ** := /= >= <= << >> <> & ( ) * + , - . / : ; < = > |"},
      {"<<L>> A<=B-C", "<< id(L) >> id(A) <= id(B) - id(C)"},
      {"A\tB\vC\fD\r\nE\rF", "id(A) id(B) id(C) id(D) id(E) id(F)"},
  };
  for (const Case& c : cases) {
    ResetScanner();
    EXPECT_EQ(Scan(std::string_view(c.source)), c.tokens) << c.source;
  }
}

TEST_F(ScannerTest, TheFirstTokenOfARunDecidesWhatAnApostropheIs) {
  // In the initial condition the first apostrophe is an error. The name A changes the condition,
  // so the second one is a token, and that token in turn lets the next text begin with a character
  // literal.
  EXPECT_EQ(Scan("'A'"), "?' id(A) '");
  // The condition carries over from one file to the next.
  EXPECT_EQ(Scan("'B'"), "chr('B')");
  EXPECT_EQ(Scan("X"), "id(X)");
  EXPECT_EQ(Scan("'C'"), "' id(C) '");
  ResetScanner();
  EXPECT_EQ(Scan("end; 'A'"), "END ; chr('A')");
}

TEST_F(ScannerTest, ZeroBytesAreLexicalErrorsAndCtrlZEndsTheFile) {
  using namespace std::string_literals;
  // The s suffix keeps the length, so the zero bytes reach the scanner. One inside a string breaks
  // the literal, and both quotes become errors; one inside a comment is skipped without a message.
  EXPECT_EQ(Scan("A\0B \"x\0y\" -- c\0mment\nC"s),
            "id(A) ?\0 id(B) ?\" id(x) ?\0 id(y) ?\" id(C)"s);
  EXPECT_EQ(Scan("A\x1a B"), "id(A)");
  EXPECT_EQ(Scan("A -- \x1a\nB"), "id(A)");
}

TEST_F(ScannerTest, BytesAbove127OnlyInsideCommentsAndLiterals) {
  EXPECT_EQ(Scan("-- caf\xe9\nX := \"\xe9\" & '\xe9';"), "id(X) := str(\"\xe9\") & chr('\xe9') ;");
  EXPECT_EQ(Scan("Caf\xc3\xa9"), "id(Caf) ?\xc3 ?\xa9");
}

TEST_F(ScannerTest, AWordEndsAtTheFirstByteThatIsNoLetterDigitOrUnderscore) {
  // Every byte after words of 1 to 17 characters, which end at every place of a word of
  // eight bytes and at the end of the input.
  const std::string chars = "aZ_9bY0_cX8dW7eV6";
  for (std::size_t n = 1; n <= chars.size(); ++n) {
    std::string word = chars.substr(0, n);
    EXPECT_EQ(Scan(word), "id(" + word + ")");
    for (int c = 0; c < 256; ++c) {
      std::string text = word + static_cast<char>(c) + "Q";
      std::string dump = Scan(text);
      bool inside =
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      if (inside) {
        EXPECT_EQ(dump, "id(" + text + ")") << c;
      } else if (c == '\x1a') {  // Ctrl-Z ends the file
        EXPECT_EQ(dump, "id(" + word + ")");
      } else {
        // Only the start is compared, as the rest depends on the byte: a blank gives id(Q), a
        // dollar sign ?$ id(Q). The 5 counts the three characters of id(, the closing parenthesis
        // and the blank before whatever follows.
        EXPECT_EQ(dump.substr(0, word.size() + 5), "id(" + word + ") ") << c;
      }
    }
  }
}

TEST_F(ScannerTest, RunsOfSpacesOfEveryLengthSeparateTokens) {
  for (std::size_t n = 1; n <= 20; ++n) {
    std::string spaces(n, ' ');
    EXPECT_EQ(Scan(spaces + "X" + spaces + "Y" + spaces + "\t" + spaces + "1" + spaces),
              "id(X) id(Y) num(1)")
        << n;
  }
}

TEST_F(ScannerTest, LexicalErrorMessage) {
  StartInput("A $ B");
  TokenValue v;
  EXPECT_EQ(NextToken(v), TOK_IDENTIFIER);
  host.out.clear();
  EXPECT_EQ(NextToken(v), TOK_IDENTIFIER);
  EXPECT_EQ(host.out, "?? lexical error [$] ??\n\t");
}

TEST_F(ScannerTest, PositionTokensCarryOffsetAndLine) {
  const char* crlf = "X : T;\r\ntype T is (A);\r\nsubtype S is T;\r\nwhen A => delay 1;";
  // The arrow starts at 48 but carries 49, its last character, so that a range ending there
  // includes both; TYPE and the other reserved words carry their first. Line ends take two bytes
  // here, which puts TYPE at 8.
  EXPECT_EQ(Positions(crlf),
            (std::vector<std::string>{":@2:1", ";@5:1", "TYPE@8:2", "IS@0:0", "(@18:2", ")@20:2",
                                      ";@21:2", "SUBTYPE@24:3", "IS@0:0", ";@38:3", "WHEN@41:4",
                                      "=>@49:4", "DELAY@51:4", ";@58:4"}));
  std::string lf = crlf;
  for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
  // One carriage return fewer lies before TYPE, 8 - 1 = 7, and two fewer before SUBTYPE, 24 - 2 =
  // 22; the line numbers stay the same.
  EXPECT_EQ(Positions(lf)[2], "TYPE@7:2");
  EXPECT_EQ(Positions(lf)[7], "SUBTYPE@22:3");
}

TEST_F(ScannerTest, TheLineCounterStandsOnTheLineWhereTheLastTokenEnds) {
  StartInput("A\n\"two\nlines\" B\n\n");
  TokenValue v;
  NextToken(v);
  EXPECT_EQ(CurrentLineNumber(), 1);
  EXPECT_EQ(NextToken(v), TOK_STRING_LIT);
  EXPECT_EQ(ConstantText(ArgumentOf(v.term, 1)), "\"two\nlines\"");
  EXPECT_EQ(CurrentLineNumber(), 3);
  NextToken(v);
  EXPECT_EQ(CurrentLineNumber(), 3);
  EXPECT_EQ(NextToken(v), 0);
  EXPECT_EQ(CurrentLineNumber(), 5);
  StartInput("\"a\r\nb\"");
  NextToken(v);
  EXPECT_EQ(ConstantText(ArgumentOf(v.term, 1)), "\"a\nb\"");  // a line end reads as a line feed
}

TEST_F(ScannerTest, LongTextsHaveNoLimit) {
  std::string name(100000, 'N');
  std::string text(200000, 'x');
  std::string source = name + " -- " + std::string(1000000, 'c') + "\n\"" + text + "\" " +
                       std::string(50000, ' ') + "\"" + text;  // the last literal is never closed
  // The last quote has no partner before the end of the input, so it becomes an error and the
  // 200,000 characters after it are read as one name.
  EXPECT_EQ(Scan(source), "id(" + name + ") str(\"" + text + "\") ?\" id(" + text + ")");
}

}  // namespace
}  // namespace td
