// The shared routines: lists, attribute lists, texts, fields and extensions, files.
#include <gtest/gtest.h>

#include <functional>

#include "unitlib/host_memory.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace ul {
namespace {

// Parses the text into a term, so both inputs and expected shapes can be written in term syntax.
// Variables written in one call belong to that term alone; a test that needs the binding
// afterwards must hold on to the Term, as the Lists test does with f(X).
Term T(std::string_view text) { return ParseTerm(text); }
// Turns a term into text so results can be compared as strings. An unbound variable comes out as
// _0001 when it is the first one in the written term, even if others were created before it.
std::string Q(Term t) { return WriteQuoted(t); }

// The action ends the program with a file error: status 3 and the message.
void ExpectFileError(const std::function<void()>& action, const std::string& message) {
  // ADD_FAILURE records the failure without throwing, so an action that returns normally fails the
  // test here and the caller carries on. An exception of another type is not caught and reaches
  // the test framework.
  try {
    action();
    ADD_FAILURE() << "no file error";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status(), 3);
    EXPECT_EQ(e.message(), message);
  }
}

class UtilityTest : public ::testing::Test {
 protected:
  // The host must be declared before the scope that refers to it: members are built in this order
  // and destroyed in reverse. The framework builds a new fixture for each test, so files,
  // environment and output do not carry over.
  MemoryHost host;
  ScopedHost scoped{host};
};

TEST_F(UtilityTest, Lists) {
  EXPECT_EQ(Q(append(T("[1,2]"), T("[3]"))), "[1,2,3]");
  // A list of n elements has n + 1 splits, ordered by the length of the first part, so index 0 has
  // an empty first part and index 2 an empty second part. The size is asserted because the
  // indexing below relies on it.
  auto splits = append_splits(T("[a,b]"));
  ASSERT_EQ(splits.size(), 3u);
  EXPECT_EQ(Q(splits[0].first) + Q(splits[0].second), "[][a,b]");
  EXPECT_EQ(Q(splits[2].first) + Q(splits[2].second), "[a,b][]");
  EXPECT_EQ(Q(reversed(T("[1,2,3]"))), "[3,2,1]");
  Term first, rest;
  split_at(T("[1,2,3]"), 2, first, rest);
  EXPECT_EQ(Q(first) + Q(rest), "[1,2][3]");
  // A count beyond the length is not an error: the whole list goes to the first part and the
  // second is empty.
  split_at(T("[1,2,3]"), 5, first, rest);
  EXPECT_EQ(Q(first) + Q(rest), "[1,2,3][]");
  split_at(T("[1,2,3]"), 0, first, rest);
  EXPECT_EQ(Q(first) + Q(rest), "[][1,2,3]");
  split_at(T("[]"), 2, first, rest);
  EXPECT_EQ(Q(first) + Q(rest), "[][]");
  EXPECT_EQ(Q(concat_lists(T("[[a],[],[b,c]]"))), "[a,b,c]");
  EXPECT_EQ(Q(sort_keep_duplicates(T("[b,a,b]"))), "[a,b,b]");
  // Numbers come first and by value, so 3 precedes 10; then atoms by text, with the prefix ab
  // before abc; then compound terms.
  EXPECT_EQ(Q(sort_keep_duplicates(T("[10,3,abd,abc,ab,f(x)]"))), "[3,10,ab,abc,abd,f(x)]");
  // The last copy of an element keeps its place. Counting from 0, a survives at 2, c at 3 and b at
  // 4, which gives [a,c,b].
  EXPECT_EQ(Q(dedupe_keep_last(T("[a,b,a,c,b]"))), "[a,c,b]");
  // delete_all: the first removed element binds X, later ones are compared with X as bound.
  Term x = T("f(X)");
  // f(1) binds X to 1, so f(2) no longer matches and stays, while the final f(1) is removed as
  // well. The binding outlives the call.
  EXPECT_EQ(Q(delete_all(T("[f(1),g,f(2),f(1)]"), x)), "[g,f(2)]");
  EXPECT_EQ(Q(x), "f(1)");
}

