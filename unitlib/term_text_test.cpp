// The clause reader and the two writers: tokens, escapes, operators, errors and round trips.
#include <gtest/gtest.h>

#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"

namespace ul {
namespace {

// Each test gets its own in-memory host, so nothing it reads or writes reaches the real console or
// disk. Reader errors collect in host.err, which the tests inspect or print when a check fails.
class TermTextTest : public ::testing::Test {
 protected:
  MemoryHost host;
  // Declared after host because it is built from it. Members are destroyed in reverse order, so
  // the scope ends while host still exists.
  ScopedHost scoped{host};

  // The validity check is an EXPECT, so a failed parse is reported with its text and the collected
  // errors, yet the possibly invalid term is still returned to the caller.
  Term Read(std::string_view text) {
    Term t = ParseTerm(text);
    EXPECT_TRUE(t.IsValid()) << text << "\n" << host.err;
    return t;
  }
};

// Each text is read and written back in quoted form, so a row tests both directions. The expected
// column is the writer's normal form: "2.0e3" comes back as 2000.0, and "`a" as its character code
// 97.
TEST_F(TermTextTest, ReadsTokensAsTheirTerms) {
  struct Case {
    const char* text;
    const char* quoted;  // the quoted writer's form of what was read
  };
  // Operator rows fix the grouping. "a:-b,c" needs no parentheses because the comma binds tighter
  // than ":-", while "(a:-b),c" must keep them or it would read back as a different term. Named
  // variables come back as numbers, a repeated X keeps its number, and each "_" gets a new one.
  const Case cases[] = {
      {"'it''s'", "'it''s'"},
      {"'C:\\DIR'", "'C:\\DIR'"},
      {"\"ab\"", "[97,98]"},
      {"`a", "97"},
      {"f(x)", "f(x)"},
      {"abc", "abc"},
      {"'Abc'", "'Abc'"},
      {"''", "''"},
      {"=<", "=<"},
      {"[]", "[]"},
      {"'[]'", "[]"},
      {"!", "!"},
      {";", "';'"},
      {"-5", "-5"},
      {"f(-2147483648)", "f(-2147483648)"},
      {"1.5", "1.5"},
      {"2.0e3", "2000.0"},
      {"1.25E-2", "0.0125"},
      {"$a$$b$", "$a$$b$"},
      {"$x`ty$", "$x\ty$"},  // the tab is written as it is
      {"f(1,(a,b))", "f(1,(a , b))"},
      {"[a,(b,c)|T]", "[a,(b , c)|_0001]"},
      {"a:-b,c", "a :- b , c"},
      {"(a:-b),c", "(a :- b) , c"},
      {":- a", ":- a"},
      {"f(:-)", "f(:-)"},
      {"f(',')", "f(',')"},
      {"'.'(a,b)", "[a|b]"},
      {"{a,b}", "'{}'((a , b))"},
      {"f(X,Y,X,_,_)", "f(_0001,_0002,_0001,_0003,_0004)"},
      {"'a b'(c)", "'a b'(c)"},
      {"a /* comment */ % more\n", "a"},
      {"f(- , a)", "f(-,a)"},
      {"'_x'", "'_x'"},
      {"'9'", "'9'"},
  };
  for (const Case& c : cases) {
    Term t = Read(c.text);
    EXPECT_EQ(WriteQuoted(t), c.quoted) << c.text;
  }
}

TEST_F(TermTextTest, EscapesInQuotedAtomsAndStrings) {
  EXPECT_EQ(Read("'a`tb'").Text(), "a\tb");
  // The newline escape yields two characters, CR and LF.
  EXPECT_EQ(Read("'a`nb'").Text(), "a\r\nb");
  EXPECT_EQ(Read("'`65 B'").Text(), "AB");  // one blank after the digits is eaten
  EXPECT_EQ(Read("'`65  B'").Text(), "A B");
  EXPECT_EQ(Read("'``'").Text(), "`");
  EXPECT_EQ(Read("'`''").Text(), "'");
  EXPECT_EQ(Read("$a`$b$").Text(), "a$b");
  EXPECT_TRUE(Read("$s$").IsString());
  // Arity 2 is that of a single list cell, head and tail. It shows that a non-empty code list came
  // back, not how many codes it has.
  EXPECT_EQ(Read("\"a`b\"").Arity(), 2u);  // no escapes in code lists: ` stays a code
}

TEST_F(TermTextTest, WritersQuoteAsNeededAndPlainWritesBareText) {
  EXPECT_EQ(WriteQuoted(A("abc")), "abc");
  EXPECT_EQ(WriteQuoted(A("Abc")), "'Abc'");
  EXPECT_EQ(WriteQuoted(A("")), "''");
  EXPECT_EQ(WriteQuoted(A("it's")), "'it''s'");
  EXPECT_EQ(WriteQuoted(A("a`b")), "'a``b'");
  EXPECT_EQ(WriteQuoted(A("=<")), "=<");
  EXPECT_EQ(WriteQuoted(Term::String("x$y`")), "$x$$y``$");
  EXPECT_EQ(WritePlain(Term::Struct("f", {A("it's"), Term::String("s t")})), "f(it's,s t)");
  // A pair used as an argument needs parentheses even in plain form, since its comma would
  // otherwise look like an argument separator. The next check has the same kind of pair at the top
  // level, where none are written.
  EXPECT_EQ(WritePlain(Term::Struct("f", {I(1), Term::Pair(A("a"), A("b"))})), "f(1,(a , b))");
  EXPECT_EQ(WritePlain(Term::Pair(A("a"), A("b"))), "a , b");
  EXPECT_EQ(WriteQuoted(I(-7)), "-7");
  // The trailing ".0" keeps a whole-valued float from reading back as an integer.
  EXPECT_EQ(WriteQuoted(Term::Float(2)), "2.0");
  EXPECT_EQ(WriteClause(Term::Struct("p", {A("X")})), "p('X').\r\n");
}

TEST_F(TermTextTest, OpenListVariableIsWrittenAlikeEachTime) {
  Term v = Term::NewVar();
  Term t = Term::Struct("f", {Term::Cons(A("a"), v), v});
  std::string s = WriteQuoted(t);
  // The length is asserted first, so a variable number of another width stops the test before the
  // texts are compared.
  ASSERT_EQ(s.size(), std::string("f([a|_0001],_0001)").size());
  EXPECT_EQ(s, "f([a|_0001],_0001)");
  // A writer numbers variables in order of first appearance, across its calls.
  TermWriter w(true);
  std::string line;
  w.Write(Term::NewVar(), line);
  w.Write(v, line);
  w.Write(v, line);
  // The unnamed variable was written first and takes 1; v takes 2 and keeps it in the third call.
  // Write appends to line, so the three results stand side by side.
  EXPECT_EQ(line, "_0001_0002_0002");
}

// Everything the quoted writer puts out reads back identical (variables up to renaming).
TEST_F(TermTextTest, QuotedWriterRoundTrips) {
  // The list favours terms whose text could be taken for something else: atoms that look like
  // punctuation, a comment opener or a clause end, and the structure -(1), which must not come
  // back as the integer -1. The lowest integer is spelled -2147483647 - 1 because 2147483648 does
  // not fit an int literal.
  std::vector<Term> terms = {
      A("it's"),
      A("a`b``c"),
      A("Upper"),
      A(""),
      A("a b"),
      A("[]"),
      A("{}"),
      A(","),
      A("|"),
      A("/*"),
      A("."),
      A("=."),
      A("-"),
      A(":-"),
      A("\r\n"),
      A("\xE9t\xE9"),
      A("%"),
      A("$"),
      A("\"q\""),
      Term::String(""),
      Term::String("$`'x"),
      I(0),
      I(-2147483647 - 1),
      I(2147483647),
      Term::Float(-0.5),
      Term::Float(1e300),
      Term::Float(3.0),
      Term::Float(1e-300),
      Term::Struct("-", {I(1)}),
      Term::Struct("-", {I(-1)}),
      Term::Struct(":-", {A("a")}),
      Term::Struct(":-", {A(":-"), A(",")}),
      Term::Pair(Term::Pair(A("a"), A("b")), A("c")),
      Term::Pair(A(":-"), A(":-")),
      Term::Struct("f", {Term::Struct(":-", {A("a"), A("b")})}),
      Term::List({A("-"), I(-1), Term::Pair(A("k"), A("v")), Term::Nil()}),
      Term::Struct("'q'", {A("x")}),
      Term::Struct("=<", {I(1), I(2)}),
      Term::Struct("[]", {A("x")}),
      Term::Struct("{}", {A("x")}),
      Term::Struct(".", {A("x")}),
      Term::Struct("=.", {A("x")}),
      Term::List({A("a")}, Term::NewVar()),
      Term::Struct("f", {Term::Pair(A("k"), Term::NewVar())}),
      Term::Struct(":-", {Term::Pair(A("a"), A("b"))}),
      Term::Struct(",", {A("a")}),
      Term::Struct("|", {A("a"), A("b")}),
      Term::String("it's"),
      A(std::string(1000, 'x')),
  };
  for (Term t : terms) {
    // WriteClause supplies the final period and line end that make the text a complete clause for
    // ReadAllTerms.
    std::string text = WriteClause(t);
    std::vector<Term> back = ReadAllTerms(text);
    ASSERT_EQ(back.size(), 1u) << text << host.err;
    EXPECT_EQ(WriteQuoted(back[0]), WriteQuoted(t)) << text;
    // Reading creates new variables, so identity can only be asked of ground terms. Terms with
    // variables are compared by their written form, where numbering by first appearance hides the
    // difference.
    if (IsGround(t)) { EXPECT_TRUE(Identical(back[0], t)) << text; }
    EXPECT_EQ(back[0].kind(), t.Deref().kind()) << text;
  }
  EXPECT_EQ(host.err, "");
}

TEST_F(TermTextTest, TextsAndAtomsOfAnyLength) {
  std::string big(300000, 'q');
  Term t = Read("'" + big + "'");
  EXPECT_EQ(t.Text().size(), big.size());
  EXPECT_EQ(Read("$" + big + "$").Text().size(), big.size());
  std::string name(5001, 'b');
  // A first letter unlike the others makes a lost or shifted beginning show up in the comparison.
  name[0] = 'a';
  EXPECT_EQ(Read(name).Text(), name);
}

TEST_F(TermTextTest, DeepAndLongTermsDoNotExhaustTheStack) {
  // With one call frame per level, reading, writing, comparing or copying would need 200000 nested
  // frames here. The three parts cover nested arguments, a long list of one-element lists, and
  // bare parentheses.
  const int n = 200000;
  std::string nested;
  for (int i = 0; i < n; ++i) nested += "f(";
  nested += "x";
  nested.append(n, ')');
  Term deep = Read(nested);
  std::string written = WriteQuoted(deep);
  EXPECT_EQ(written, nested);
  EXPECT_TRUE(Identical(deep, Copy(deep)));

  std::string list = "[";
  for (int i = 0; i < n; ++i) list += (i ? ",[" : "[") + std::to_string(i) + "]";
  list += "]";
  Term l = Read(list);
  EXPECT_EQ(ListElements(l).size(), static_cast<std::size_t>(n));
  EXPECT_EQ(WriteQuoted(l), list);

  std::string parens(n, '(');
  parens += "a";
  parens.append(n, ')');
  // Parentheses only group and leave no term behind, so all the levels reduce to the atom.
  EXPECT_EQ(WriteQuoted(Read(parens)), "a");
}

TEST_F(TermTextTest, SyntaxErrorsAreReportedAndReadingGoesOn) {
  struct Case {
    const char* clause;
    const char* message;
  };
  const Case cases[] = {
      {"f (x).", "SYNTAX 1 Error using operators."},
      {"a b.", "SYNTAX 1 Error using operators."},
      {"f(a,).", "SYNTAX 1 Error using operators."},
      {"[a|b,c].", "SYNTAX 3 Error in list syntax."},
      {"[a.", "SYNTAX 3 Error in list syntax."},
      {"a ~ b.", "SYNTAX 6 Invalid punctuation character."},
      {"a).", "SYNTAX 6 Invalid punctuation character."},
      {"a :- b :- c.", "SYNTAX 7 Precedence error using operators."},
      {"f(a :- b).", "SYNTAX 7 Precedence error using operators."},
      {"{a].", "SYNTAX 8 Right brace not found where expected."},
      {"f(a.", "SYNTAX 9 Right paren not found where expected."},
      {"(a].", "SYNTAX 9 Right paren not found where expected."},
      {"f(99999999999).", "SYNTAX 10 Invalid numeric entry."},
      {"f(12ab).", "SYNTAX 10 Invalid numeric entry."},
  };
  for (const Case& c : cases) {
    // One host serves all the rows, so the previous row's report must go before the first line of
    // the next one is examined.
    host.err.clear();
    // The faulty clause stands between two good ones. Getting both back shows that the error costs
    // just that clause, and the period inside 'x.y' checks that reading resumes properly at quoted
    // text.
    std::string text = std::string("first.\n") + c.clause + "\nnext('x.y').\n";
    std::vector<Term> got = ReadAllTerms(text);
    ASSERT_EQ(got.size(), 2u) << c.clause << host.err;
    EXPECT_EQ(WriteQuoted(got[0]), "first");
    EXPECT_EQ(WriteQuoted(got[1]), "next('x.y')") << c.clause;
    // Only the first line is compared, because the report continues with the tokens read so far.
    EXPECT_EQ(host.err.substr(0, host.err.find("\r\n")), c.message) << c.clause;
  }
}

TEST_F(TermTextTest, ErrorReportShowsTheTokensUpToTheError) {
  std::vector<Term> got = ReadAllTerms("f(a, 'b c') d.\nok.\n");
  ASSERT_EQ(got.size(), 1u);
  // The echo separates tokens with blanks, keeps the quotes of 'b c', and ends with d, the token
  // that has no operator before it.
  EXPECT_EQ(host.err, "SYNTAX 1 Error using operators.\r\nf ( a , 'b c' ) d\r\n");
}

TEST_F(TermTextTest, UnclosedQuoteEndsTheText) {
  std::vector<Term> got = ReadAllTerms("a.\nb('open.\nc.\n");
  // The open quote swallows everything after it, so the clause c is never seen and only a is
  // returned.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(host.err.find("SYNTAX 4"), std::string::npos);
  host.err.clear();
  got = ReadAllTerms("a.\nf(b, c");  // a clause cut short by the end of the text
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(host.err, "SYNTAX 5 End of file inside a clause.\r\nf ( b , c\r\n");
}

TEST_F(TermTextTest, EndOfClauseAndEndOfText) {
  // CR LF and LF line ends; a "." at the very end; Ctrl-Z where a clause would begin.
  EXPECT_EQ(ReadAllTerms("a.\r\nb.\nc.").size(), 3u);
  // The literal is split after \x1A because b is also a hex digit and would be taken into the
  // escape.
  EXPECT_EQ(ReadAllTerms("a.\n\x1A"
                         "b.\n")
                .size(),
            1u);
  EXPECT_EQ(ReadAllTerms("a.\n   \t\n").size(), 1u);
  EXPECT_EQ(ReadAllTerms("f(a\x1A).\n").size(), 1u);  // inside a clause Ctrl-Z is layout
  TermReader r("x.");
  EXPECT_EQ(WriteQuoted(r.Next()), "x");
  // Asking twice checks that the end of the text is a lasting state of the reader.
  EXPECT_TRUE(r.Next().IsAtom(atoms::kEndOfFile));
  EXPECT_TRUE(r.Next().IsAtom(atoms::kEndOfFile));
  // "=." followed by layout: the "." ends the clause.
  std::vector<Term> sym = ReadAllTerms("=.\n");
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_EQ(sym[0].Text(), "=");
  EXPECT_EQ(host.err, "");
}

TEST_F(TermTextTest, RuleClausesReadAsRules) {
  Term t = Read("p(X) :- q(X), r.");
  EXPECT_TRUE(t.Is(atoms::kNeck, 2));
  EXPECT_TRUE(t.Arg(2).Is(atoms::kComma, 2));
  // Both occurrences of X must be one variable: the argument of p in the head and that of q, the
  // first goal of the body.
  EXPECT_TRUE(t.Arg(1).Arg(1).SameWord(t.Arg(2).Arg(1).Arg(1)));
}

}  // namespace
}  // namespace ul
