// The clause reader and the plain and quoted writers.
#include "unitlib/term_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "unitlib/host.h"
#include "unitlib/program.h"

namespace ul {

namespace {

// Character classes, one table lookup each.
enum : std::uint8_t {
  kLayout = 1,
  kLower = 2,
  kUpper = 4,
  kDigit = 8,
  kUnderscore = 16,
  kSymbol = 32,
  kCommentStart = 64,  // "%" and "/"
};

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
    of[static_cast<unsigned char>('%')] |= kCommentStart;
    of[static_cast<unsigned char>('/')] |= kCommentStart;
  }
};
constexpr CharClasses kClasses;

bool Has(unsigned char c, std::uint8_t cls) { return (kClasses.of[c] & cls) != 0; }
bool IsLayout(unsigned char c) { return Has(c, kLayout); }
bool IsLower(unsigned char c) { return Has(c, kLower); }
bool IsDigit(unsigned char c) { return Has(c, kDigit); }
bool IsAlnum(unsigned char c) { return Has(c, kLower | kUpper | kDigit | kUnderscore); }
bool IsSymbolChar(unsigned char c) { return Has(c, kSymbol); }

constexpr char kCtrlZ = 26;

enum class Tok : std::uint8_t {
  kAtom,  // name, symbol atom or solo atom (may be an operator)
  kQuoted,  // quoted atom (never an operator)
  kVar,
  kInt,
  kFloat,
  kCodes,  // "..."
  kString,  // $...$
  kPunct,  // ( ) [ ] { } , |
  kEnd,  // the "." that ends a clause
  kEof,  // end of the text where a clause would begin
};

// A token of the clause being read. Its text is a view into the source, or into the lexer's
// buffer when escapes or doubled quotes had to be decoded: it stays valid until the next token
// is read.
struct Token {
  Tok type = Tok::kEof;
  char punct = 0;  // kPunct: the character
  bool functional = false;  // an atom directly followed by "("
  std::string_view text;  // atom, variable, string or code-list text
  std::int64_t ival = 0;
  double fval = 0;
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

// Tokens straight from the text buffer. The scanning loops work on local pointers.
class Lexer {
 public:
  Lexer(std::string_view text, std::size_t pos, std::string& decoded)
      : begin_(text.data()), end_(text.data() + text.size()), p_(begin_ + pos), decoded_(decoded) {}
  std::size_t pos() const { return static_cast<std::size_t>(p_ - begin_); }

  // Skips layout and comments. At the start of a clause a Ctrl-Z is the end of the text.
  void SkipLayout(bool clause_start) {
    if (p_ < end_ && !Has(*p_, kLayout | kCommentStart)) return;  // a token follows at once
    SkipLayoutAndComments(clause_start);
  }

  [[gnu::noinline]] void SkipLayoutAndComments(bool clause_start) {
    const char* p = p_;
    const char* const e = end_;
    while (p < e) {
      unsigned char c = *p;
      if (IsLayout(c)) {
        if (clause_start && c == kCtrlZ) break;
        ++p;
      } else if (c == '%') {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(e - p));
        p = nl ? static_cast<const char*>(nl) : e;
      } else if (c == '/' && p + 1 < e && p[1] == '*') {
        std::string_view rest(p + 2, static_cast<std::size_t>(e - p - 2));
        std::size_t close = rest.find("*/");
        p = close == std::string_view::npos ? e : p + 2 + close + 2;
      } else {
        break;
      }
    }
    p_ = p;
  }

