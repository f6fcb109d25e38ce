// The clause reader and the plain and quoted writers.
#include "term_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "host.h"
#include "program.h"

namespace ul {

namespace {

// Character classes, one table lookup each.
enum : std::uint8_t { kLayout = 1, kLower = 2, kUpper = 4, kDigit = 8, kUnderscore = 16, kSymbol = 32 };

struct CharClasses {
  std::uint8_t of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      if (c <= ' ' || c >= 127) of[c] |= kLayout;
      if (c >= 'a' && c <= 'z') of[c] |= kLower;
      if (c >= 'A' && c <= 'Z') of[c] |= kUpper;
      if (c >= '0' && c <= '9') of[c] |= kDigit;
    }
    of[static_cast<unsigned char>('_')] |= kUnderscore;
    for (const char* p = "#&*+-./:<=>?@\\^"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kSymbol;
  }
};
constexpr CharClasses kClasses;

bool Has(unsigned char c, std::uint8_t cls) { return (kClasses.of[c] & cls) != 0; }
bool IsLayout(unsigned char c) { return Has(c, kLayout); }
bool IsLower(unsigned char c) { return Has(c, kLower); }
bool IsUpper(unsigned char c) { return Has(c, kUpper); }
bool IsDigit(unsigned char c) { return Has(c, kDigit); }
bool IsAlnum(unsigned char c) { return Has(c, kLower | kUpper | kDigit | kUnderscore); }
bool IsSymbolChar(unsigned char c) { return Has(c, kSymbol); }

constexpr char kCtrlZ = 26;

enum class Tok {
  kAtom,     // name, symbol atom or solo atom (may be an operator)
  kQuoted,   // quoted atom (never an operator)
  kVar,
  kInt,
  kFloat,
  kCodes,    // "..."
  kString,   // $...$
  kPunct,    // ( ) [ ] { } , |
  kEnd,      // the "." that ends a clause
  kEof,      // end of the text where a clause would begin
};

struct Token {
  Tok type = Tok::kEof;
  std::string text;      // atom, variable or string text; punctuation character
  std::int64_t ival = 0;
  double fval = 0;
  bool functional = false;  // an atom directly followed by "("
  std::size_t begin = 0, end = 0;  // source range
};

// Syntax errors, numbered as the programs report them.
enum SyntaxError {
  kErrOperators = 1,
  kErrList = 3,
  kErrQuoteOpen = 4,
  kErrClauseOpen = 5,
  kErrPunctuation = 6,
  kErrPrecedence = 7,
  kErrBrace = 8,
  kErrParen = 9,
  kErrNumber = 10,
};

const char* SyntaxErrorText(int n) {
  switch (n) {
    case kErrOperators: return "SYNTAX 1 Error using operators.";
    case kErrList: return "SYNTAX 3 Error in list syntax.";
    case kErrQuoteOpen: return "SYNTAX 4 End of file inside quoted text.";
    case kErrClauseOpen: return "SYNTAX 5 End of file inside a clause.";
    case kErrPunctuation: return "SYNTAX 6 Invalid punctuation character.";
    case kErrPrecedence: return "SYNTAX 7 Precedence error using operators.";
    case kErrBrace: return "SYNTAX 8 Right brace not found where expected.";
    case kErrParen: return "SYNTAX 9 Right paren not found where expected.";
    default: return "SYNTAX 10 Invalid numeric entry.";
  }
}

struct LexError {
  int code;
  bool fatal;  // the rest of the text cannot be tokenised (an unclosed quote)
};

class Lexer {
 public:
  Lexer(std::string_view text, std::size_t pos) : s_(text), p_(pos) {}
  std::size_t pos() const { return p_; }

  // Skips layout and comments. At the start of a clause a Ctrl-Z is the end of the text.
  void SkipLayout(bool clause_start) {
    for (;;) {
      if (p_ >= s_.size()) return;
      unsigned char c = s_[p_];
      if (clause_start && c == kCtrlZ) return;
      if (IsLayout(c)) { ++p_; continue; }
      if (c == '%') {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
        continue;
      }
      if (c == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '*') {
        std::size_t e = s_.find("*/", p_ + 2);
        p_ = e == std::string_view::npos ? s_.size() : e + 2;
        continue;
      }
      return;
    }
  }