TEST_F(UtilityTest, MemberGivesEachMatchOnRetry) {
  Term x = Term::NewVar();
  // The pattern shares x with the test, so each successful Next shows its match through x. The
  // earlier binding has to be undone before the search goes on, or k(3) could not match once x was
  // 1. The final failing call leaves x unbound, which the member call on [q] needs.
  Member m(Term::Struct("k", {x}), T("[k(1),j(2),k(3)]"));
  std::vector<int> got;
  while (m.Next()) got.push_back(x.Deref().AsInt());
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  EXPECT_TRUE(member(x, T("[q]")));
  EXPECT_EQ(Q(x), "q");
  EXPECT_FALSE(member(A("z"), T("[a,b]")));
}

TEST_F(UtilityTest, AttributeLists) {
  // The list starts as an unbound variable and grows by binding its open tail. That is why attrs
  // shows the additions without being reassigned.
  Term attrs = new_attribute_list();
  EXPECT_FALSE(lookup_attribute(attrs, T("(kind, _)")));
  EXPECT_TRUE(attrs.IsVar());  // the open tail was not bound by the failed lookup
  add_attribute(attrs, T("(kind, package)"));
  add_attribute(attrs, T("srcpos(f, m, 1, 2, 3)"));
  add_attribute(attrs, T("(kind, other)"));
  Term v = Term::NewVar();
  // Lookup stops at the first match: v becomes package although (kind, other) would match too.
  ASSERT_TRUE(lookup_attribute(attrs, Term::Pair(A("kind"), v)));
  EXPECT_EQ(Q(v), "package");
  EXPECT_EQ(Q(matching_attributes(attrs, T("(kind, _)"))), "[(kind , package),(kind , other)]");
  // Removal builds a new list and leaves attrs as it was; the next removal still finds srcpos in
  // it. Removing something absent gives back the same elements.
  Term rest = remove_attribute(attrs, T("srcpos(_,_,_,_,_)"));
  EXPECT_EQ(Q(rest), "[(kind , package),(kind , other)|_0001]");
  Term same = remove_attribute(attrs, T("absent"));
  EXPECT_EQ(Q(same), "[(kind , package),srcpos(f,m,1,2,3),(kind , other)|_0001]");
  // The result shares the open tail.
  add_attribute(rest, A("added"));
  EXPECT_TRUE(lookup_attribute(attrs, A("added")));
}

TEST_F(UtilityTest, RequireAttributeReportsTheMissingOne) {
  Term attrs = T("[(a, 1)|_]");
  Term v = Term::NewVar();
  require_attribute(attrs, Term::Pair(A("a"), v), true);
  EXPECT_EQ(Q(v), "1");
  EXPECT_EQ(host.out, "");
  Term w = Term::NewVar();
  // A missing attribute is only reported when the flag is true, and the call still returns with w
  // unbound. Callers must therefore cope with an unbound value.
  require_attribute(attrs, Term::Pair(A("size"), w), true);
  EXPECT_EQ(host.out, "Internal error: missing attribute: size , _0001\r\n");
  EXPECT_TRUE(w.IsVar());
  require_attribute(attrs, A("quiet"), false);
  EXPECT_EQ(host.out, "Internal error: missing attribute: size , _0001\r\n");
}