  // Reads the next token; false on an error, which error() then tells.
  [[gnu::always_inline]] bool Next(Token& t, bool clause_start) {
    SkipLayout(clause_start);
    const char* p = p_;
    const char* const e = end_;
    t.functional = false;
    if (p >= e || (clause_start && *p == kCtrlZ)) {
      t.type = Tok::kEof;
      return true;
    }
    unsigned char c = *p;
    bool ok = true;
    std::uint8_t cls = kClasses.of[c];
    if (cls & (kLower | kUpper | kUnderscore)) {
      const char* b = p++;
      while (p < e && IsAlnum(*p)) ++p;
      t.type = (cls & kLower) ? Tok::kAtom : Tok::kVar;
      t.text = std::string_view(b, static_cast<std::size_t>(p - b));
      p_ = p;
    } else if (cls & kDigit) {
      ok = Number(t, false);
    } else {
      switch (c) {
        case '\'':
          t.type = Tok::kQuoted;
          ok = Quoted('\'', true, t.text);
          break;
        case '"':
          t.type = Tok::kCodes;
          ok = Quoted('"', false, t.text);
          break;
        case '$':
          t.type = Tok::kString;
          ok = Quoted('$', true, t.text);
          break;
        case '`':
          if (p + 1 >= e) return Error(kErrClauseOpen, true);
          t.type = Tok::kInt;
          t.ival = static_cast<unsigned char>(p[1]);
          p_ = p + 2;
          break;
        case '!':
        case ';':
          t.type = Tok::kAtom;
          t.text = std::string_view(p, 1);
          p_ = p + 1;
          break;
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case ',':
        case '|':
          t.type = Tok::kPunct;
          t.punct = static_cast<char>(c);
          p_ = p + 1;
          break;
        default:
          if (c == '.' && (p + 1 >= e || IsLayout(p[1]))) {
            t.type = Tok::kEnd;
            p_ = p + 1;
          } else if (cls & kSymbol) {
            if (c == '-' && p + 1 < e && IsDigit(p[1])) {
              p_ = p + 1;
              ok = Number(t, true);
            } else {
              const char* b = p;
              while (p < e && IsSymbolChar(*p)) {
                // A "." followed by layout ends the clause instead.
                if (*p == '.' && p > b && (p + 1 >= e || IsLayout(p[1]))) break;
                ++p;
              }
              t.type = Tok::kAtom;
              t.text = std::string_view(b, static_cast<std::size_t>(p - b));
              p_ = p;
            }
          } else {
            p_ = p + 1;
            return Error(kErrPunctuation, false);
          }
      }
    }
    if (ok && (t.type == Tok::kAtom || t.type == Tok::kQuoted) && p_ < e && *p_ == '(')
      t.functional = true;
    return ok;
  }

  LexError error() const { return error_; }

 private:
  bool Error(int code, bool fatal) {
    error_ = {code, fatal};
    return false;
  }

  bool Number(Token& t, bool negative) {
    const char* p = p_;
    const char* const e = end_;
    const char* b = p;
    while (p < e && IsDigit(*p)) ++p;
    bool is_float = false;
    if (p + 1 < e && *p == '.' && IsDigit(p[1])) {
      is_float = true;
      ++p;
      while (p < e && IsDigit(*p)) ++p;
      if (p < e && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < e && (*q == '+' || *q == '-')) ++q;
        if (q < e && IsDigit(*q)) {
          p = q;
          while (p < e && IsDigit(*p)) ++p;
        }
      }
    }
    if (p < e && IsAlnum(*p)) {
      while (p < e && IsAlnum(*p)) ++p;
      p_ = p;
      return Error(kErrNumber, false);
    }
    p_ = p;
    std::string_view digits(b, static_cast<std::size_t>(p - b));
    if (is_float) {
      t.type = Tok::kFloat;
      t.fval = std::strtod(std::string(digits).c_str(), nullptr);
      if (negative) t.fval = -t.fval;
      return true;
    }
    std::int64_t v = 0;
    for (char d : digits) {
      v = v * 10 + (d - '0');
      if (v > 2147483648LL) return Error(kErrNumber, false);
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return Error(kErrNumber, false);
    t.type = Tok::kInt;
    t.ival = v;
    return true;
  }