  // The next token, or a LexError.
  std::optional<LexError> Next(Token& t, bool clause_start) {
    SkipLayout(clause_start);
    t = Token();
    t.begin = p_;
    if (p_ >= s_.size() || (clause_start && s_[p_] == kCtrlZ)) {
      t.type = Tok::kEof;
      t.end = p_;
      return std::nullopt;
    }
    unsigned char c = s_[p_];
    std::optional<LexError> err;
    if (IsLower(c)) {
      std::size_t b = p_;
      while (p_ < s_.size() && IsAlnum(s_[p_])) ++p_;
      t.type = Tok::kAtom;
      t.text.assign(s_.substr(b, p_ - b));
    } else if (IsUpper(c) || c == '_') {
      std::size_t b = p_;
      while (p_ < s_.size() && IsAlnum(s_[p_])) ++p_;
      t.type = Tok::kVar;
      t.text.assign(s_.substr(b, p_ - b));
    } else if (IsDigit(c)) {
      err = Number(t, false);
    } else if (c == '\'') {
      t.type = Tok::kQuoted;
      err = Quoted('\'', true, t.text);
    } else if (c == '"') {
      t.type = Tok::kCodes;
      err = Quoted('"', false, t.text);
    } else if (c == '$') {
      t.type = Tok::kString;
      err = Quoted('$', true, t.text);
    } else if (c == '`') {
      if (p_ + 1 >= s_.size()) return LexError{kErrClauseOpen, true};
      t.type = Tok::kInt;
      t.ival = static_cast<unsigned char>(s_[p_ + 1]);
      p_ += 2;
    } else if (c == '!' || c == ';') {
      t.type = Tok::kAtom;
      t.text.assign(1, static_cast<char>(c));
      ++p_;
    } else if (std::strchr("()[]{},|", c) != nullptr) {
      t.type = Tok::kPunct;
      t.text.assign(1, static_cast<char>(c));
      ++p_;
    } else if (c == '.' && (p_ + 1 >= s_.size() || IsLayout(s_[p_ + 1]))) {
      t.type = Tok::kEnd;
      ++p_;
    } else if (IsSymbolChar(c)) {
      if (c == '-' && p_ + 1 < s_.size() && IsDigit(s_[p_ + 1])) {
        ++p_;
        err = Number(t, true);
      } else {
        std::size_t b = p_;
        while (p_ < s_.size() && IsSymbolChar(s_[p_])) {
          // A "." followed by layout ends the clause instead.
          if (s_[p_] == '.' && p_ > b && (p_ + 1 >= s_.size() || IsLayout(s_[p_ + 1]))) break;
          ++p_;
        }
        t.type = Tok::kAtom;
        t.text.assign(s_.substr(b, p_ - b));
      }
    } else {
      ++p_;
      return LexError{kErrPunctuation, false};
    }
    t.end = p_;
    if (!err && (t.type == Tok::kAtom || t.type == Tok::kQuoted) && p_ < s_.size() && s_[p_] == '(')
      t.functional = true;
    return err;
  }

 private:
  std::optional<LexError> Number(Token& t, bool negative) {
    std::size_t b = p_;
    while (p_ < s_.size() && IsDigit(s_[p_])) ++p_;
    bool is_float = false;
    if (p_ + 1 < s_.size() && s_[p_] == '.' && IsDigit(s_[p_ + 1])) {
      is_float = true;
      p_ += 1;
      while (p_ < s_.size() && IsDigit(s_[p_])) ++p_;
      if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
        std::size_t q = p_ + 1;
        if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
        if (q < s_.size() && IsDigit(s_[q])) {
          p_ = q;
          while (p_ < s_.size() && IsDigit(s_[p_])) ++p_;
        }
      }
    }
    if (p_ < s_.size() && IsAlnum(s_[p_])) {
      while (p_ < s_.size() && IsAlnum(s_[p_])) ++p_;
      return LexError{kErrNumber, false};
    }
    std::string digits(s_.substr(b, p_ - b));
    if (is_float) {
      t.type = Tok::kFloat;
      t.fval = std::strtod(digits.c_str(), nullptr);
      if (negative) t.fval = -t.fval;
      return std::nullopt;
    }
    std::int64_t v = 0;
    for (char d : digits) {
      v = v * 10 + (d - '0');
      if (v > 2147483648LL) return LexError{kErrNumber, false};
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return LexError{kErrNumber, false};
    t.type = Tok::kInt;
    t.ival = v;
    return std::nullopt;
  }

