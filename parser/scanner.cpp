#include "parser/scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "parser/ada_parser.h"
#include "parser/host.h"
#include "parser/run.h"
#include "parser/term_store.h"

namespace td {

namespace {

// Start conditions: an apostrophe is the attribute apostrophe after ")", an identifier or ALL,
// and begins a character literal after every other token. At the start of a run it is neither.
enum class Condition { kInitial, kAttribute, kLiteral };

// What the longest match was.
enum class Rule {
  kEnd,  // end of input
  kDelimiter,  // compound or single delimiter, the apostrophe included
  kWord,  // identifier or reserved word
  kNumeric,  // decimal or based literal
  kString,  // string literal, with '"' or '%' as its brackets
  kCharacter,  // character literal
  kError,  // a character that fits no rule
};

struct Match {
  Rule rule;
  int token;  // the delimiter's token code
  std::size_t start;  // offset of the matched text
  std::size_t length;
};

struct ScannerState {
  std::string_view text;
  std::size_t pos = 0;
  std::int32_t line = 1;
  Condition condition = Condition::kInitial;
};

ScannerState s;

struct Keyword {
  const char* word;
  int token;
};

// The reserved words of Ada 83, in alphabetical order.
constexpr Keyword kKeywords[] = {
    {"ABORT", TOK_ABORT},
    {"ABS", TOK_ABS},
    {"ACCEPT", TOK_ACCEPT},
    {"ACCESS", TOK_ACCESS},
    {"ALL", TOK_ALL},
    {"AND", TOK_AND},
    {"ARRAY", TOK_ARRAY},
    {"AT", TOK_AT},
    {"BEGIN", TOK_BEGIN},
    {"BODY", TOK_BODY},
    {"CASE", TOK_CASE},
    {"CONSTANT", TOK_CONSTANT},
    {"DECLARE", TOK_DECLARE},
    {"DELAY", TOK_DELAY},
    {"DELTA", TOK_DELTA},
    {"DIGITS", TOK_DIGITS},
    {"DO", TOK_DO},
    {"ELSE", TOK_ELSE},
    {"ELSIF", TOK_ELSIF},
    {"END", TOK_END},
    {"ENTRY", TOK_ENTRY},
    {"EXCEPTION", TOK_EXCEPTION},
    {"EXIT", TOK_EXIT},
    {"FOR", TOK_FOR},
    {"FUNCTION", TOK_FUNCTION},
    {"GENERIC", TOK_GENERIC},
    {"GOTO", TOK_GOTO},
    {"IF", TOK_IF},
    {"IN", TOK_IN},
    {"IS", TOK_IS},
    {"LIMITED", TOK_LIMITED},
    {"LOOP", TOK_LOOP},
    {"MOD", TOK_MOD},
    {"NEW", TOK_NEW},
    {"NOT", TOK_NOT},
    {"NULL", TOK_NULL},
    {"OF", TOK_OF},
    {"OR", TOK_OR},
    {"OTHERS", TOK_OTHERS},
    {"OUT", TOK_OUT},
    {"PACKAGE", TOK_PACKAGE},
    {"PRAGMA", TOK_PRAGMA},
    {"PRIVATE", TOK_PRIVATE},
    {"PROCEDURE", TOK_PROCEDURE},
    {"RAISE", TOK_RAISE},
    {"RANGE", TOK_RANGE},
    {"RECORD", TOK_RECORD},
    {"REM", TOK_REM},
    {"RENAMES", TOK_RENAMES},
    {"RETURN", TOK_RETURN},
    {"REVERSE", TOK_REVERSE},
    {"SELECT", TOK_SELECT},
    {"SEPARATE", TOK_SEPARATE},
    {"SUBTYPE", TOK_SUBTYPE},
    {"TASK", TOK_TASK},
    {"TERMINATE", TOK_TERMINATE},
    {"THEN", TOK_THEN},
    {"TYPE", TOK_TYPE},
    {"USE", TOK_USE},
    {"WHEN", TOK_WHEN},
    {"WHILE", TOK_WHILE},
    {"WITH", TOK_WITH},
    {"XOR", TOK_XOR},
};
constexpr int kKeywordCount = static_cast<int>(std::size(kKeywords));
static_assert(kKeywordCount == 63);

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A word of up to 16 characters, upper-cased and padded with zero bytes into two integers, so
// that two words compare in two steps.
struct PackedWord {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  constexpr bool operator==(const PackedWord&) const = default;
};

constexpr std::size_t kLongestKeyword = 9;  // EXCEPTION, PROCEDURE, TERMINATE

// Packs an identifier (letters, digits, underscores) of up to 16 characters. Clearing bit 5 of
// each byte upper-cases a letter; digits and the underscore become bytes that no letter has, so
// an identifier that holds one still never matches a reserved word.
constexpr PackedWord Pack(std::string_view text) {
  std::array<char, 16> bytes{};
  std::copy(text.begin(), text.end(), bytes.begin());
  auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(bytes);
  constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFu;  // bit 5 of every byte cleared
  return PackedWord{halves[0] & kFold, halves[1] & kFold};
}

constexpr std::size_t kHashSize = 256;
constexpr std::size_t HashOf(PackedWord w) {
  return ((w.low ^ (w.high << 7)) * 0x9E3779B97F4A7C15u) >> 56;
}

// The reserved words by the hash of their packed text (open addressing); -1 marks an empty
// place.
struct KeywordTable {
  std::array<PackedWord, kHashSize> words{};
  std::array<int, kHashSize> index{};
};

constexpr KeywordTable MakeKeywordTable() {
  KeywordTable table;
  for (int& e : table.index) e = -1;
  for (int k = 0; k < kKeywordCount; ++k) {
    PackedWord w = Pack(kKeywords[k].word);
    std::size_t h = HashOf(w);
    while (table.index[h] >= 0) h = (h + 1) % kHashSize;
    table.words[h] = w;
    table.index[h] = k;
  }
  return table;
}
constexpr KeywordTable kKeywordTable = MakeKeywordTable();

// Character classes of the token rules, as bits of one table entry per byte.
enum : std::uint8_t {
  kLetter = 1,  // A-Z, a-z
  kDigit = 2,  // 0-9
  kUnderscore = 4,  // _
  kHexLetter = 8,  // A-F, a-f
  kBlank = 16,  // blank, tab, vertical tab, form feed
  kWordChars = kLetter | kDigit | kUnderscore,
  kDigitsOrUnderscore = kDigit | kUnderscore,
  kExtendedDigits = kDigit | kHexLetter | kUnderscore,
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] |= kLetter;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] |= kLetter;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] |= kDigit;
  for (int c = 'A'; c <= 'F'; ++c) classes[static_cast<std::size_t>(c)] |= kHexLetter;
  for (int c = 'a'; c <= 'f'; ++c) classes[static_cast<std::size_t>(c)] |= kHexLetter;
  classes['_'] |= kUnderscore;
  for (char c : {' ', '\t', '\v', '\f'}) classes[static_cast<std::size_t>(c)] |= kBlank;
  return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// Whether the byte c (-1 past the end) has one of the classes.