  // Text between quote characters; a doubled quote stands for one; with escapes, a back-quote
  // starts an escape. A text without either is a view of the source; others are decoded.
  bool Quoted(char q, bool escapes, std::string_view& text) {
    const char* const e = end_;
    const char* start = p_ + 1;
    const char* p = start;
    while (p < e && *p != q && !(escapes && *p == '`')) ++p;
    if (p < e && *p == q && (p + 1 >= e || p[1] != q)) {
      text = std::string_view(start, static_cast<std::size_t>(p - start));
      p_ = p + 1;
      return true;
    }
    std::string& out = decoded_;
    out.assign(start, static_cast<std::size_t>(p - start));
    for (;;) {
      if (p >= e) {
        p_ = p;
        return Error(kErrQuoteOpen, true);
      }
      char c = *p;
      if (c == q) {
        if (p + 1 < e && p[1] == q) {
          out.push_back(q);
          p += 2;
          continue;
        }
        p_ = p + 1;
        text = out;
        return true;
      }
      if (escapes && c == '`') {
        if (p + 1 >= e) {
          p_ = p;
          return Error(kErrQuoteOpen, true);
        }
        char x = p[1];
        p += 2;
        if (x == 't') {
          out.push_back('\t');
        } else if (x == 'n') {
          out.append("\r\n");
        } else if (IsDigit(x)) {
          int v = x - '0';
          while (p < e && IsDigit(*p) && v < 1000) v = v * 10 + (*p++ - '0');
          if (p < e && *p == ' ') ++p;
          out.push_back(static_cast<char>(v & 0xFF));
        } else {
          out.push_back(x);
        }
        continue;
      }
      out.push_back(c);
      ++p;
    }
  }

