/*
 * Checks the writer by building terms in the term store, putting them as clauses and comparing the
 * exact bytes that land in an in-memory file system. The fixture resets store, writer and settings
 * and opens P.par; a test then puts clauses, closes the file and compares either the raw text,
 * where line breaks matter, or the list of clauses with the breaks taken out. The key counter runs
 * on through a test, so the expected key numbers depend on the order of the puts. A second fixture
 * runs the same clauses with and without the writer thread and demands equal results.
 */
#include "parser/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "parser/file_names.h"
#include "parser/memory_host.h"
#include "parser/term_store.h"

namespace td {
namespace {

Term Id(const char* name) { return Structure(Functor::id, {MakeConstant(name)}); }

// The list from..to in ascending order, or kNil when to is below from; PutUnits relies on that for
// its lists of length 0. The result of AppendList must be taken, since the first append turns kNil
// into a real list.
Term IntList(int from, int to) {
  Term l = kNil;
  for (int i = from; i <= to; ++i) l = AppendList(l, Cons(MakeInteger(i), kNil));
  return l;
}

// The text the writer gives for the elements of IntList(from, to), commas between them and no
// brackets, so that a test can add a ref behind it.
std::string Ints(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s.append(i > from ? "," : "").append(std::to_string(i));
  return s;
}

// Each test starts with key counter 0, module P and an empty P.par open. A test that wants another
// file or module must first close or abort this one, because OutInit does not open a second file
// beside an open one.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTermStore();
    InitWriter();
    // The first setting is the verbose one: with 1 a progress line ends in a line feed, with 0 it
    // is padded and overwritten.
    SetRunSettings(1, 3);
    Open("P");
  }
  // Deletes the parse file of a test that left it open; after a completed Close there is nothing
  // left for it to do.
  void TearDown() override { OutAbort(); }

  void Open(const std::string& module) {
    SetModuleName(module);
    path = module + ".par";
    // OutInit may change path to a numbered name, so the member holds the name really created,
    // which Close needs to find the text.
    OutInit(path);
  }

  // The parse file's text once closed.
  std::string Close() {
    // The file is looked up only after OutClose, since until then part of the text may still be in
    // the writer's buffer. When OutClose throws, the lookup is not reached.
    std::string name = path;
    OutClose();
    return host.files[host.Absolute(name)];
  }

  // Each clause of the text, without its line breaks.
  static std::vector<std::string> Clauses(const std::string& text) {
    std::vector<std::string> clauses;
    std::size_t start = 0;
    while (start < text.size()) {
      // A clause is an empty line, the text and a full stop with a line end. A failed check here
      // only records the failure and the loop goes on; a missing end below stops it, as there
      // would be no next start.
      EXPECT_EQ(text.compare(start, 2, "\r\n"), 0) << "a clause follows an empty line";
      // Line breaks inside a clause follow "(" or ",", so a full stop right before a line end
      // marks the end of the clause. A test text that itself held this sequence would be split
      // here.
      std::size_t end = text.find(".\r\n", start + 2);
      if (end == std::string::npos) {
        ADD_FAILURE() << "unterminated clause";
        break;
      }
      std::string clause = text.substr(start + 2, end - start - 2);
      for (std::size_t b; (b = clause.find("\r\n")) != std::string::npos;) clause.erase(b, 2);
      clauses.push_back(clause);
      start = end + 3;
    }
    return clauses;
  }

  MemoryHost host;
  std::string path;
};

// The child goes first because the parent needs the ref that PutClause returns. A line breaks
// after the first "(" or "," beyond column 70: the first clause up to "basic_d_item_list(" is 71
// characters, so "[]" starts a new line. The long functor of the second clause is not split,
// though it runs to column 89; the break waits for its "(".
TEST_F(WriterTest, WorkedExampleOfAPackageSpecification) {
  Term spec = Structure(Functor::package_spec,
                        {Id("P"), Structure(Functor::basic_d_item_list, {kNil}), kEmpty});
  Term ref = PutClause(Structure(Functor::package_d, {spec}));
  Term context = Structure(Functor::context_clause,
                           {Structure(Functor::with_clause__use_clause_list__list, {kNil})});
  PutClause(
      Structure(Functor::compilation_unit, {context, Structure(Functor::library_unit, {ref})}));
  EXPECT_EQ(Close(),
            "\r\n"
            "keyed_tree(key('P',1),package_d(package_spec(id('P'),basic_d_item_list(\r\n"
            "[]),empty))).\r\n"
            "\r\n"
            "keyed_tree(key('P',2),compilation_unit(context_clause(with_clause__use_clause_list__"
            "list(\r\n"
            "[])),library_unit(ref(key('P',1))))).\r\n");
}