  // Text between quote characters; a doubled quote stands for one; with escapes, a back-quote
  // starts an escape.
  std::optional<LexError> Quoted(char q, bool escapes, std::string& out) {
    ++p_;
    for (;;) {
      if (p_ >= s_.size()) return LexError{kErrQuoteOpen, true};
      char c = s_[p_];
      if (c == q) {
        if (p_ + 1 < s_.size() && s_[p_ + 1] == q) {
          out.push_back(q);
          p_ += 2;
          continue;
        }
        ++p_;
        return std::nullopt;
      }
      if (escapes && c == '`') {
        if (p_ + 1 >= s_.size()) return LexError{kErrQuoteOpen, true};
        char e = s_[p_ + 1];
        p_ += 2;
        if (e == 't') {
          out.push_back('\t');
        } else if (e == 'n') {
          out.append("\r\n");
        } else if (IsDigit(e)) {
          int v = e - '0';
          while (p_ < s_.size() && IsDigit(s_[p_]) && v < 1000) v = v * 10 + (s_[p_++] - '0');
          if (p_ < s_.size() && s_[p_] == ' ') ++p_;
          out.push_back(static_cast<char>(v & 0xFF));
        } else {
          out.push_back(e);
        }
        continue;
      }
      out.push_back(c);
      ++p_;
    }
  }

  std::string_view s_;
  std::size_t p_;
};

// Operators: "," (1000, xfy), ":-" (1200, xfx) and prefix ":-" (1200, fx).
struct OpDef {
  int priority;
  bool right_assoc;  // xfy
};

std::optional<OpDef> InfixOp(std::string_view name) {
  if (name == ",") return OpDef{1000, true};
  if (name == ":-") return OpDef{1200, false};
  return std::nullopt;
}
std::optional<int> PrefixOp(std::string_view name) {
  if (name == ":-") return 1200;
  return std::nullopt;
}

bool CanStartTerm(const Token& t) {
  switch (t.type) {
    case Tok::kEnd:
    case Tok::kEof: return false;
    case Tok::kPunct: return t.text == "(" || t.text == "[" || t.text == "{";
    case Tok::kAtom: return !InfixOp(t.text) || PrefixOp(t.text);
    default: return true;
  }
}

struct ParseFailure {
  int code;
};

}  // namespace

// Builds the terms of one clause with explicit stacks: one context per open bracket, each with
// the items finished so far and an operator-precedence expression in progress.
class ClauseParser {
 public:
  explicit ClauseParser(TermReader& r) : r_(r) {}

  Term Read() {
    for (;;) {
      tokens_.clear();
      Lexer lex(r_.text_, r_.pos_);
      std::size_t start = r_.pos_;
      try {
        Term t = Parse(lex);
        r_.pos_ = lex.pos();
        return t;
      } catch (const ParseFailure& f) {
        ++r_.errors_;
        Report(f.code);
        if (fatal_) r_.pos_ = r_.text_.size();
        else r_.pos_ = last_was_end_ ? lex.pos() : SkipClause(lex);
        if (r_.pos_ <= start) r_.pos_ = r_.text_.size();
        fatal_ = false;
        last_was_end_ = false;
      }
    }
  }