TEST_F(UtilityTest, Texts) {
  EXPECT_EQ(Q(concat(A("ab"), I(12))), "ab12");
  // Joined digits stay an atom and do not become a number, unlike NameTerm below, which reads 42
  // as an integer.
  EXPECT_TRUE(concat(A("1"), A("2")).IsAtom());
  EXPECT_EQ(Q(concat_text(T("[a, 'B', 3, $s$]"))), "aB3s");
  EXPECT_EQ(Q(*substring(A("hello"), 1, 3)), "ell");
  // Positions count from 0, and start plus length may reach the text length but not pass it: 5 + 0
  // fits the five characters, 3 + 3 does not.
  EXPECT_EQ(Q(*substring(A("hello"), 5, 0)), "''");
  EXPECT_FALSE(substring(A("hello"), 3, 3).has_value());
  EXPECT_FALSE(substring(A("hello"), -1, 1).has_value());
  EXPECT_EQ(Q(upper_name(A("Text_IO"))), "'TEXT_IO'");
  // The literals are split after \xe9 because a hex escape swallows all hex digits that follow,
  // and both a and A are hex digits.
  EXPECT_EQ(Q(upper_name(A("\xe9"
                           "a"))),
            "'\xe9"
            "A'");
  EXPECT_TRUE(names_equal(A("Text_IO"), A("TEXT_IO")));
  EXPECT_FALSE(names_equal(A("\xe9"), A("\xc9")));  // only a to z are folded
  EXPECT_TRUE(names_list_equal(T("['A', b]"), T("[a, 'B']")));
  EXPECT_FALSE(names_list_equal(T("[a]"), T("[a, b]")));
  EXPECT_TRUE(names_list_equal(T("f(x)"), T("f(x)")));
  EXPECT_TRUE(empty_text().IsString());
  EXPECT_EQ(Q(atom_text(A("x y"))), "$x y$");
  EXPECT_EQ(Q(concat_string(A("a"), I(1))), "$a1$");
  EXPECT_EQ(Q(concat_list_string(T("[a,b]"))), "$ab$");
  EXPECT_EQ(Q(NameTerm("42")), "42");
  EXPECT_EQ(Q(NameTerm("-7")), "-7");
  EXPECT_EQ(Q(NameTerm("1.5")), "1.5");
  // Digits too large for an integer stay an atom, so the name keeps its exact text. The same
  // happens to 1. because no digit follows the point.
  EXPECT_EQ(Q(NameTerm("99999999999")), "'99999999999'");
  EXPECT_EQ(Q(NameTerm("1.")), "'1.'");
}

TEST_F(UtilityTest, NextFieldWalksACommaArgumentList) {
  Term field, rest;
  ASSERT_TRUE(next_field(A(" a , b ,"), field, rest));
  EXPECT_EQ(Q(field), "a");
  EXPECT_EQ(rest.Text(), " b ,");
  // The same term serves as input and output, so the remaining text must be read before rest is
  // overwritten. The trailing comma does not produce an extra empty field: the next call fails.
  ASSERT_TRUE(next_field(rest, field, rest));
  EXPECT_EQ(Q(field), "b");
  EXPECT_EQ(rest.Text(), "");
  EXPECT_FALSE(next_field(rest, field, rest));
  ASSERT_TRUE(next_field(A("123,x"), field, rest));
  EXPECT_TRUE(field.IsInt());
  EXPECT_EQ(field.AsInt(), 123);
  // Blanks before a comma count as an empty field, whereas text of blanks with no comma has no
  // field at all. A loop can thus tell an omitted argument from the end.
  ASSERT_TRUE(next_field(A(" ,x"), field, rest));
  EXPECT_EQ(Q(field), "''");
  EXPECT_EQ(rest.Text(), "x");
  ASSERT_TRUE(next_field(A("last"), field, rest));
  EXPECT_EQ(Q(field), "last");
  EXPECT_EQ(rest.Text(), "");
  EXPECT_FALSE(next_field(A("   "), field, rest));
}

