// Source positions: MakeSrcpos itself, and every srcpos(Offset, Length, Lines) that the corpus
// yields, checked against the source bytes at both ends of its range, for LF and CR LF
// sources alike.

#include "parser/srcpos.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "parser/functors.h"
#include "parser/grammar_test_support.h"
#include "parser/term_store.h"

namespace td::grammar_test {
namespace {

TEST(MakeSrcpos, OffsetLengthAndLinesOfARange) {
  InitTermStore();
  Term t = MakeSrcpos(SourcePosition{120, 7}, SourcePosition{164, 9});
  ASSERT_EQ(GetFunctor(t), static_cast<int>(Functor::srcpos));
  EXPECT_TRUE(TermEqual(ArgumentOf(t, 1), MakeInteger(120)));
  EXPECT_TRUE(TermEqual(ArgumentOf(t, 2), MakeInteger(45)));
  EXPECT_TRUE(TermEqual(ArgumentOf(t, 3), MakeInteger(3)));
  FreeTerm(t);
  // Start and end on the same byte still give length 1 and 1 line, not 0.
  Term one = MakeSrcpos(SourcePosition{0, 1}, SourcePosition{0, 1});
  EXPECT_TRUE(TermEqual(ArgumentOf(one, 2), MakeInteger(1)));
  EXPECT_TRUE(TermEqual(ArgumentOf(one, 3), MakeInteger(1)));
  FreeTerm(one);
}

// A term read back from a parse file: a name with arguments, a list, a quoted text or an
// integer.
struct Node {
  enum Kind { kCompound, kList, kQuoted, kInteger } kind = kCompound;
  std::string text;  // functor name, quoted text or digits
  std::vector<std::unique_ptr<Node>> items;
};

// Recursive descent over one clause. Read takes the term that begins at i_ and leaves i_ just
// behind it; ReadItems stops on the closing character, and its caller steps over that. Blanks are
// not skipped, and text behind the term is not looked at. Input that ends too soon inside a list
// or quoted text makes at() throw, which CheckFile reports as a failure.
class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  std::unique_ptr<Node> Read() {
    auto n = std::make_unique<Node>();
    char c = s_.at(i_);
    if (c == '[') {
      n->kind = Node::kList;
      ++i_;
      // ReadItems reads at least one item, so the empty list must not reach it.
      if (s_.at(i_) != ']') ReadItems(*n, ']');
      ++i_;
    } else if (c == '\'') {
      n->kind = Node::kQuoted;
      ++i_;
      for (;;) {
        // A quote closes the text unless another follows; a pair stands for one quote, so 'a''b'
        // reads as a'b.
        if (s_.at(i_) == '\'' && (i_ + 1 >= s_.size() || s_[i_ + 1] != '\'')) break;
        if (s_[i_] == '\'') ++i_;
        n->text += s_[i_++];
      }
      ++i_;
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      n->kind = Node::kInteger;
      while (i_ < s_.size() && (s_[i_] == '-' || std::isdigit(static_cast<unsigned char>(s_[i_]))))
        n->text += s_[i_++];
    } else {
      while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
        n->text += s_[i_++];
      // Nothing was consumed, so returning here would give an empty node with i_ unmoved.
      if (n->text.empty())
        throw std::runtime_error("unexpected character at " + std::to_string(i_));
      if (i_ < s_.size() && s_[i_] == '(') {
        ++i_;
        ReadItems(*n, ')');
        ++i_;
      }
    }
    return n;
  }

 private:
  void ReadItems(Node& n, char close) {
    for (;;) {
      n.items.push_back(Read());
      if (s_.at(i_) == close) return;
      if (s_[i_] != ',') throw std::runtime_error("expected , at " + std::to_string(i_));
      ++i_;
    }
  }