 private:
  enum class Ctx { kTop, kParen, kArgs, kList, kCurly };
  struct Operand {
    Term term;
    int priority;
  };
  struct Op {
    AtomId name;
    int priority;
    bool prefix;
    bool right_assoc;
  };
  struct Context {
    Ctx kind;
    AtomId functor = 0;
    std::vector<Term> items;
    bool in_tail = false;  // list: after "|"
    Term tail;
    std::vector<Operand> operands;
    std::vector<Op> ops;
    Context(Ctx k, AtomId f = 0) : kind(k), functor(f) {}
    void Reset(Ctx k, AtomId f) {
      kind = k;
      functor = f;
      items.clear();
      in_tail = false;
      operands.clear();
      ops.clear();
    }
    int max_priority() const { return (kind == Ctx::kArgs || kind == Ctx::kList) ? 999 : 1200; }
  };
  // Contexts are kept between clauses so that their vectors keep their capacity.
  class ContextStack {
   public:
    Context& back() { return pool_[depth_ - 1]; }
    void emplace_back(Ctx k, AtomId f = 0) {
      if (depth_ < pool_.size()) pool_[depth_].Reset(k, f); else pool_.emplace_back(k, f);
      ++depth_;
    }
    void pop_back() { --depth_; }
    void clear() { depth_ = 0; }

   private:
    std::vector<Context> pool_;
    std::size_t depth_ = 0;
  };

  [[noreturn]] void Fail(int code) { throw ParseFailure{code}; }

  Token NextToken(Lexer& lex, bool clause_start) {
    Token t;
    if (auto e = lex.Next(t, clause_start)) {
      fatal_ = e->fatal;
      Fail(e->code);
    }
    if (t.type != Tok::kEof) tokens_.push_back({t.begin, t.end});
    last_was_end_ = t.type == Tok::kEnd;
    return t;
  }

  Term VarNamed(const std::string& name) {
    if (name == "_") return Term::NewVar();
    auto [it, added] = vars_.try_emplace(name, Term());
    if (added) it->second = Term::NewVar();
    return it->second;
  }

  Term Primary(const Token& t) {
    switch (t.type) {
      case Tok::kAtom:
      case Tok::kQuoted: return Term::Atom(t.text);
      case Tok::kVar: return VarNamed(t.text);
      case Tok::kInt: return Term::Int(static_cast<std::int32_t>(t.ival));
      case Tok::kFloat: return Term::Float(t.fval);
      case Tok::kString: return Term::String(t.text);
      case Tok::kCodes: {
        std::vector<Term> codes;
        codes.reserve(t.text.size());
        for (unsigned char c : t.text) codes.push_back(Term::Int(c));
        return Term::List(codes);
      }
      default: return Term();
    }
  }

  // Applies the operator on top of the context's stack to its operands.
  void ReduceOne(Context& c) {
    Op op = c.ops.back();
    c.ops.pop_back();
    if (op.prefix) {
      Operand x = c.operands.back();
      c.operands.pop_back();
      if (x.priority > op.priority - 1) Fail(kErrPrecedence);
      c.operands.push_back({Term::Struct(op.name, {x.term}), op.priority});
      return;
    }
    Operand rhs = c.operands.back();
    c.operands.pop_back();
    Operand lhs = c.operands.back();
    c.operands.pop_back();
    int right_max = op.right_assoc ? op.priority : op.priority - 1;
    if (lhs.priority > op.priority - 1 || rhs.priority > right_max) Fail(kErrPrecedence);
    c.operands.push_back({Term::Struct(op.name, {lhs.term, rhs.term}), op.priority});
  }

  // The finished expression of the context's current item.
  Term FinishItem(Context& c) {
    while (!c.ops.empty()) ReduceOne(c);
    if (c.operands.size() != 1) Fail(kErrOperators);
    Operand x = c.operands.back();
    c.operands.clear();
    if (x.priority > c.max_priority()) Fail(kErrPrecedence);
    return x.term;
  }

  void PushInfix(Context& c, AtomId name, OpDef def) {
    while (!c.ops.empty() && c.ops.back().priority < def.priority) ReduceOne(c);
    if (!c.ops.empty() && c.ops.back().priority == def.priority && !def.right_assoc) Fail(kErrPrecedence);
    c.ops.push_back({name, def.priority, false, def.right_assoc});
  }