// The text form keeps every field as written; the term form differs only where a field
// spells a number.
TEST_F(UtilityTest, NextFieldKeepsTheTextOfAField) {
  struct Case {
    const char* text;
    const char* field;
    const char* rest;
    const char* term;  // next_field's field, quoted
  };
  // Blanks around a field are dropped but inner ones stay, as in a b. The number rows show what
  // the term form loses: 007 becomes 7 and 1.50 becomes 1.5.
  const Case cases[] = {
      {" a , b ,", "a", " b ,", "a"}, {"007,lib", "007", "lib", "7"},
      {" -5 ", "-5", "", "-5"},       {"1.50,x", "1.50", "x", "1.5"},
      {" ,x", "", "x", "''"},         {"a b ,c", "a b", "c", "'a b'"},
  };
  for (const Case& c : cases) {
    std::string field, rest;
    ASSERT_TRUE(NextField(c.text, field, rest)) << c.text;
    EXPECT_EQ(field, c.field) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
    Term f, r;
    ASSERT_TRUE(next_field(A(c.text), f, r)) << c.text;
    EXPECT_EQ(Q(f), c.term) << c.text;
    EXPECT_EQ(r.Text(), c.rest) << c.text;
  }
  std::string field, rest = "x, y";
  ASSERT_TRUE(NextField(rest, field, rest));  // the text may be a view of an output
  EXPECT_EQ(field, "x");
  EXPECT_EQ(rest, " y");
  EXPECT_FALSE(NextField("  ", field, rest));
}

TEST_F(UtilityTest, ExtensionsAndPaths) {
  struct Case {
    const char* name;
    const char* ext;
    const char* with_default;
    const char* replaced;
  };
  // The two functions differ only in the @ rows, where default_extension leaves the name alone;
  // for other names it also replaces an extension already present. A dot in a directory part is
  // not an extension, and an empty extension strips just the last one, so a.b.c becomes a.b.
  const Case cases[] = {
      {"x.ada", ".par", "x.par", "x.par"},
      {"dir.d/file", ".par", "dir.d/file.par", "dir.d/file.par"},
      {"@list", ".par", "@list", "@list.par"},
      {"@list.arg", ".par", "@list.arg", "@list.par"},
      {"lib", ".PAL", "lib.PAL", "lib.PAL"},
      {"a.b.c", "", "a.b", "a.b"},
      {"../x", ".par", "../x.par", "../x.par"},
      {"dir\\x", ".par", "dir\\x.par", "dir\\x.par"},  // "\" is an ordinary character here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_extension(A(c.name), A(c.ext)).Text(), c.with_default) << c.name;
    EXPECT_EQ(replace_extension(A(c.name), A(c.ext)).Text(), c.replaced) << c.name;
  }
  Term dir, file;
  // The split falls after the last slash, which stays with the directory, so joining both parts
  // restores the name. A colon does not separate.
  split_path(A("a:b/c"), dir, file);
  EXPECT_EQ(std::string(dir.Text()) + "|" + std::string(file.Text()), "a:b/|c");
  split_path(A("a:c"), dir, file);
  EXPECT_EQ(std::string(dir.Text()) + "|" + std::string(file.Text()), "|a:c");
  split_path(A("/x/y/"), dir, file);
  EXPECT_EQ(std::string(dir.Text()) + "|" + std::string(file.Text()), "/x/y/|");
  split_path(A("c"), dir, file);
  EXPECT_EQ(std::string(dir.Text()) + "|" + std::string(file.Text()), "|c");
}

TEST_F(UtilityTest, FileExistenceAndDirectoryMatching) {
  // The host keys its files by full path, and relative names resolve against /work. The directory
  // sub exists only through the file stored below it.
  host.files["/work/b.par"] = "";
  host.files["/work/a.par"] = "";
  host.files["/work/B.PAR"] = "";
  host.files["/work/sub/c.par"] = "";
  host.files["/work/notes.txt"] = "";
  EXPECT_TRUE(file_exists(A("a.par")));
  EXPECT_FALSE(file_exists(A("A.par")));  // names are case-sensitive
  EXPECT_TRUE(file_exists(A("*.txt")));
  EXPECT_TRUE(file_exists(A("sub")));
  EXPECT_FALSE(file_exists(A("*.ada")));
  // Results are bare names without the directory, in sorted order rather than the order in which
  // the files were added.
  EXPECT_EQ(files_matching(A(""), A("*.par")), (std::vector<std::string>{"a.par", "b.par"}));
  EXPECT_EQ(files_matching(A("sub/"), A("?.par")), (std::vector<std::string>{"c.par"}));
  EXPECT_EQ(files_matching(A("/work/"), A("*.*")),
            (std::vector<std::string>{"B.PAR", "a.par", "b.par", "notes.txt"}));  // byte order
  EXPECT_TRUE(files_matching(A("missing/"), A("*")).empty());
  // The star has to be retried with a longer run: ab matches at the start but c is not d, so the
  // star must take abc before abd fits.
  EXPECT_TRUE(MatchesPattern("abcabd", "*abd"));
  EXPECT_FALSE(MatchesPattern("abc", "a?"));
  EXPECT_TRUE(MatchesPattern("", "*"));
  EXPECT_EQ(current_directory().Text(), "/work");
}