bool InClass(int c, std::uint8_t classes) {
  return c >= 0 && (kClasses[static_cast<std::size_t>(c)] & classes) != 0;
}
bool IsLetter(int c) { return InClass(c, kLetter); }
bool IsDigit(int c) { return InClass(c, kDigit); }
bool IsDigitOrUnderscore(int c) { return InClass(c, kDigitsOrUnderscore); }
bool IsExtendedDigit(int c) { return InClass(c, kExtendedDigits); }
bool IsBlank(int c) { return InClass(c, kBlank); }

// The byte at i, or -1 past the end.
int At(std::size_t i) { return i < s.text.size() ? static_cast<unsigned char>(s.text[i]) : -1; }

// Skips a run of bytes that have one of the classes; the end of the run.
std::size_t SkipClass(std::size_t i, std::uint8_t classes) {
  const std::string_view text = s.text;
  while (i < text.size() && (kClasses[static_cast<unsigned char>(text[i])] & classes) != 0) ++i;
  return i;
}

// The bytes of an 8-byte word that are no letter, digit or underscore, as a mask of their high
// bits; exact for every byte, since no step carries from one byte into the next.
constexpr std::uint64_t kLowBytes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
// Of y, whose bytes all have the high bit set over seven bits b: the bytes whose b is in lo..hi.
constexpr std::uint64_t BytesInRange(std::uint64_t y, unsigned lo, unsigned hi) {
  return (y - kLowBytes * lo) & ~(y - kLowBytes * (hi + 1)) & kHighBits;
}
constexpr std::uint64_t NonWordBytes(std::uint64_t x) {
  const std::uint64_t y = (x & ~kHighBits) | kHighBits;
  const std::uint64_t digit = BytesInRange(y, '0', '9');
  const std::uint64_t letter = BytesInRange(y | kLowBytes * 0x20, 'a', 'z');  // upper folded
  const std::uint64_t z = y ^ (kLowBytes * (0x80 | '_'));  // zero at an underscore
  const std::uint64_t underscore = ~(((z & ~kHighBits) + ~kHighBits) | z) & kHighBits;
  return ~((digit | letter | underscore) & ~x) & kHighBits;  // a byte from 0x80 up is none
}