  // A reference, so the clause must outlive the reader.
  const std::string& s_;
  std::size_t i_ = 0;
};

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 may be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The token texts that begin and end the range of each node kind that carries a position.
struct Ends {
  std::string from;  // compared ignoring case
  std::string to;
};
// Also the full list of kinds that may carry a position: another kind fails in CheckPositions, and
// the corpus test wants each one met. An object_d begins at its colon, not at its name.
const std::map<std::string, Ends>& RangeEnds() {
  static const std::map<std::string, Ends> ends = {
      {"object_d", {":", ";"}},
      {"type_d", {"type", ";"}},
      {"subtype_d", {"subtype", ";"}},
      {"aggregate", {"(", ")"}},
      {"formal_part", {"(", ")"}},
      {"delay_stmt", {"delay", ";"}},
      {"select_alternative", {"when", "=>"}},
  };
  return ends;
}

// Checks every positioned node of the tree against the source; records the kinds met.
void CheckPositions(const Node& n, const std::string& source, const std::string& where,
                    std::set<std::string>& seen) {
  // A position is recognised as the last argument. A failed ASSERT leaves only this call, so this
  // node's children go unchecked while its siblings are still visited.
  if (n.kind == Node::kCompound && !n.items.empty()) {
    const Node& last = *n.items.back();
    if (last.kind == Node::kCompound && last.text == "srcpos") {
      auto it = RangeEnds().find(n.text);
      ASSERT_NE(it, RangeEnds().end()) << where << ": srcpos in " << n.text;
      ASSERT_EQ(last.items.size(), 3u) << where;
      seen.insert(n.text);
      long offset = std::stol(last.items[0]->text);
      long length = std::stol(last.items[1]->text);
      long lines = std::stol(last.items[2]->text);
      ASSERT_GE(offset, 0) << where;
      ASSERT_GE(length, 1) << where;
      // The sum is one beyond the last byte, so it may equal the file size.
      ASSERT_LE(static_cast<std::size_t>(offset + length), source.size()) << where;
      std::string range =
          source.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
      const Ends& e = it->second;
      // Reserved words may stand in any case in the source; the closing texts are delimiters and
      // are compared as they are.
      EXPECT_EQ(Lower(range.substr(0, e.from.size())), e.from)
          << where << ": " << n.text << " range \"" << range << "\"";
      ASSERT_GE(range.size(), e.to.size());
      EXPECT_EQ(range.substr(range.size() - e.to.size()), e.to)
          << where << ": " << n.text << " range \"" << range << "\"";
      long breaks = 0;
      for (char c : range) breaks += c == '\n';
      // Only line feeds are counted, so LF and CR LF sources give the same number.
      EXPECT_EQ(lines, breaks + 1) << where << ": " << n.text << " range \"" << range << "\"";
    }
  }
  for (const auto& item : n.items) CheckPositions(*item, source, where, seen);
}

void CheckFile(const std::string& name, const std::string& source, std::set<std::string>& seen) {
  ScratchDir d;
  write_file(d / "src.ada", source);
  RunResult r = RunTdSyntax(d.path(), {"-l3", "src.ada"});
  ASSERT_EQ(r.status, 0) << name << ": " << r.err;
  for (const std::string& clause : Clauses(read_file(d / "src.par"))) {
    Reader reader(clause);
    std::unique_ptr<Node> tree;
    ASSERT_NO_THROW(tree = reader.Read()) << name << ": " << clause;
    CheckPositions(*tree, source, name, seen);
  }
}

TEST(SourcePositions, EveryRangeOfTheCorpusRunsFromItsFirstToItsLastToken) {
  std::set<std::string> lf_seen;
  std::set<std::string> crlf_seen;
  for (const std::string& f : AdaFiles(CorpusDir("accept"))) {
    std::string text = read_file(f);
    CheckFile(f + " (LF)", WithLf(text), lf_seen);
    CheckFile(f + " (CR LF)", WithCrLf(text), crlf_seen);
  }
  std::set<std::string> all;
  for (const auto& [kind, ends] : RangeEnds()) all.insert(kind);
  // A kind absent from the corpus would otherwise pass without having been checked at all.
  EXPECT_EQ(lf_seen, all);
  EXPECT_EQ(crlf_seen, all);
}

TEST(SourcePositions, RangesOverSeveralLinesCountCrLfAsTwoBytes) {
  const std::string lf = "package P is\n   X :\n      Integer\n      ;\nend P;\n";
  for (const std::string& source : {lf, WithCrLf(lf)}) {
    ScratchDir d;
    write_file(d / "M.ada", source);
    ASSERT_EQ(RunTdSyntax(d.path(), {"-l2", "M.ada"}).status, 0);
    std::vector<std::string> c = Clauses(read_file(d / "M.par"));
    ASSERT_FALSE(c.empty());
    bool crlf = source.size() != lf.size();
    // With LF the colon is at 18 and the semicolon at 40, so the length is 40 - 18 + 1 = 23. With
    // CR LF one extra byte precedes the colon and three the semicolon: 43 - 19 + 1 = 25.
    std::string expected = crlf ? "srcpos(19,25,3)" : "srcpos(18,23,3)";
    EXPECT_NE(c[0].find(expected), std::string::npos) << c[0];
  }
}

}  // namespace
}  // namespace td::grammar_test