TEST_F(UtilityTest, ConsultReadsEveryTermAtTheBack) {
  // The text mixes both line endings, two terms on one line, a comment and trailing blanks; none
  // of these may yield an extra fact or an error.
  host.files["/work/facts.pl"] = "f(1).\r\nf(2). g(a).\n% comment\nf(3).   \n  \n";
  FactStore store;
  store.AddBack(T("f(0)"));
  consult_file(store, A("facts.pl"));
  Term x = Term::NewVar();
  EXPECT_EQ(Q(store.CollectAll(x, Term::Struct("f", {x}))), "[0,1,2,3]");
  EXPECT_EQ(store.Count("g", 1), 1u);
}

TEST_F(UtilityTest, SearchLooksInTheProgramDirectoryThenAlongPath) {
  // Each later step adds the file in a place that is searched earlier, so the order of the steps
  // matters: PATH first, then the program directory, then the current directory. The empty PATH
  // entry must not stop the search before /opt/share.
  host.env["PATH"] = "/usr/bin::/opt/share";
  host.files["/opt/share/unitbank.pdf"] = "from_path.";
  FactStore store;
  consult_file(store, A("unitbank.pdf"));
  EXPECT_TRUE(store.First(A("from_path")));
  host.files["/opt/bin/unitbank.pdf"] = "from_program_dir.";
  consult_file(store, A("unitbank.pdf"));
  EXPECT_TRUE(store.First(A("from_program_dir")));
  host.files["/work/unitbank.pdf"] = "from_cwd.";
  std::string content;
  EXPECT_EQ(SearchFile("unitbank.pdf", content), "unitbank.pdf");
  // A name with a directory part is only tried as given.
  ExpectFileError([&] { SearchFile("cfg/unitbank.pdf", content); }, "ERR 1002 Path not found");
  // A bare name found nowhere gives 1001, while the name with a directory part above gives 1002.
  ExpectFileError([&] { SearchFile("nowhere.pdf", content); }, "ERR 1001 File not found");
}

TEST_F(UtilityTest, StreamsReadLinesAndTermsAndWriteOnClose) {
  // Both line endings are stripped, an empty line is still returned, and the last line counts
  // without a terminator. Only the end of the text gives no value and stops the loop.
  host.files["/work/list.arg"] = "a.par\r\n\r\nb.par\nlast";
  Stream in = OpenFile("list.arg", OpenMode::kRead);
  std::vector<std::string> lines;
  while (auto l = read_line_atom(in)) lines.emplace_back(l->Text());
  EXPECT_EQ(lines, (std::vector<std::string>{"a.par", "", "b.par", "last"}));
  close_file(in);
  EXPECT_THROW(close_file(in), ProgramExit);  // ERR 1005 Invalid handle

  Stream out = create_file(A("out.PAL"));
  WriteTerm(out, T("f('A', X)"), true);
  WriteText(out, ".");
  NewLine(out);
  EXPECT_EQ(host.files.count("/work/out.PAL"), 0u);  // nothing on disk before close
  close_file(out);
  EXPECT_EQ(host.files["/work/out.PAL"], "f('A',_0001).\r\n");
  // An unknown mode gives no stream instead of ending the program.
  EXPECT_FALSE(open_file(A("x"), A("update")).has_value());
  Stream app = *open_file(A("out.PAL"), A("append"));
  WriteText(app, "more");
  close_file(app);
  EXPECT_EQ(host.files["/work/out.PAL"], "f('A',_0001).\r\nmore");

  host.files["/work/t.pl"] = "a. b(1).\n";
  Stream ts = OpenFile("t.pl", OpenMode::kRead);
  EXPECT_EQ(Q(ReadTerm(ts)), "a");
  EXPECT_EQ(Q(ReadTerm(ts)), "b(1)");
  EXPECT_EQ(Q(ReadTerm(ts)), "end_of_file");
  Seek(ts, 3);
  EXPECT_EQ(ReadChar(ts), 'b');
  EXPECT_EQ(Q(ReadTerm(ts)), "1");  // the rest of the text from there: (1).
  // Seeking past the end is accepted; the following read simply has no value.
  Seek(ts, 100);
  EXPECT_FALSE(ReadChar(ts).has_value());
  close_file(ts);
  ExpectFileError([] { OpenFile("nothere/x", OpenMode::kRead); }, "ERR 1002 Path not found");
  // Creating a file in a missing directory succeeds, because the path is first used when close
  // writes the text. The error therefore appears at close.
  Stream bad = create_file(A("/nodir/x"));
  ExpectFileError([&] { close_file(bad); }, "ERR 1002 Path not found");
}