  const char* begin_;
  const char* end_;
  const char* p_;
  std::string& decoded_;
  LexError error_{0, false};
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

bool IsPunct(const Token& t, char c) { return t.type == Tok::kPunct && t.punct == c; }
bool IsNeck(const Token& t) { return t.type == Tok::kAtom && t.text == ":-"; }
bool IsOpening(const Token& t) { return IsPunct(t, '(') || IsPunct(t, '[') || IsPunct(t, '{'); }

bool CanStartTerm(const Token& t) {
  switch (t.type) {
    case Tok::kEnd:
    case Tok::kEof: return false;
    case Tok::kPunct: return IsOpening(t);
    default: return true;  // an atom other than "," (which is punctuation) can
  }
}

struct ParseFailure {
  int code;
};

// The atoms of the texts met lately, so that a name the reader sees again and again (functors,
// identifiers) is found without hashing it into the symbol table. Texts of 1 to 16 bytes are
// held as two words that cover all their bytes.
class AtomCache {
 public:
  AtomId Intern(std::string_view text) {
    std::size_t n = text.size();
    if (n == 0 || n > 16) return ul::Intern(text);
    const char* p = text.data();
    std::uint64_t head, tail = 0;
    if (n >= 8) {
      head = Load<std::uint64_t>(p);
      tail = Load<std::uint64_t>(p + n - 8);
    } else if (n >= 4) {
      head = Load<std::uint32_t>(p) | (std::uint64_t{Load<std::uint32_t>(p + n - 4)} << 32);
    } else {
      auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
      head = byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
    }
    Slot& s = slots_[((head ^ (tail * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull + n) >>
                     (64 - kBits)];
    if (s.size == n && s.head == head && s.tail == tail) return s.id;
    s = {head, tail, static_cast<std::uint32_t>(n), ul::Intern(text)};
    return s.id;
  }

 private:
  template <typename W>
  static W Load(const char* p) {
    W w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static constexpr int kBits = 9;
  struct Slot {
    std::uint64_t head = 0, tail = 0;
    std::uint32_t size = 0;  // 0: empty
    AtomId id = 0;
  };
  Slot slots_[1 << kBits];
};

// A stack of plain values that keeps its room between clauses; every operation but growing is
// inline.
template <typename T>
class WorkStack {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return data_.get(); }
  T& back() { return data_[size_ - 1]; }
  void push_back(const T& v) {
    if (size_ == room_) Grow();
    data_[size_++] = v;
  }
  void pop_back() { --size_; }
  void truncate(std::size_t n) { size_ = n; }
  void clear() { size_ = 0; }

 private:
  void Grow() {
    room_ = room_ == 0 ? 64 : room_ * 2;
    std::unique_ptr<T[]> more(new T[room_]);
    if (size_ > 0) std::memcpy(static_cast<void*>(more.get()), data_.get(), size_ * sizeof(T));
    data_ = std::move(more);
  }
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

}  // namespace

// Builds the terms of one clause with explicit stacks: one context per open bracket, each with
// the items finished so far and an operator-precedence expression in progress. The items,
// operands and operators of all contexts share three stacks that keep their capacity between
// clauses; a context owns the part above its base marks.
class ClauseParser {
 public:
  explicit ClauseParser(TermReader& r) : r_(r) {}

  Term Read() {
    for (;;) {
      tokens_read_ = 0;
      Lexer lex(r_.text_, r_.pos_, decoded_);
      std::size_t start = r_.pos_;
      try {
        Term t = Parse(lex);
        r_.pos_ = lex.pos();
        return t;
      } catch (const ParseFailure& f) {
        ++r_.errors_;
        Report(f.code, start);
        if (fatal_) r_.pos_ = r_.text_.size();
        else r_.pos_ = last_was_end_ ? lex.pos() : SkipClause(lex);
        if (r_.pos_ <= start) r_.pos_ = r_.text_.size();
        fatal_ = false;
        last_was_end_ = false;
      }
    }
  }

 private:
  enum class Ctx : std::uint8_t { kTop, kParen, kArgs, kList, kCurly };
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
    bool in_tail;  // list: after "|"
    AtomId functor;
    std::size_t items_base, operands_base, ops_base;
    int max_priority() const { return (kind == Ctx::kArgs || kind == Ctx::kList) ? 999 : 1200; }
  };

  [[noreturn]] void Fail(int code) { throw ParseFailure{code}; }

  void Open(Ctx kind, AtomId functor = 0) {
    stack_.push_back({kind, false, functor, items_.size(), operands_.size(), ops_.size()});
  }

  [[gnu::always_inline]] void NextToken(Lexer& lex, Token& t, bool clause_start) {
    if (!lex.Next(t, clause_start)) {
      fatal_ = lex.error().fatal;
      Fail(lex.error().code);
    }
    if (t.type != Tok::kEof) ++tokens_read_;
    last_was_end_ = t.type == Tok::kEnd;
  }

  Term VarNamed(std::string_view name) {
    if (name == "_") return Term::NewVar();
    auto [it, added] = vars_.try_emplace(name, Term());
    if (added) it->second = Term::NewVar();
    return it->second;
  }

  Term Primary(const Token& t) {
    switch (t.type) {
      case Tok::kAtom:
      case Tok::kQuoted: return Term::Atom(atoms_.Intern(t.text));
      case Tok::kVar: return VarNamed(t.text);
      case Tok::kInt: return Term::Int(static_cast<std::int32_t>(t.ival));
      case Tok::kFloat: return Term::Float(t.fval);
      case Tok::kString: return Term::String(t.text);
      case Tok::kCodes: {
        std::size_t base = items_.size();
        for (unsigned char c : t.text) items_.push_back(Term::Int(c));
        Term list = Term::List(std::span<const Term>(items_.data() + base, items_.size() - base));
        items_.truncate(base);
        return list;
      }
      default: return Term();
    }
  }

  Operand PopOperand() {
    Operand x = operands_.back();
    operands_.pop_back();
    return x;
  }

  // Applies the operator on top of the operator stack to its operands.
  void ReduceOne() {
    Op op = ops_.back();
    ops_.pop_back();
    if (op.prefix) {
      Operand x = PopOperand();
      if (x.priority > op.priority - 1) Fail(kErrPrecedence);
      operands_.push_back({Term::Struct(op.name, {x.term}), op.priority});
      return;
    }
    Operand rhs = PopOperand();
    Operand lhs = PopOperand();
    int right_max = op.right_assoc ? op.priority : op.priority - 1;
    if (lhs.priority > op.priority - 1 || rhs.priority > right_max) Fail(kErrPrecedence);
    operands_.push_back({Term::Struct(op.name, {lhs.term, rhs.term}), op.priority});
  }

  // The finished expression of the context's current item. Mostly it is one operand without
  // operators, taken at once.
  Term FinishItem(const Context& c) {
    if (ops_.size() == c.ops_base && operands_.size() == c.operands_base + 1 &&
        operands_.back().priority <= c.max_priority()) {
      Term t = operands_.back().term;
      operands_.pop_back();
      return t;
    }
    return ReduceItem(c);
  }

  [[gnu::noinline]] Term ReduceItem(const Context& c) {
    while (ops_.size() > c.ops_base) ReduceOne();
    if (operands_.size() != c.operands_base + 1) Fail(kErrOperators);
    Operand x = PopOperand();
    if (x.priority > c.max_priority()) Fail(kErrPrecedence);
    return x.term;
  }

  void PushInfix(const Context& c, AtomId name, OpDef def) {
    while (ops_.size() > c.ops_base && ops_.back().priority < def.priority) ReduceOne();
    if (ops_.size() > c.ops_base && ops_.back().priority == def.priority && !def.right_assoc)
      Fail(kErrPrecedence);
    ops_.push_back({name, def.priority, false, def.right_assoc});
  }

  // The term of a closed context.
  Term Close(const Context& c) {
    switch (c.kind) {
      case Ctx::kParen: return FinishItem(c);
      case Ctx::kCurly: return Term::Struct(atoms::kCurly, {FinishItem(c)});
      case Ctx::kArgs: {
        items_.push_back(FinishItem(c));
        Term s = Term::Struct(c.functor, std::span<const Term>(items_.data() + c.items_base,
                                                               items_.size() - c.items_base));
        items_.truncate(c.items_base);
        return s;
      }
      default: {
        Term last = FinishItem(c);
        Term tail = Term::Nil();
        if (c.in_tail) tail = last;
        else items_.push_back(last);
        Term l = Term::List(
            std::span<const Term>(items_.data() + c.items_base, items_.size() - c.items_base),
            tail);
        items_.truncate(c.items_base);
        return l;
      }
    }
  }

  static int MismatchError(Ctx kind) {
    return kind == Ctx::kList ? kErrList : kind == Ctx::kCurly ? kErrBrace : kErrParen;
  }

  Term Parse(Lexer& lex) {
    if (!vars_.empty()) vars_.clear();
    stack_.clear();
    items_.clear();
    operands_.clear();
    ops_.clear();
    Open(Ctx::kTop);
    bool expect_operand = true;
    Token t, n;
    NextToken(lex, t, true);
    if (t.type == Tok::kEof) return Term::Atom(atoms::kEndOfFile);
    for (;;) {
      Context& c = stack_.back();
      if (t.type == Tok::kEof) Fail(kErrClauseOpen);
      if (expect_operand) {
        if ((t.type == Tok::kAtom || t.type == Tok::kQuoted) && t.functional) {
          AtomId f = atoms_.Intern(t.text);
          NextToken(lex, n, false);  // the "("
          Open(Ctx::kArgs, f);
        } else if (IsOpening(t)) {
          NextToken(lex, n, false);
          if (t.punct == '[' && IsPunct(n, ']')) {
            operands_.push_back({Term::Nil(), 0});
            expect_operand = false;
          } else if (t.punct == '{' && IsPunct(n, '}')) {
            operands_.push_back({Term::Atom(atoms::kCurly), 0});
            expect_operand = false;
          } else {
            Open(t.punct == '(' ? Ctx::kParen : t.punct == '[' ? Ctx::kList : Ctx::kCurly);
            t = n;
            continue;
          }
        } else if (IsNeck(t)) {
          NextToken(lex, n, false);
          if (CanStartTerm(n)) {
            ops_.push_back({atoms::kNeck, *PrefixOp(t.text), true, false});
          } else {
            operands_.push_back({Term::Atom(atoms::kNeck), 0});
            expect_operand = false;
          }
          t = n;
          continue;
        } else if (t.type == Tok::kPunct || t.type == Tok::kEnd) {
          Fail(kErrOperators);  // an operand is missing
        } else {
          operands_.push_back({Primary(t), 0});
          expect_operand = false;
        }
        NextToken(lex, t, false);
        continue;
      }
      // An operand has been read: an operator, a separator or a closing token follows.
      if (t.type == Tok::kPunct) {
        switch (t.punct) {
          case ',':
            if (c.kind == Ctx::kArgs || c.kind == Ctx::kList) {
              if (c.in_tail) Fail(kErrList);
              items_.push_back(FinishItem(c));
            } else {
              PushInfix(c, atoms::kComma, *InfixOp(","));
            }
            break;
          case '|':
            if (c.kind != Ctx::kList) Fail(c.kind == Ctx::kArgs ? kErrParen : kErrPunctuation);
            if (c.in_tail) Fail(kErrList);
            items_.push_back(FinishItem(c));
            c.in_tail = true;
            break;
          case ')':
          case ']':
          case '}': {
            char want = c.kind == Ctx::kList ? ']' : c.kind == Ctx::kCurly ? '}' : ')';
            if (c.kind == Ctx::kTop) Fail(kErrPunctuation);
            if (t.punct != want) Fail(MismatchError(c.kind));
            Term value = Close(c);
            stack_.pop_back();
            operands_.push_back({value, 0});
            break;
          }
          default: Fail(kErrOperators);  // an opening bracket after an operand
        }
        expect_operand = t.punct == ',' || t.punct == '|';
      } else if (IsNeck(t)) {
        PushInfix(c, atoms::kNeck, *InfixOp(":-"));
        expect_operand = true;
      } else if (t.type == Tok::kEnd) {
        if (c.kind != Ctx::kTop) Fail(MismatchError(c.kind));
        return FinishItem(c);
      } else {
        Fail(kErrOperators);
      }
      NextToken(lex, t, false);
    }
  }

  // Skips to the end of the clause; gives the offset after its ".".
  std::size_t SkipClause(Lexer& lex) {
    for (;;) {
      Token t;
      if (!lex.Next(t, false)) {
        if (lex.error().fatal) return r_.text_.size();
        continue;
      }
      if (t.type == Tok::kEnd) return lex.pos();
      if (t.type == Tok::kEof) return lex.pos();
      if (lex.pos() >= r_.text_.size()) return lex.pos();
    }
  }

  // The message and the tokens of the clause up to the error, read again from its start.
  void Report(int code, std::size_t start) {
    std::string msg(SyntaxErrorText(code));
    msg.append(kLineEnd);
    std::string scratch;
    Lexer again(r_.text_, start, scratch);
    Token t;
    for (int i = 0; i < tokens_read_; ++i) {
      again.SkipLayout(i == 0);
      std::size_t begin = again.pos();
      again.Next(t, i == 0);
      if (i > 0) msg.push_back(' ');
      msg.append(r_.text_.substr(begin, again.pos() - begin));
    }
    msg.append(kLineEnd);
    CurrentHost().Err(msg);
  }

  TermReader& r_;
  WorkStack<Context> stack_;
  WorkStack<Term> items_;
  WorkStack<Operand> operands_;
  WorkStack<Op> ops_;
  std::string decoded_;  // the text of the last token that needed decoding
  AtomCache atoms_;
  std::unordered_map<std::string_view, Term> vars_;  // names are views of the source
  int tokens_read_ = 0;  // tokens of the clause read so far (for the error report)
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
    for (unsigned char c : text)
      if (!IsAlnum(c)) return false;
    return true;
  }
  for (unsigned char c : text)
    if (!IsSymbolChar(c)) return false;
  // A bare "/*" would start a comment and a final "." could end the clause.
  return text.find("/*") == std::string_view::npos && text.back() != '.';
}

namespace {

// The text between quotes, each quote and back-quote doubled; runs without them go in whole.
void AppendQuoted(std::string& out, std::string_view text, char q) {
  out.push_back(q);
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == q || text[i] == '`') {
      out.append(text.substr(from, i + 1 - from));
      from = i;  // the character goes in a second time with the next run
    }
  }
  out.append(text.substr(from));
  out.push_back(q);
}