  Term Parse(Lexer& lex) {
    vars_.clear();
    ContextStack& stack = stack_;
    stack.clear();
    stack.emplace_back(Ctx::kTop);
    bool expect_operand = true;
    Token t = NextToken(lex, true);
    if (t.type == Tok::kEof) return Term::Atom(atoms::kEndOfFile);
    for (;;) {
      Context& c = stack.back();
      if (t.type == Tok::kEof) Fail(kErrClauseOpen);
      if (expect_operand) {
        if ((t.type == Tok::kAtom || t.type == Tok::kQuoted) && t.functional) {
          AtomId f = Intern(t.text);
          NextToken(lex, false);  // the "("
          stack.emplace_back(Ctx::kArgs, f);
        } else if (t.type == Tok::kPunct && (t.text == "(" || t.text == "[" || t.text == "{")) {
          Token n = NextToken(lex, false);
          if (t.text == "[" && n.type == Tok::kPunct && n.text == "]") {
            c.operands.push_back({Term::Nil(), 0});
            expect_operand = false;
          } else if (t.text == "{" && n.type == Tok::kPunct && n.text == "}") {
            c.operands.push_back({Term::Atom(atoms::kCurly), 0});
            expect_operand = false;
          } else {
            stack.emplace_back(t.text == "(" ? Ctx::kParen : t.text == "[" ? Ctx::kList : Ctx::kCurly);
            t = n;
            continue;
          }
        } else if (t.type == Tok::kAtom && PrefixOp(t.text)) {
          Token n = NextToken(lex, false);
          if (CanStartTerm(n)) {
            c.ops.push_back({Intern(t.text), *PrefixOp(t.text), true, false});
          } else {
            c.operands.push_back({Term::Atom(t.text), 0});
            expect_operand = false;
          }
          t = n;
          continue;
        } else if (t.type == Tok::kPunct || t.type == Tok::kEnd) {
          Fail(kErrOperators);  // an operand is missing
        } else {
          c.operands.push_back({Primary(t), 0});
          expect_operand = false;
        }
        t = NextToken(lex, false);
        continue;
      }
      // An operand has been read: an operator, a separator or a closing token follows.
      if (t.type == Tok::kPunct && t.text == "," && (c.kind == Ctx::kArgs || c.kind == Ctx::kList)) {
        if (c.in_tail) Fail(kErrList);
        c.items.push_back(FinishItem(c));
        expect_operand = true;
      } else if (t.type == Tok::kPunct && t.text == "|") {
        if (c.kind != Ctx::kList) Fail(c.kind == Ctx::kArgs ? kErrParen : kErrPunctuation);
        if (c.in_tail) Fail(kErrList);
        c.items.push_back(FinishItem(c));
        c.in_tail = true;
        expect_operand = true;
      } else if ((t.type == Tok::kAtom || t.type == Tok::kPunct) && InfixOp(t.text)) {
        PushInfix(c, Intern(t.text), *InfixOp(t.text));
        expect_operand = true;
      } else if (t.type == Tok::kPunct && (t.text == ")" || t.text == "]" || t.text == "}")) {
        char close = t.text[0];
        char want = c.kind == Ctx::kList ? ']' : c.kind == Ctx::kCurly ? '}' : ')';
        if (c.kind == Ctx::kTop) Fail(kErrPunctuation);
        if (close != want) Fail(c.kind == Ctx::kList ? kErrList : c.kind == Ctx::kCurly ? kErrBrace : kErrParen);
        Term value;
        if (c.kind == Ctx::kParen) {
          value = FinishItem(c);
        } else if (c.kind == Ctx::kCurly) {
          value = Term::Struct(atoms::kCurly, {FinishItem(c)});
        } else if (c.kind == Ctx::kArgs) {
          c.items.push_back(FinishItem(c));
          value = Term::Struct(c.functor, c.items);
        } else {
          Term last = FinishItem(c);
          Term tail = Term::Nil();
          if (c.in_tail) tail = last; else c.items.push_back(last);
          value = Term::List(c.items, tail);
        }
        stack.pop_back();
        stack.back().operands.push_back({value, 0});
      } else if (t.type == Tok::kEnd) {
        if (c.kind != Ctx::kTop) {
          Fail(c.kind == Ctx::kList ? kErrList : c.kind == Ctx::kCurly ? kErrBrace : kErrParen);
        }
        return FinishItem(c);
      } else {
        Fail(kErrOperators);
      }
      t = NextToken(lex, false);
    }
  }