// Two srcpos terms with their commas count 2 * 17 = 34 columns, so it is the second comma of the
// third srcpos that first passes column 70 and breaks the line. Were all ten digits counted, the
// "(" of the second srcpos would already stand in column 73 and the break would come there.
TEST_F(WriterTest, AnIntegerCountsTwoColumnsWhateverItsDigits) {
  auto srcpos = [] {
    Term n = MakeInteger(1234567890);
    return Structure(Functor::srcpos, {n, n, n});
  };
  PutClause(Structure(Functor::id, {srcpos(), srcpos(), srcpos(), srcpos(), srcpos()}));
  std::string n = "1234567890";
  std::string s = "srcpos(" + n + "," + n + "," + n + ")";
  EXPECT_EQ(Close(), "\r\nkeyed_tree(key('P',1),id(" + s + "," + s + ",srcpos(" + n + ",\r\n" + n +
                         "," + n + ")," + s + "," + s + ")).\r\n");
}

TEST_F(WriterTest, FixedTermsAndBareStructures) {
  // The null stands first here, so the structure loses its parentheses too and is written as a
  // bare "key", just like stmt, which has no arguments at all.
  Term args = Structure(Functor::key, {kNull, MakeInteger(1)});  // nothing after a null argument
  PutClause(Structure(Functor::id, {kEmpty, kDontcare, kNil, kEmptyQuoted, kModuleNameTerm}));
  PutClause(Structure(Functor::ref, {Structure(Functor::stmt), args, MakeInteger(-5)}));
  EXPECT_EQ(Close(),
            "\r\nkeyed_tree(key('P',1),id(empty,dontcare,[],'','P')).\r\n"
            "\r\nkeyed_tree(key('P',2),ref(stmt,key,-5)).\r\n");
}

TEST_F(WriterTest, QuotesAndBackQuotesInsideQuotedTextsAreDoubled) {
  // The file opened by SetUp must go before Open can create another. No clause was put in it, so
  // the key number is still 1.
  OutAbort();
  Open("O'Ne`il");
  PutClause(Structure(Functor::string_lit, {MakeConstant("\"it's `q`\"")}));
  EXPECT_EQ(Close(), "\r\nkeyed_tree(key('O''Ne``il',1),string_lit('\"it''s ``q``\"')).\r\n");
}

TEST_F(WriterTest, ConstantsOfEveryShortLengthAreQuotedWithTheirQuotesDoubled) {
  // Lengths around the word size and the limit of the word-at-a-time copy, with a quote or
  // back-quote first, at a word's end, at the next word's start or last; and a text whose end
  // is the last byte of its constant buffer.
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 140; ++n) {
    std::string plain;
    for (std::size_t i = 0; i < n; ++i) plain += static_cast<char>('a' + i % 26);
    texts.push_back(plain);
    // For n = 0 the value n - 1 wraps round to a huge number; the test below skips it. Positions
    // that coincide, such as 0 and n - 1 for n = 1, merely give the same text twice, each under
    // its own key.
    for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, n - 1}) {
      if (n == 0 || at >= n) continue;
      std::string quoted = plain;
      quoted[at] = at % 2 == 0 ? '\'' : '`';
      texts.push_back(quoted);
    }
  }
  texts.push_back(std::string(kConstantBufferBytes - 11, 'x'));  // with its end: 29990 bytes
  texts.push_back("abcdefghi");  // its zero byte the buffer's last
  std::vector<std::string> expected;
  for (const std::string& text : texts) {
    std::string doubled;
    for (char c : text) doubled += (c == '\'' || c == '`') ? std::string(2, c) : std::string(1, c);
    // The size before the push plus one is the key number, which holds because this loop puts
    // exactly one clause for each text and no list is cut.
    expected.push_back("keyed_tree(key('P'," + std::to_string(expected.size() + 1) + "),id('" +
                       doubled + "'))");
    PutClause(Structure(Functor::id, {MakeConstant(text)}));
  }
  EXPECT_EQ(Clauses(Close()), expected);
}