TEST_F(UtilityTest, CopyTextRegion) {
  host.files["/src/p.ada"] = "package P is\r\n  X : Integer;\r\nend P;\r\n";
  Stream out = create_file(A("region.txt"));
  // Arguments are a byte offset from 0 and a length. The first line takes 12 bytes plus CR LF, and
  // two blanks follow, so X is at 16. The file has 38 bytes, so offset 34 leaves only four: P, the
  // semicolon, CR and LF.
  copy_text_region(T("region('/src/p.ada', 16, 12)"), out);
  copy_text_region(T("region('/src/p.ada', 34, 100)"), out);  // cut at the end of the file
  close_file(out);
  EXPECT_EQ(host.files["/work/region.txt"], "X : Integer;P;\r\n");
  copy_text_region(T("region('/src/p.ada', -1, 2)"), kStandardOutput);
  // The double-quoted p parses as the code list [112], not as an atom, so it is rejected as a file
  // name and shown that way in the message.
  copy_text_region(T("region(\"p\", 0, 2)"), kStandardOutput);
  EXPECT_EQ(
      host.out,
      "Invalid text region: region(/src/p.ada,-1,2)\r\nInvalid text region: region([112],0,2)\r\n");
}

TEST_F(UtilityTest, WriteListAndTrace) {
  write_list(T("['Consulting parse file: ', 'x.par', ' ', f('A', \"b\")]"));
  EXPECT_EQ(host.out, "Consulting parse file: x.par f(A,[98])\r\n");
  // Output accumulates in the host, so it is cleared before the trace checks.
  host.out.clear();
  SetTraceMode(false);
  dbg_print(T("[hidden]"));
  EXPECT_EQ(host.out, "");
  SetTraceMode(true);
  dbg_print(T("['Trace on']"));
  // The trace switch is not part of the fixture, so it is turned off again to keep later tests in
  // this process quiet.
  SetTraceMode(false);
  EXPECT_EQ(host.out, "Trace on\r\n");
}

TEST_F(UtilityTest, Numbers) {
  EXPECT_EQ(Q(abs_value(I(-3))), "3");
  EXPECT_EQ(Q(abs_value(Term::Float(-2.5))), "2.5");
  EXPECT_EQ(Q(square_root(I(9))), "3.0");
  EXPECT_EQ(third_rounded(I(7)), 2);
  // The sign is dropped before rounding: 8 / 3 is about 2.67 and gives 3. In the next case 4.5 / 3
  // is exactly 1.5, and the half goes up to 2.
  EXPECT_EQ(third_rounded(I(-8)), 3);
  EXPECT_EQ(third_rounded(Term::Float(4.5)), 2);
}

}  // namespace
}  // namespace ul