  // Skips to the end of the clause; gives the offset after its ".".
  std::size_t SkipClause(Lexer& lex) {
    for (;;) {
      Token t;
      auto e = lex.Next(t, false);
      if (e && e->fatal) return r_.text_.size();
      if (e) continue;
      if (t.type == Tok::kEnd) return lex.pos();
      if (t.type == Tok::kEof) return lex.pos();
      if (lex.pos() >= r_.text_.size()) return lex.pos();
    }
  }

  void Report(int code) {
    std::string msg(SyntaxErrorText(code));
    msg.append(kLineEnd);
    bool first = true;
    for (auto [b, e] : tokens_) {
      if (!first) msg.push_back(' ');
      first = false;
      msg.append(r_.text_.substr(b, e - b));
    }
    msg.append(kLineEnd);
    CurrentHost().Err(msg);
  }

  TermReader& r_;
  ContextStack stack_;
  std::map<std::string, Term> vars_;
  std::vector<std::pair<std::size_t, std::size_t>> tokens_;
  bool fatal_ = false;
  bool last_was_end_ = false;
};

TermReader::TermReader(std::string_view text) : text_(text) {}
TermReader::~TermReader() = default;

Term TermReader::Next() {
  if (!parser_) parser_ = std::make_unique<ClauseParser>(*this);
  return parser_->Read();
}

std::vector<Term> ReadAllTerms(std::string_view text) {
  TermReader r(text);
  std::vector<Term> out;
  for (;;) {
    Term t = r.Next();
    if (t.IsAtom(atoms::kEndOfFile)) return out;
    out.push_back(t);
  }
}

Term ParseTerm(std::string_view text) {
  std::string s(text);
  std::size_t e = s.find_last_not_of(" \t\r\n");
  if (e == std::string::npos) return Term();
  if (s[e] != '.' || (e > 0 && IsSymbolChar(s[e - 1]))) s.append(" .");
  s.push_back('\n');
  TermReader r(s);
  int before = r.error_count();
  Term t = r.Next();
  if (r.error_count() != before || t.IsAtom(atoms::kEndOfFile)) return Term();
  return t;
}

// ---- Writing ----------------------------------------------------------------------------------

std::string FormatFloat(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-1.0e+999" : "1.0e+999";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  std::size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') == std::string::npos) mant += ".0";
  return mant + exp;
}

bool AtomNeedsNoQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (text == "[]" || text == "!") return true;
  unsigned char c0 = text[0];
  if (IsLower(c0)) {
    for (unsigned char c : text) if (!IsAlnum(c)) return false;
    return true;
  }
  for (unsigned char c : text) if (!IsSymbolChar(c)) return false;
  // A bare "/*" would start a comment and a final "." could end the clause.
  return text.find("/*") == std::string_view::npos && text.back() != '.';
}

namespace {

void AppendQuoted(std::string& out, std::string_view text, char q) {
  out.push_back(q);
  for (char c : text) {
    if (c == q || c == '`') out.push_back(c);
    out.push_back(c);
  }
  out.push_back(q);
}

void AppendHex4(std::string& out, std::uint32_t n) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, n, 16);
  std::string h(buf, res.ptr);
  for (char& c : h) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  if (h.size() < 4) out.append(4 - h.size(), '0');
  out.append(h);
}

struct OpForm {
  std::string_view text;
  int priority;
  bool prefix;
  bool right_assoc;
};

std::optional<OpForm> OperatorForm(Term t) {
  if (t.Is(atoms::kComma, 2)) return OpForm{",", 1000, false, true};
  if (t.Is(atoms::kNeck, 2)) return OpForm{":-", 1200, false, false};
  if (t.Is(atoms::kNeck, 1)) return OpForm{":-", 1200, true, false};
  return std::nullopt;
}

}  // namespace