// The 16 characters up to the opening quote, 60 letters, the closing quote and the comma make 78.
// The key is thus subject to the same line breaking as the term behind it.
TEST_F(WriterTest, ALongModuleNameBreaksTheClauseInsideItsKey) {
  // The key's "," stands in column 78, so the key number begins the second line.
  std::string module(60, 'M');
  OutAbort();
  Open(module);
  PutClause(Structure(Functor::stmt, {kEmpty}));
  EXPECT_EQ(Close(), "\r\nkeyed_tree(key('" + module + "',\r\n1),stmt(empty)).\r\n");
}

TEST_F(WriterTest, ConstantsLongerThanTheWritersBufferAreWrittenWhole) {
  // 100000 characters with quotes and back-quotes: written in pieces, counted once each, so
  // that the "," after the constant breaks the line.
  std::string text;
  // 25000 * 4 = 100000 characters, of which half are doubled, so 150000 are written between the
  // quotes.
  for (int i = 0; i < 25000; ++i) text += "a'`b";
  std::string doubled;
  for (char c : text) doubled += (c == '\'' || c == '`') ? std::string(2, c) : std::string(1, c);
  PutClause(Structure(Functor::id, {MakeConstant(text), MakeInteger(7)}));
  EXPECT_EQ(Close(), "\r\nkeyed_tree(key('P',1),id('" + doubled + "',\r\n7)).\r\n");
}

// 149 is the longest list that stays in its clause; the next test has the first length that is
// cut.
TEST_F(WriterTest, ListsOfUpTo149ElementsAreWrittenWhole) {
  PutClause(IntList(1, 149));
  EXPECT_EQ(Clauses(Close()),
            (std::vector<std::string>{"keyed_tree(key('P',1),[" + Ints(1, 149) + "])"}));
}

// The ref takes the place of the 150th element, so even a list that is one too long gets a second
// clause, here with the single element 150.
TEST_F(WriterTest, The150thElementBecomesARefToAContinuationClause) {
  PutClause(IntList(1, 150));
  std::string text = Close();
  EXPECT_EQ(Clauses(text), (std::vector<std::string>{
                               "keyed_tree(key('P',1),[" + Ints(1, 149) + ",ref(key('P',2))])",
                               "keyed_tree(key('P',2),[150])"}));
  // List commas never break a line; the ref's "(" stands far beyond column 70.
  EXPECT_NE(text.find(",149,ref(\r\nkey('P',2))])."), std::string::npos);
}

// Both cuts in the first clause get their keys, 2 and 3, before any continuation is written. The
// rest of the second list has 251 elements, so clause 3 is cut again after 149 and its own rest
// goes to the end of the queue as key 4.
TEST_F(WriterTest, ContinuationsFollowInTheOrderOfTheirCuts) {
  PutClause(Structure(Functor::id, {IntList(1, 200), IntList(1001, 1400)}));
  Term next = PutClause(Structure(Functor::stmt, {kEmpty}));
  // The ref has the form ref(key('P',5)): argument 1 is the key and argument 2 of that its number,
  // counting from 1. The value 5 shows that PutClause wrote all continuations, keys 2 to 4, before
  // it returned.
  EXPECT_EQ(ExtractArgument(ExtractArgument(next, 1, false), 2, false).value, 5);
  EXPECT_EQ(Clauses(Close()),
            (std::vector<std::string>{
                "keyed_tree(key('P',1),id([" + Ints(1, 149) + ",ref(key('P',2))],[" +
                    Ints(1001, 1149) + ",ref(key('P',3))]))",
                "keyed_tree(key('P',2),[" + Ints(150, 200) + "])",
                "keyed_tree(key('P',3),[" + Ints(1150, 1298) + ",ref(key('P',4))])",
                "keyed_tree(key('P',4),[" + Ints(1299, 1400) + "])",
                "keyed_tree(key('P',5),stmt(empty))",
            }));
}

// A round builds lists of 2000 and 300 elements, which are cut into 13 and 2 continuation clauses.
// If the writer kept the cells of written lists or continuations, twenty rounds would need ever
// more tables and the count would grow.
TEST_F(WriterTest, WritingReleasesEverySlotAndCell) {
  for (int round = 0; round < 20; ++round)
    PutClause(
        Structure(Functor::id, {IntList(1, 2000), Structure(Functor::key, {IntList(1, 300)})}));
  Close();
  EXPECT_EQ(KnobCount(), 10);  // one more list table for the first round; later rounds reuse both
}