// AtomNeedsNoQuotes, worked out once per atom.
bool BareAtom(AtomId id) {
  static std::vector<std::int8_t> known;  // -1: not yet worked out
  static std::uint64_t releases = 0;
  if (releases != SymbolReleases()) {
    known.clear();
    releases = SymbolReleases();
  }
  if (id >= known.size()) known.resize(std::max<std::size_t>(id + 1, known.size() * 2), -1);
  if (known[id] < 0) known[id] = AtomNeedsNoQuotes(SymbolText(id)) ? 1 : 0;
  return known[id] == 1;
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
  static std::vector<Item> todo;  // reused: writing allocates no work stack per term
  todo.clear();
  todo.push_back({Item::kTerm, root, 1200, {}});
  auto atom_text = [&](AtomId a) {
    if (quoted_ && !BareAtom(a)) AppendQuoted(out, SymbolText(a), '\'');
    else out.append(SymbolText(a));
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
        out.push_back('_');
        AppendHex4(out, VarNumber(t.bits()));
        break;
      }
      case Kind::kInt: {
        char buf[16];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, t.AsInt()).ptr);
        break;
      }
      case Kind::kFloat: out.append(FormatFloat(t.AsFloat())); break;
      case Kind::kAtom:
        // An operator atom as an operand stands in parentheses, or it would read as an operator.
        if (it.op_operand && (PrefixOp(t.Text()) || InfixOp(t.Text())) &&
            AtomNeedsNoQuotes(t.Text())) {
          out.push_back('(');
          out.append(t.Text());
          out.push_back(')');
        } else {
          atom_text(t.Symbol());
        }
        break;
      case Kind::kString:
        if (quoted_) AppendQuoted(out, t.Text(), '$');
        else out.append(t.Text());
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
            todo.push_back({Item::kTerm,
                            t.Arg(2),
                            op->right_assoc ? op->priority : op->priority - 1,
                            {},
                            true});
            todo.push_back({Item::kText, Term(), 0, op->text == "," ? " , " : " :- "});
            todo.push_back({Item::kTerm, t.Arg(1), op->priority - 1, {}, true});
          }
          break;
        }
        if (quoted_ && t.Text() == "[]")
          AppendQuoted(out, "[]", '\'');  // "[](" would read as [] and "("
        else atom_text(t.Functor());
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

std::uint32_t TermWriter::VarNumber(std::uint64_t var) {
  for (std::size_t i = 0; i < few_count_; ++i) {
    if (few_vars_[i].first == var) return few_vars_[i].second;
  }
  if (few_count_ < kFewVars) {  // the map is used only once these are taken
    few_vars_[few_count_] = {var, static_cast<std::uint32_t>(few_count_ + 1)};
    return static_cast<std::uint32_t>(++few_count_);
  }
  auto [pos, added] = more_vars_.try_emplace(var, 0);
  if (added) pos->second = static_cast<std::uint32_t>(kFewVars + more_vars_.size());
  return pos->second;
}

std::string WritePlain(Term t) { return TermWriter(false).ToString(t); }
std::string WriteQuoted(Term t) { return TermWriter(true).ToString(t); }

std::string WriteClause(Term t) {
  std::string s;
  AppendClause(t, s);
  return s;
}

void AppendClause(Term t, std::string& out) {
  TermWriter(true).Write(t, out);
  out.push_back('.');
  out.append(kLineEnd);
}

}  // namespace ul