// The end of the run of letters, digits and underscores from i, eight bytes at a time.
std::size_t WordEnd(std::size_t i) {
  const std::string_view text = s.text;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, sizeof x);
    if (std::uint64_t other = NonWordBytes(x); other != 0)
      return i + static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
  }
  return SkipClass(i, kWordChars);
}

// Optional exponent of a numeric literal: E or e, an optional sign, digits and underscores.
std::size_t Exponent(std::size_t i) {
  if (At(i) != 'E' && At(i) != 'e') return i;
  std::size_t j = i + 1;
  if (At(j) == '+' || At(j) == '-') ++j;
  if (!IsDigitOrUnderscore(At(j))) return i;
  return SkipClass(j, kDigitsOrUnderscore);
}

// End of the decimal or based literal that starts with the digit at i.
std::size_t NumericEnd(std::size_t i) {
  std::size_t digits = SkipClass(i + 1, kDigitsOrUnderscore);
  int mark = At(digits);
  if (mark == '#' || mark == ':') {  // ':' may stand for both sharp signs
    std::size_t j = digits + 1;
    if (IsExtendedDigit(At(j))) {
      j = SkipClass(j, kExtendedDigits);
      if (At(j) == '.' && IsExtendedDigit(At(j + 1))) j = SkipClass(j + 1, kExtendedDigits);
      if (At(j) == mark) return Exponent(j + 1);
    }
    return digits;
  }
  std::size_t end = digits;
  if (At(end) == '.' && IsDigitOrUnderscore(At(end + 1)))
    end = SkipClass(end + 1, kDigitsOrUnderscore);
  return Exponent(end);
}

// End of the string literal bracketed by the character at i ('"', or '%' for one that holds no
// '"'), or i when it is not closed. A doubled bracket stands for the bracket itself.
std::size_t StringEnd(std::size_t i) {
  int bracket = At(i);
  std::size_t accepted = i;
  std::size_t j = i + 1;
  for (;;) {
    int c = At(j);
    if (c < 0 || c == 0 || (bracket == '%' && c == '"')) return accepted;
    if (c == bracket) {
      accepted = j + 1;
      if (At(j + 1) != bracket) return accepted;
      j += 2;
      continue;
    }
    ++j;
  }
}

Match Matched(Rule rule, std::size_t start, std::size_t end, int token = 0) {
  return Match{rule, token, start, end - start};
}