// Only InitWriter sets the counter back; closing one file and opening the next leaves it, so the
// two clauses of P make the first key of Q number 3.
TEST_F(WriterTest, KeysRunOnAcrossTheFilesOfARun) {
  PutClause(Structure(Functor::stmt, {kEmpty}));
  PutClause(Structure(Functor::stmt, {kEmpty}));
  Close();
  Open("Q");
  PutClause(Structure(Functor::stmt, {kEmpty}));
  EXPECT_EQ(Close(), "\r\nkeyed_tree(key('Q',3),stmt(empty)).\r\n");
}

// The value 0 puts the new constant where the pool begins, although "before" was made earlier. A
// term holding a constant from before a compilation_unit clause must therefore not be used after
// that clause is put.
TEST_F(WriterTest, ACompilationUnitClauseRestartsTheConstantPool) {
  MakeConstant("before");
  PutClause(Structure(Functor::compilation_unit, {Id("X")}));
  Term t = MakeConstant("after");
  EXPECT_EQ(t.tag, 8);
  EXPECT_EQ(t.value, 0);
}

// Clauses as a parse puts them, in units: declarations with names of their own and lists
// long enough to be cut, then a compilation unit that holds the refs of its clauses, after
// which the constant pool starts again.
void PutUnits(int units) {
  for (int u = 0; u < units; ++u) {
    Term refs = kNil;
    for (int c = 0; c < 40; ++c) {
      std::string name = "Name_" + std::to_string(u) + "_" + std::to_string(c);
      Term ids = Structure(Functor::id_list, {Cons(Id(name.c_str()), kNil)});
      // The lengths run from 0 to 399 and repeat every ten units. Up to 149 a list stays whole,
      // from 150 (first at u = 3, c = 30) it has one continuation and from 299 two, so
      // continuation keys fall between the declaration keys.
      Term ref = PutClause(Structure(Functor::object_d, {ids, IntList(1, (u * 40 + c) % 400)}));
      refs = AppendList(refs, Cons(ref, kNil));
    }
    // The 40 refs are too few to be cut. With the writer thread running they hold places rather
    // than key numbers, so this clause also checks that the right numbers are written for them.
    PutClause(Structure(Functor::compilation_unit, {refs}));
  }
}

// Starts each run from the same state within one test, so that a run with the thread and one
// without it can be compared field by field.
class WriterThreadTest : public WriterTest {
 protected:
  // Output, errors, status and parse file of one run of the clauses, written by the writer
  // thread or by the parser's own; the run ends as a failure would end it.
  std::vector<std::string> RunOnce(bool thread, const std::function<void()>& before) {
    // SetUp or the run before may have left a file open; it must be gone before the writer and the
    // host's files are reset.
    OutAbort();
    InitTermStore();
    InitWriter();
    host.out.clear();
    host.err.clear();
    host.files.clear();
    // Arms the failure after the reset and before the file is opened, so it applies to this run.
    before();
    Open("P");
    // The thread serves the file that is open, so it can start only after Open; OutClose or
    // OutAbort ends it.
    if (thread) StartClauseWriter();
    int status = kStatusOk;
    std::string text;
    try {
      PutUnits(110);
      text = Close();
    } catch (const RunEnded& end) { status = end.status; }
    // After a failure this ends the writer thread and deletes the partial file; after a full run
    // no file is open and the finished one stays. The interrupt is cleared so that it cannot end
    // the next run.
    OutAbort();
    platform::ClearInterrupt();
    // The caller picks results by index: 2 is the status, 3 the text, empty if the run failed, and
    // 4 is "1" or "0" for whether P.par exists.
    return {host.out, host.err, std::to_string(status), text,
            std::to_string(host.files.count("/work/P.par"))};
  }
};

