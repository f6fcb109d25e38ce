// The grammar through the real td_syntax program: the worked parse files byte for byte,
// syntax errors, parser-stack overflow at its limits, and the fatal renaming of several
// identifiers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/grammar_test_support.h"

namespace td::grammar_test {
namespace {

// The header of a parse file for the input name `file` read from the directory `dir`.
std::string Header(const std::string& module, const std::string& dir, const std::string& file) {
  // The second argument is the full path and the third the name as given on the command line; a CR
  // LF ends the clause.
  return "ada_file('" + module + "','" + dir + "/" + file + "','" + file + "').\r\n";
}

// The closing clause of a library unit without context clause: key n, the unit's clause at key
// unit.
std::string LibraryUnitClause(const std::string& module, int n, int unit) {
  std::string m = "'" + module + "'";
  // The leading CR LF makes the blank line between clauses. The break before "[]" belongs to the
  // expected bytes as well, since the tests that use this compare whole files.
  return "\r\nkeyed_tree(key(" + m + "," + std::to_string(n) +
         "),compilation_unit(context_clause(with_clause__use_clause_list__list(\r\n"
         "[])),library_unit(ref(key(" +
         m + "," + std::to_string(unit) + "))))).\r\n";
}

// With no declaration or statement to leave out, the three levels give the same bytes: the package
// at key 1, the closing clause at key 2.
TEST(GrammarWorkedExamples, PackageWithoutDeclarations) {
  ScratchDir d;
  write_file(d / "P.ADA", "package P is end P;\r\n");
  for (const char* level : {"-l1", "-l2", "-l3"}) {
    // Each level is compared with a file from its own run, not one left by the level before; on
    // the first pass there is nothing to remove, which is no error.
    std::filesystem::remove(d / "P.par");
    RunResult r = RunTdSyntax(d.path(), {level, "P.ADA"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(d / "P.par"),
              Header("P", d.path(), "P.ADA") +
                  "\r\n"
                  "keyed_tree(key('P',1),package_d(package_spec(id('P'),basic_d_item_list(\r\n"
                  "[]),empty))).\r\n" +
                  LibraryUnitClause("P", 2, 1))
        << level;
  }
}

TEST(GrammarWorkedExamples, ObjectDeclarationInAPackageAtLevelsTwoAndOne) {
  ScratchDir d;
  write_file(d / "M.ada", "package P is X : Integer; end P;\n");
  RunResult r = RunTdSyntax(d.path(), {"-l2", "M.ada"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(d / "M.par"),
            Header("M", d.path(), "M.ada") +
                "\r\n"
                "keyed_tree(key('M',1),object_d(id_list([id('X')]),'',subtype_indication(\r\n"
                "type_mark(expanded_name([id('Integer')])),empty),empty,srcpos(15,10,1))).\r\n"
                "\r\n"
                "keyed_tree(key('M',2),package_d(package_spec(id('P'),basic_d_item_list(\r\n"
                "[basic_d(ref(key('M',1)))]),empty))).\r\n" +
                LibraryUnitClause("M", 3, 2));

  // -f is level 2 as well.
  std::string level2 = read_file(d / "M.par");
  // Without this the comparison below could pass on the file that -l2 wrote.
  std::filesystem::remove(d / "M.par");
  r = RunTdSyntax(d.path(), {"-f", "M.ada"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(d / "M.par"), level2);

  std::filesystem::remove(d / "M.par");
  r = RunTdSyntax(d.path(), {"-l1", "M.ada"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Level 1 puts dontcare in place of the declaration and writes no clause for it, so the package
  // moves up to key 1 and the closing clause to key 2.
  EXPECT_EQ(read_file(d / "M.par"),
            Header("M", d.path(), "M.ada") +
                "\r\n"
                "keyed_tree(key('M',1),package_d(package_spec(id('P'),basic_d_item_list(\r\n"
                "[basic_d(dontcare)]),empty))).\r\n" +
                LibraryUnitClause("M", 2, 1));
}

TEST(GrammarWorkedExamples, AssignmentStatementAtLevelThree) {
  ScratchDir d;
  write_file(d / "M.ada", "procedure P is begin X := Y + 1; end P;\n");
  // No level is given, so this also checks that level 3 is the default.
  RunResult r = RunTdSyntax(d.path(), {"M.ada"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Clauses yields the keyed_tree clauses without the header and without the line breaks inside
  // them, so the expected texts below are unbroken.
  std::vector<std::string> c = Clauses(read_file(d / "M.par"));
  // The statement, the statement sequence, the body and the closing clause. ASSERT rather than
  // EXPECT, as the indexing below needs all of them to be there.
  ASSERT_EQ(c.size(), 4u);
  // Y is the first term of the simple expression; "+ 1" follows as an operator and term pair in
  // its list.
  EXPECT_EQ(c[0],
            "keyed_tree(key('M',1),stmt(label_list([]),simple_stmt(assignment_stmt(name(id('X')),"
            "exp([relation(simple_exp(empty,term(factor(primary(name(id('Y'))),empty),[]),"
            "[binary_adding_op__term(binary_adding_op('+'),term(factor(primary(numeric_lit('1')),"
            "empty),[]))]),empty,empty)],'xor'))))).");
  EXPECT_EQ(c[1], "keyed_tree(key('M',2),sequence_of_stmts([ref(key('M',1))])).");
  EXPECT_EQ(c[2],
            "keyed_tree(key('M',3),subprogram_b(subprogram_spec(id('P'),empty),empty,"
            "ref(key('M',2)),empty)).");
}

// One source at the two extremes. Level 1 leaves dontcare for both the declaration and the
// statements, while level 3 writes each in a clause of its own.
TEST(GrammarWorkedExamples, ProcedureBodyAtLevelsOneAndThree) {
  ScratchDir d;
  write_file(d / "M.ada", "procedure P is X : Integer; begin null; end P;\n");
  RunResult r = RunTdSyntax(d.path(), {"-l1", "M.ada"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> c = Clauses(read_file(d / "M.par"));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0],
            "keyed_tree(key('M',1),subprogram_b(subprogram_spec(id('P'),empty),d_part("
            "basic_d_item_list([basic_d(dontcare)]),later_d_item_list([])),dontcare,empty)).");

  std::filesystem::remove(d / "M.par");
  r = RunTdSyntax(d.path(), {"-l3", "M.ada"});
  ASSERT_EQ(r.status, 0) << r.err;
  c = Clauses(read_file(d / "M.par"));
  // Clauses come out from the inside outwards: declaration 1, statement 2, sequence 3, body 4,
  // closing clause 5. A ref therefore points back to a lower key.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0],
            "keyed_tree(key('M',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
            "expanded_name([id('Integer')])),empty),empty,srcpos(17,10,1))).");
  EXPECT_EQ(c[1], "keyed_tree(key('M',2),stmt(label_list([]),simple_stmt(null_stmt))).");
  EXPECT_EQ(c[2], "keyed_tree(key('M',3),sequence_of_stmts([ref(key('M',2))])).");
  EXPECT_EQ(c[3],
            "keyed_tree(key('M',4),subprogram_b(subprogram_spec(id('P'),empty),d_part("
            "basic_d_item_list([basic_d(ref(key('M',1)))]),later_d_item_list([])),"
            "ref(key('M',3)),empty)).");
}

// A file that holds no compilation unit still succeeds and still gets its parse file, made up of
// the header alone.
TEST(GrammarWorkedExamples, EmptyFilesAndPragmasOnlyAddNoClause) {
  ScratchDir d;
  write_file(d / "E.ada", "");
  write_file(d / "G.ada", "pragma List (Off);\npragma Page;\n-- nothing else\n");
  for (const char* file : {"E.ada", "G.ada"}) {
    RunResult r = RunTdSyntax(d.path(), {file});
    ASSERT_EQ(r.status, 0) << r.err;
    // The constructor with a count takes the first character, so "E.ada" gives "E".
    std::string module(file, 1);
    EXPECT_EQ(read_file(d / (module + ".par")), Header(module, d.path(), file));
  }
}

// Two clauses for each package: A takes keys 1 and 2, B takes 3 and 4. C, in the next file, goes
// on at 5, so the counter does not restart with a file; only the module name in the key changes.
TEST(GrammarWorkedExamples, KeysRunOnAcrossUnitsAndFiles) {
  ScratchDir d;
  write_file(d / "A.ada", "package A is end A;\npackage B is end B;\n");
  write_file(d / "C.ada", "package C is end C;\n");
  write_file(d / "list", "A.ada C.ada\n");
  RunResult r = RunTdSyntax(d.path(), {"-r=R.ARG", "@list"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> a = Clauses(read_file(d / "A.par"));
  std::vector<std::string> c = Clauses(read_file(d / "C.par"));
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(c.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(a[3].rfind("keyed_tree(key('A',4),compilation_unit(", 0), 0u) << a[3];
  EXPECT_EQ(c[0].rfind("keyed_tree(key('C',5),package_d(", 0), 0u) << c[0];
  EXPECT_EQ(read_file(d / "R.ARG"), "A.par\r\nC.par\r\n");
}

TEST(GrammarFailures, TheFirstSyntaxErrorEndsTheRunAndDeletesOnlyItsParseFile) {
  ScratchDir d;
  write_file(d / "A.ada", "package A is end A;\n");
  write_file(d / "B.ada", "package B is\n   X : Integer := A and B or C;\nend B;\n");
  write_file(d / "C.ada", "package C is end C;\n");
  write_file(d / "list", "A.ada\nB.ada C.ada\n");
  RunResult r = RunTdSyntax(d.path(), {"-r=R.ARG", "@list"});
  EXPECT_EQ(r.status, 254);
  EXPECT_NE(r.err.find("syntax error: B.ada(line 2, hex 2)\n\n"), std::string::npos) << r.err;
  // A was finished before the error and keeps its parse file; B's is deleted; C is never reached.
  // The -r list accordingly names A.par alone.
  EXPECT_TRUE(fs::exists(d / "A.par"));
  EXPECT_FALSE(fs::exists(d / "B.par"));
  EXPECT_FALSE(fs::exists(d / "C.par"));
  EXPECT_EQ(read_file(d / "R.ARG"), "A.par\r\n");
}

TEST(GrammarFailures, SyntaxErrorsTheGrammarDefines) {
  struct Case {
    const char* what;
    const char* source;
    int line;
  };
  const Case cases[] = {
      {"mixed logical operators", "procedure P is begin\nX := A and B or C;\nend;\n", 2},
      {"use clause before any with clause", "use A;\nwith A;\npackage P is end P;\n", 1},
      {"pragma where none may stand",
       "procedure P (X : Integer;\npragma Page; Y : T) is\n"
       "begin null; end;\n",
       2},
      {"unit cut off at the end of the file", "package P is\n   X : Integer :=\n", 3},
      {"task body as a compilation unit", "task body T is begin null; end T;\n", 1},
  };
  for (const Case& c : cases) {
    ScratchDir d;
    write_file(d / "S.ada", c.source);
    RunResult r = RunTdSyntax(d.path(), {"S.ada"});
    EXPECT_EQ(r.status, 254) << c.what;
    // One text serves for both the decimal and the hex field, which holds only while the lines in
    // the table stay below 10.
    std::string line = std::to_string(c.line);
    // Position 0 means that nothing is printed ahead of the message.
    EXPECT_EQ(r.err.find("syntax error: S.ada(line " + line + ", hex " + line + ")\n\n"), 0u)
        << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists(d / "S.par")) << c.what;
  }
}

TEST(GrammarFailures, PragmaWithoutArgumentsStandsWhereverPragmasMay) {
  ScratchDir d;
  write_file(d / "S.ada",
             "pragma Page;\nwith A;\npragma Page;\nuse A;\npragma Page;\n"
             "generic\n   pragma Page;\n   type T is private;\n   pragma Page;\n"
             "package G is\n   pragma Page;\nprivate\n   pragma Page;\nend G;\npragma Page;\n");
  RunResult r = RunTdSyntax(d.path(), {"S.ada"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// A library unit whose parse nests n constructs of one kind.
std::string Nested(const std::string& kind, int n) {
  // Kinds are "if" and "package"; any other text gives parentheses. The number of lines ahead of
  // the innermost construct decides the overflow lines that the stack test expects.
  std::string s;
  if (kind == "if") {
    s = "procedure P is\nbegin\n";
    for (int i = 0; i < n; ++i) s += "if X then\n";
    s += "null;\n";
    for (int i = 0; i < n; ++i) s += "end if;\n";
    s += "end P;\n";
  } else if (kind == "package") {
    s = "package P is\n";
    for (int i = 0; i < n; ++i) s += "package Q" + std::to_string(i) + " is\n";
    // Counts down so that each "end" names the package opened last.
    for (int i = n - 1; i >= 0; --i) s += "end Q" + std::to_string(i) + ";\n";
    s += "end P;\n";
  } else {
    s = "package P is\nX : Integer := " + std::string(static_cast<std::size_t>(n), '(') + "1" +
        std::string(static_cast<std::size_t>(n), ')') + ";\nend P;\n";
  }
  return s;
}

// Pins the limit from both sides: the deepest nesting that fits must parse, and one level more
// must stop the run.
TEST(GrammarFailures, ParserStacksHold150Entries) {
  struct Case {
    const char* kind;
    int deepest;  // parses
    int overflow;  // stops the run at this line
  };
  const Case cases[] = {{"if", 27, 31}, {"package", 35, 38}, {"parenthesis", 136, 2}};
  for (const Case& c : cases) {
    ScratchDir d;
    write_file(d / "ok.ada", Nested(c.kind, c.deepest));
    RunResult r = RunTdSyntax(d.path(), {"ok.ada"});
    EXPECT_EQ(r.status, 0) << c.kind << " " << c.deepest << ": " << r.err;

    write_file(d / "deep.ada", Nested(c.kind, c.deepest + 1));
    r = RunTdSyntax(d.path(), {"deep.ada"});
    EXPECT_EQ(r.status, 254) << c.kind;
    char expected[100];
    std::snprintf(expected, sizeof expected, "parser stack overflow: deep.ada(line %d, hex %x)\n\n",
                  c.overflow, c.overflow);
    // The whole error output is compared, so the overflow report must be the only message.
    EXPECT_EQ(r.err, expected) << c.kind;
    EXPECT_EQ(r.err.find("memory exhausted"), std::string::npos);
    EXPECT_FALSE(fs::exists(d / "deep.par")) << c.kind;
  }
}

// A renaming declaration may introduce only one name; the object and the exception form are both
// tried with two.
TEST(GrammarFailures, RenamingSeveralIdentifiersAtOnceIsFatal) {
  ScratchDir d;
  write_file(d / "A.ada", "package A is end A;\n");
  write_file(d / "B.ada", "package B is\n   X : Integer;\n   A, B : T renames X;\nend B;\n");
  write_file(d / "E.ada", "package E is\n   A, B : exception renames X;\nend E;\n");
  for (const char* file : {"B.ada", "E.ada"}) {
    // A.ada comes first to show that a file finished before the fatal error stays in the -r list.
    write_file(d / "list", std::string("A.ada ") + file);
    // Both rounds share the directory, so A.par from the first is cleared before A.ada is parsed
    // again.
    std::filesystem::remove(d / "A.par");
    RunResult r = RunTdSyntax(d.path(), {"-l2", "-r=R.ARG", "@list"});
    EXPECT_EQ(r.status, 254) << file;
    EXPECT_NE(r.err.find("ExtractHead(): Discarding a list with remaining elements\n"),
              std::string::npos)
        << r.err;
    std::string module(file, 1);
    EXPECT_FALSE(fs::exists(d / (module + ".par"))) << file;
    // R.ARG is not removed between the rounds, yet it must hold a single name after the second: a
    // run starts the list afresh and does not append to it.
    EXPECT_EQ(read_file(d / "R.ARG"), "A.par\r\n");
  }
}

TEST(GrammarExamples, TheBundledExampleParsesAtEveryLevel) {
  std::string dir = std::string(TANDOL_SOURCE_DIR) + "/examples/sensor";
  std::vector<std::string> files = AdaFiles(dir);
  // An empty list would let the loops below pass without parsing anything.
  ASSERT_FALSE(files.empty());
  for (const char* level : {"-l1", "-l2", "-l3"}) {
    ScratchDir d;
    for (const std::string& f : files) {
      // The last argument sends the parse files to the scratch directory, so the source tree stays
      // unchanged. Every file gets a run of its own.
      RunResult r = RunTdSyntax(d.path(), {level, f, d.path()});
      EXPECT_EQ(r.status, 0) << level << " " << f << ": " << r.err;
    }
  }
}

}  // namespace
}  // namespace td::grammar_test