// A delimiter of one or two characters at i; token 0 when the character is none.
Match Delimiter(std::size_t i) {
  int c = At(i);
  int next = At(i + 1);
  auto one = [&](int token) { return Matched(Rule::kDelimiter, i, i + 1, token); };
  auto two = [&](int token) { return Matched(Rule::kDelimiter, i, i + 2, token); };
  switch (c) {
    case '=': return next == '>' ? two(TOK_ARROW) : one(TOK_EQUAL);
    case '.': return next == '.' ? two(TOK_DOUBLE_DOT) : one(TOK_DOT);
    case '*': return next == '*' ? two(TOK_DOUBLE_STAR) : one(TOK_STAR);
    case ':': return next == '=' ? two(TOK_ASSIGN) : one(TOK_COLON);
    case '/': return next == '=' ? two(TOK_NOT_EQUAL) : one(TOK_SLASH);
    case '>':
      if (next == '=') return two(TOK_GREATER_EQUAL);
      return next == '>' ? two(TOK_RIGHT_LABEL) : one(TOK_GREATER);
    case '<':
      if (next == '=') return two(TOK_LESS_EQUAL);
      if (next == '<') return two(TOK_LEFT_LABEL);
      return next == '>' ? two(TOK_BOX) : one(TOK_LESS);
    case ')': return one(TOK_RIGHT_PAREN);
    case '&': return one(TOK_AMPERSAND);
    case '(': return one(TOK_LEFT_PAREN);
    case '+': return one(TOK_PLUS);
    case ',': return one(TOK_COMMA);
    case '-': return one(TOK_MINUS);
    case ';': return one(TOK_SEMICOLON);
    case '|':
    case '!': return one(TOK_BAR);  // '!' may stand for the vertical bar
    default: return Matched(Rule::kError, i, i);
  }
}

// The longest text at the current position that a rule accepts (the earlier rule on a tie),
// consumed; line feeds in it are counted. Comments, blanks and line ends are skipped before.
Match MatchToken() {
  std::size_t i = s.pos;
  int c = At(i);
  Match m;
  if (c < 0) {
    m = Matched(Rule::kEnd, i, i);
  } else if (IsLetter(c) || c == '_') {
    m = Matched(Rule::kWord, i, WordEnd(i + 1));
  } else if (IsDigit(c)) {
    m = Matched(Rule::kNumeric, i, NumericEnd(i));
  } else if (c == '"' || c == '%') {
    std::size_t end = StringEnd(i);
    m = end > i ? Matched(Rule::kString, i, end) : Matched(Rule::kError, i, i + 1);
  } else if (c == '\'') {
    int inner = At(i + 1);
    if (s.condition == Condition::kAttribute)
      m = Matched(Rule::kDelimiter, i, i + 1, TOK_APOSTROPHE);
    else if (s.condition == Condition::kLiteral && inner > 0 && inner != '\n' && At(i + 2) == '\'')
      m = Matched(Rule::kCharacter, i, i + 3);
    else m = Matched(Rule::kError, i, i + 1);
  } else {
    m = Delimiter(i);
    if (m.rule == Rule::kError) m.length = 1;
  }
  if (m.rule == Rule::kString)
    s.line += static_cast<std::int32_t>(
        std::count(s.text.begin() + static_cast<std::ptrdiff_t>(i),
                   s.text.begin() + static_cast<std::ptrdiff_t>(i + m.length), '\n'));
  s.pos = i + m.length;
  return m;
}

// The end of the run of spaces from i (an indentation), eight bytes at a time.
std::size_t SpacesEnd(std::size_t i) {
  const std::string_view text = s.text;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, sizeof x);
    const std::uint64_t z = x ^ (kLowBytes * ' ');  // zero at a space
    if (std::uint64_t other = (((z & ~kHighBits) + ~kHighBits) | z) & kHighBits; other != 0)
      return i + static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// Skips what lies between tokens: comments ("--" up to the line feed), runs of blanks, line
// feeds (counted) and carriage returns. None of them changes the start condition.
void SkipSeparators() {
  const std::string_view text = s.text;
  std::size_t i = s.pos;
  while (i < text.size()) {
    int c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++s.line;
      ++i;
    } else if (c == ' ' && At(i + 1) == ' ') {
      i = SpacesEnd(i + 2);
    } else if (c == '\r' || IsBlank(c)) {
      ++i;
    } else if (c == '-' && At(i + 1) == '-') {
      std::size_t lf = text.find('\n', i + 2);
      i = lf != std::string_view::npos ? lf : text.size();
    } else {
      break;
    }
  }
  s.pos = i;
}

SourcePosition PositionOf(std::size_t offset) {
  return SourcePosition{static_cast<std::uint32_t>(offset), s.line};
}

bool IsPositionToken(int token) {
  switch (token) {
    case TOK_ARROW:
    case TOK_LEFT_PAREN:
    case TOK_RIGHT_PAREN:
    case TOK_COLON:
    case TOK_SEMICOLON:
    case TOK_WHEN:
    case TOK_DELAY:
    case TOK_TYPE:
    case TOK_SUBTYPE: return true;
    default: return false;
  }
}