TEST_F(WriterThreadTest, TheWriterThreadWritesWhatTheParserWouldHave) {
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  // Name_57_3 is declared after 57 * 40 + 3 = 2283 other declarations, so the run is stopped in
  // the middle of a unit with much already put.
  const Case cases[] = {
      {"whole", [] {}},
      {"a write fails", [this] { host.writes_before_failure = 3; }},
      {"Ctrl-C", [this] { host.InterruptOn("Name_57_3"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> direct = RunOnce(false, c.before);
    std::vector<std::string> beside = RunOnce(true, c.before);
    EXPECT_EQ(beside, direct);
    if (std::string(c.name) == "whole") {
      EXPECT_EQ(direct[2], "0");
      // There are 110 * 40 = 4400 declarations, and the units and continuations take keys as well,
      // so the numbers go well beyond 4400 and this key must occur.
      EXPECT_NE(direct[3].find("keyed_tree(key('P',4400),"), std::string::npos);
    } else {
      EXPECT_NE(direct[2], "0");
      EXPECT_EQ(direct[4], "0");  // no partial parse file stays
    }
  }
}

TEST_F(WriterTest, ParseFilesTakeTheFirstFreeNumberedName) {
  OutAbort();
  host.files["/work/R.par"] = "old";
  host.files["/work/R1.par"] = "old";
  std::string name = "R.par";
  OutInit(name);
  EXPECT_EQ(name, "R2.par");
  Out("x");
  OutClose();
  EXPECT_EQ(host.files["/work/R.par"], "old");
  EXPECT_EQ(host.files["/work/R2.par"], "x");

  // Number 0 stands for the plain name, so the loop takes S.par and all its numbered variants. The
  // error then names the file asked for, not the last variant tried.
  for (int n = 0; n <= kMaxNameNumber; ++n)
    host.files[host.Absolute(NumberedName("S.par", n))] = "old";
  name = "S.par";
  EXPECT_THROW(OutInit(name), RunEnded);
  EXPECT_EQ(host.err, "No free name for parse file S.par\n");
  EXPECT_EQ(host.files["/work/S999.par"], "old");
}

TEST_F(WriterTest, AFileThatCannotBeWrittenWholeIsFatalAndDeleted) {
  PutClause(Structure(Functor::stmt, {kEmpty}));
  // Set only after PutClause, whose short text is still buffered, so the first write is the one
  // made by OutClose. The failed close leaves the file to OutAbort, which deletes it.
  host.writes_before_failure = 0;
  EXPECT_THROW(OutClose(), RunEnded);
  EXPECT_EQ(host.err, "Cant write file P.par\n");
  OutAbort();
  EXPECT_EQ(host.files.count("/work/P.par"), 0u);
}

// A system may report lost data only when a file is closed, so an error there is as fatal as a
// failed write, even with no clause put.
TEST_F(WriterTest, ACloseErrorIsAWriteError) {
  host.fail_close = true;
  EXPECT_THROW(OutClose(), RunEnded);
  EXPECT_EQ(host.err, "Cant write file P.par\n");
  OutAbort();
  EXPECT_EQ(host.files.count("/work/P.par"), 0u);
}

// A second OutInit is only reported: the name is left as P.par instead of becoming P1.par, and the
// first file stays open for OutClose. Output with no file open, by contrast, ends the run.
TEST_F(WriterTest, OutputWithoutAnOpenFile) {
  std::string again = "P.par";
  OutInit(again);
  EXPECT_NE(host.out.find("OutInit: already init.\n"), std::string::npos);
  EXPECT_EQ(again, "P.par");
  OutClose();
  EXPECT_THROW(Out("x"), RunEnded);
  EXPECT_EQ(host.err, "No Output File\n");
}

// The term is a function so that each one is built just before its progress line is shown.
struct ProgressCase {
  const char* expected;  // without the line end; nullptr: no progress line
  std::function<Term()> term;
};

// The name is found by its position in the term. A list of names shows the first and " ..."; a
// renaming with a spec shows the old name, not the new one. Where no name stands at the expected
// place, as in a generic subprogram, the line ends after the colon, and stmt and sequence_of_stmts
// give no line.
TEST_F(WriterTest, ProgressLinesNameTheirUnit) {
  // The functor type_mark here just wraps its arguments, which shows that the name is found
  // whatever the functor of the term between.
  auto placeholder = [](std::initializer_list<Term> args) {
    return Structure(Functor::type_mark, args);
  };
  auto spec = [](Term designator) {
    return Structure(Functor::subprogram_spec, {designator, kEmpty});
  };
  auto ids = [](Term id) {
    return Structure(Functor::id_list, {Cons(id, Cons(Id("Other"), kNil))});
  };
  const std::vector<ProgressCase> cases = {
      {"\tobject_d: X ...",
       [&] {
         return Structure(Functor::object_d, {ids(Id("X")), kEmptyQuoted});
       }},
      {"\tnumber_d: N ...",
       [&] {
         return Structure(Functor::number_d, {ids(Id("N")), kDontcare});
       }},
      {"\texception_d: E ...", [&] { return Structure(Functor::exception_d, {ids(Id("E"))}); }},
      {"\ttype_d: T",
       [] { return Structure(Functor::type_d, {Structure(Functor::full_type_d, {Id("T")})}); }},
      {"\tpackage_d: Pk",
       [] {
         return Structure(Functor::package_d, {Structure(Functor::package_spec, {Id("Pk")})});
       }},
      {"\tsubtype_d: S",
       [] {
         return Structure(Functor::subtype_d, {Id("S"), kEmpty});
       }},
      {"\tpackage_b: B",
       [] {
         return Structure(Functor::package_b, {Id("B"), kEmpty});
       }},
      {"\ttask_b: W",
       [] {
         return Structure(Functor::task_b, {Id("W"), kEmpty});
       }},
      {"\tentry_d: En",
       [] {
         return Structure(Functor::entry_d, {Id("En"), kEmpty, kEmpty});
       }},
      {"\trenaming_d: Old",
       [&] {
         return Structure(Functor::renaming_d, {spec(Id("New")), placeholder({Id("Old")})});
       }},
      {"\trenaming_d: ",
       [&] {
         return Structure(Functor::renaming_d,
                          {spec(Id("New")), placeholder({placeholder({Id("A")})})});
       }},
      {"\trenaming_d: R",
       [] {
         return Structure(Functor::renaming_d, {Id("R"), kEmpty});
       }},
      {"\ttask_d: Tk",
       [&] {
         return Structure(Functor::task_d, {placeholder({kEmptyQuoted, Id("Tk"), kEmpty})});
       }},
      {"\tsubprogram_d: Proc",
       [&] { return Structure(Functor::subprogram_d, {spec(Id("Proc"))}); }},
      {"\tsubprogram_b: F",
       [&] { return Structure(Functor::subprogram_b, {spec(placeholder({Id("F")}))}); }},
      {"\tsubprogram_d: \"+\"",
       [&] {
         Term op = placeholder({Structure(Functor::string_lit, {MakeConstant("\"+\"")})});
         return Structure(Functor::subprogram_d, {spec(placeholder({op}))});
       }},
      {"\tgeneric_d: G",
       [&] {
         Term ps = Structure(Functor::package_spec, {Id("G"), kEmpty, kEmpty});
         return Structure(Functor::generic_d, {placeholder({kEmpty, ps})});
       }},
      {"\tgeneric_d: ",
       [&] {
         return Structure(Functor::generic_d, {placeholder({kEmpty, spec(Id("Sub"))})});
       }},
      {"\tgeneric_instantiation: I",
       [] {
         return Structure(Functor::generic_instantiation, {Id("I"), kEmpty});
       }},
      {"\tgeneric_instantiation: ",
       [&] {
         return Structure(Functor::generic_instantiation, {spec(Id("Sub")), kEmpty});
       }},
      {"\tcompilation_unit: ",
       [] {
         return Structure(Functor::compilation_unit, {Id("U"), kEmpty});
       }},
      {nullptr, [] { return Structure(Functor::stmt, {kEmpty}); }},
      {nullptr, [] { return Structure(Functor::sequence_of_stmts, {kNil}); }},
  };
  for (const ProgressCase& c : cases) {
    host.out.clear();
    ShowProgress(c.term());
    EXPECT_EQ(host.out, c.expected != nullptr ? std::string(c.expected) + "\n" : "") << c.expected;
  }
}

// PutClause itself shows the line. Its 17 characters, the tab counted as one, are filled with 53
// spaces to 70, so that a shorter line wipes out the rest of a longer one before it; the carriage
// return keeps the cursor on the same line.
TEST_F(WriterTest, WithoutVerboseTheProgressLineIsOverwritten) {
  SetRunSettings(0, 3);
  host.out.clear();
  PutClause(Structure(Functor::subtype_d, {Id("Speed"), kEmpty}));
  std::string line = "\tsubtype_d: Speed";
  EXPECT_EQ(host.out, line + std::string(70 - line.size(), ' ') + "\r");
}

}  // namespace
}  // namespace td