void TermWriter::Write(Term root, std::string& out) {
  if (!root.IsValid()) return;  // no term: nothing to write
  // Work items: a term with the highest priority its place allows, a piece of text, or the rest
  // of a list after its first element.
  struct Item {
    enum { kTerm, kText, kListRest } what;
    Term term;
    int max_priority;
    std::string_view text;
    bool op_operand = false;  // an operand of an operator written in operator form
  };
  std::vector<Item> todo;
  todo.push_back({Item::kTerm, root, 1200, {}});
  auto atom_text = [&](std::string_view s) {
    if (quoted_ && !AtomNeedsNoQuotes(s)) AppendQuoted(out, s, '\''); else out.append(s);
  };
  while (!todo.empty()) {
    Item it = todo.back();
    todo.pop_back();
    if (it.what == Item::kText) {
      out.append(it.text);
      continue;
    }
    Term t = it.term.Deref();
    if (it.what == Item::kListRest) {
      if (t.IsList()) {
        out.push_back(',');
        todo.push_back({Item::kListRest, t.Tail(), 999, {}});
        todo.push_back({Item::kTerm, t.Head(), 999, {}});
      } else if (!t.IsNil()) {
        out.push_back('|');
        todo.push_back({Item::kTerm, t, 999, {}});
      }
      continue;
    }
    switch (t.kind()) {
      case Kind::kVar: {
        auto [pos, added] = var_numbers_.try_emplace(t.bits(), 0);
        if (added) pos->second = static_cast<std::uint32_t>(var_numbers_.size());
        out.push_back('_');
        AppendHex4(out, pos->second);
        break;
      }
      case Kind::kInt: out.append(std::to_string(t.AsInt())); break;
      case Kind::kFloat: out.append(FormatFloat(t.AsFloat())); break;
      case Kind::kAtom:
        // An operator atom as an operand stands in parentheses, or it would read as an operator.
        if (it.op_operand && (PrefixOp(t.Text()) || InfixOp(t.Text())) && AtomNeedsNoQuotes(t.Text())) {
          out.push_back('(');
          out.append(t.Text());
          out.push_back(')');
        } else {
          atom_text(t.Text());
        }
        break;
      case Kind::kString:
        if (quoted_) AppendQuoted(out, t.Text(), '$'); else out.append(t.Text());
        break;
      case Kind::kList:
        out.push_back('[');
        todo.push_back({Item::kText, Term(), 0, "]"});
        todo.push_back({Item::kListRest, t.Tail(), 999, {}});
        todo.push_back({Item::kTerm, t.Head(), 999, {}});
        break;
      case Kind::kStruct: {
        if (auto op = OperatorForm(t)) {
          bool paren = op->priority > it.max_priority;
          if (paren) {
            out.push_back('(');
            todo.push_back({Item::kText, Term(), 0, ")"});
          }
          if (op->prefix) {
            out.append(op->text);
            out.push_back(' ');
            todo.push_back({Item::kTerm, t.Arg(1), op->priority - 1, {}, true});
          } else {
            todo.push_back({Item::kTerm, t.Arg(2), op->right_assoc ? op->priority : op->priority - 1, {}, true});
            todo.push_back({Item::kText, Term(), 0, op->text == "," ? " , " : " :- "});
            todo.push_back({Item::kTerm, t.Arg(1), op->priority - 1, {}, true});
          }
          break;
        }
        if (quoted_ && t.Text() == "[]") AppendQuoted(out, "[]", '\'');  // "[](" would read as [] and "("
        else atom_text(t.Text());
        out.push_back('(');
        todo.push_back({Item::kText, Term(), 0, ")"});
        for (std::uint32_t i = t.Arity(); i >= 1; --i) {
          todo.push_back({Item::kTerm, t.Arg(i), 999, {}});
          if (i > 1) todo.push_back({Item::kText, Term(), 0, ","});
        }
        break;
      }
    }
  }
}

std::string WritePlain(Term t) { return TermWriter(false).ToString(t); }
std::string WriteQuoted(Term t) { return TermWriter(true).ToString(t); }

std::string WriteClause(Term t) {
  std::string s = WriteQuoted(t);
  s.push_back('.');
  s.append(kLineEnd);
  return s;
}

}  // namespace ul