// The text of a literal as read: a line end inside a string literal is a line feed.
std::string_view LiteralText(std::string_view text, std::string& scratch) {
  if (text.find("\r\n") == std::string_view::npos) return text;
  scratch.clear();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) scratch += text[i];
  return scratch;
}

void LexicalError(char c) {
  std::string message = "?? lexical error [";
  message += c;
  message += "] ??\n\t";
  TheHost().WriteOut(message);
}

}  // namespace

void ResetScanner() { s = ScannerState{}; }

void StartInput(std::string_view text) {
  std::size_t stop = text.find('\x1a');  // Ctrl-Z ends the file
  s.text = text.substr(0, stop);
  s.pos = 0;
  s.line = 1;
}

int CurrentLineNumber() { return s.line; }

bool StrEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

namespace {

template <typename T>
std::uint64_t Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Pack for a word of 2 to 9 characters, from loads of the text that may overlap: no copy loop,
// no call. An overlapping load puts the same bytes at the same places again.
PackedWord PackShort(std::string_view text) {
  static_assert(std::endian::native == std::endian::little);
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t low;
  std::uint64_t high = 0;
  if (n >= 8) {
    low = Load<std::uint64_t>(p);
    if (n > 8) high = static_cast<unsigned char>(p[8]);
  } else if (n >= 4) {
    low = Load<std::uint32_t>(p) | Load<std::uint32_t>(p + n - 4) << (8 * (n - 4));
  } else {
    low = Load<std::uint16_t>(p) | Load<std::uint16_t>(p + n - 2) << (8 * (n - 2));
  }
  constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFu;
  return PackedWord{low & kFold, high & kFold};
}

}  // namespace

int LookupKeyword(std::string_view text) {
  if (text.size() < 2 || text.size() > kLongestKeyword) return 0;
  PackedWord w = PackShort(text);
  for (std::size_t h = HashOf(w); kKeywordTable.index[h] >= 0; h = (h + 1) % kHashSize)
    if (kKeywordTable.words[h] == w) return kKeywords[kKeywordTable.index[h]].token;
  return 0;
}

int NextToken(TokenValue& value) {
  value.term = kNull;
  value.pos = SourcePosition{0, 0};
  // The token of an identifier or literal: its leaf term around the text as a constant.
  auto leaf = [&](int token, Functor f, std::string_view text, Condition after) {
    value.term = Structure(f, {MakeConstant(text)});
    s.condition = after;
    return token;
  };
  for (;;) {
    CheckInterrupt();
    SkipSeparators();
    Match m = MatchToken();
    std::string_view text = s.text.substr(m.start, m.length);
    switch (m.rule) {
      case Rule::kEnd: return 0;
      case Rule::kError: LexicalError(text[0]); continue;
      case Rule::kWord:
        if (int keyword = LookupKeyword(text)) {
          s.condition = keyword == TOK_ALL ? Condition::kAttribute : Condition::kLiteral;
          if (IsPositionToken(keyword)) value.pos = PositionOf(m.start);
          return keyword;
        }
        return leaf(TOK_IDENTIFIER, Functor::id, text, Condition::kAttribute);
      case Rule::kNumeric:
        return leaf(TOK_NUMERIC_LIT, Functor::numeric_lit, text, Condition::kLiteral);
      case Rule::kString: {
        std::string scratch;
        return leaf(TOK_STRING_LIT, Functor::string_lit, LiteralText(text, scratch),
                    Condition::kLiteral);
      }
      case Rule::kCharacter:
        return leaf(TOK_CHAR_LIT, Functor::character_lit, text, Condition::kLiteral);
      case Rule::kDelimiter:
        s.condition = m.token == TOK_RIGHT_PAREN ? Condition::kAttribute : Condition::kLiteral;
        if (IsPositionToken(m.token))  // "=>" stands at its ">"
          value.pos = PositionOf(m.token == TOK_ARROW ? m.start + 1 : m.start);
        return m.token;
    }
  }
}

}  // namespace td
