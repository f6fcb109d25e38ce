// The text form of terms: the clause reader and the plain and quoted writers.
//
// Reader: clauses are terms ended by "." and a layout character (or the end of the text).
// Tokens: names, symbol atoms, solo atoms ("!" ";"), quoted atoms '...', variables, integers and
// floats, code lists "...", strings $...$, character codes `c, punctuation, "%" and "/* */"
// comments. Escapes (in quoted atoms and strings): `t tab, `n CR LF, `ddd a code (one blank
// after the digits is eaten), ` and any other character that character. Operators: "," (1000,
// right-associative), ":-" (1200, infix and prefix); a "-" directly before a number makes it
// negative. A clause with a syntax error is reported on the error output, skipped up to its
// ".", and reading goes on with the next clause. Any length of atom, text or list is accepted.
//
// Writers: both write integers, structures name(a,b), lists [a,b|T], variables "_" and four
// upper-case hex digits (numbered per writer in order of first appearance), and the pair and
// rule operators in operator form with a blank on each side ("(K , V)" inside an argument or a
// list element). The plain writer puts atoms and strings out as their bare text; the quoted
// writer quotes atoms where needed ('it''s', back-quotes doubled) and strings as $...$, so that
// everything it writes reads back identical.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "unitlib/term.h"

namespace ul {

class ClauseParser;

class TermReader {
 public:
  // text must outlive the reader. The syntax errors go to the host's error output.
  explicit TermReader(std::string_view text);
  ~TermReader();
  TermReader(const TermReader&) = delete;
  TermReader& operator=(const TermReader&) = delete;

  // The next clause, or the atom end_of_file at the end of the text (also at a Ctrl-Z where a
  // clause would begin). Clauses with syntax errors are reported and skipped.
  Term Next();

  // Number of clauses skipped because of syntax errors so far.
  int error_count() const { return errors_; }
  // Byte offset of the next unread character.
  std::size_t offset() const { return pos_; }

 private:
  friend class ClauseParser;
  std::unique_ptr<ClauseParser> parser_;
  std::string_view text_;
  std::size_t pos_ = 0;
  int errors_ = 0;
};

// Reads every clause of a text (convenience over TermReader).
std::vector<Term> ReadAllTerms(std::string_view text);
// Reads exactly one clause from text (a final "." may be left out); an invalid Term when the
// text holds no term or has a syntax error (which is reported).
Term ParseTerm(std::string_view text);

// Writes terms as text. One writer numbers variables in order of first appearance, so use one
// writer per written clause (or per message line).
class TermWriter {
 public:
  explicit TermWriter(bool quoted) : quoted_(quoted) {}
  void Write(Term t, std::string& out);
  std::string ToString(Term t) {
    std::string s;
    Write(t, s);
    return s;
  }

 private:
  // The number of a variable: 1 for the first one met, 2 for the next, ...
  std::uint32_t VarNumber(std::uint64_t var);

  bool quoted_;
  // The first variables of a clause are few and kept in place; more go into a map.
  static constexpr std::size_t kFewVars = 16;
  std::pair<std::uint64_t, std::uint32_t> few_vars_[kFewVars];
  std::size_t few_count_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> more_vars_;
};

// One term in plain or quoted form, with its own variable numbering.
std::string WritePlain(Term t);
std::string WriteQuoted(Term t);
// A clause in quoted form: the term, "." and CR LF, as the programs write their files.
std::string WriteClause(Term t);
// The same, appended to out.
void AppendClause(Term t, std::string& out);

// Float text that reads back as the same float: digits, ".", digits and maybe an exponent.
std::string FormatFloat(double v);
// Whether the quoted writer puts this atom text out without quotes.
bool AtomNeedsNoQuotes(std::string_view text);

}  // namespace ul
