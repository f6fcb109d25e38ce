// The run of unitbank in a host held in memory: the command line, the choice of parse files,
// the predefined-unit file, malformed parse files and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "unitlib/bank.h"
#include "unitlib/bank_testing.h"
#include "unitlib/host_memory.h"

namespace bank {
namespace {

using testing::Lines;

// A parse file of module m holding the package P: the header and two clauses.
std::string PackageFile(const std::string& module, const std::string& name, int first_key = 1) {
  std::string k1 = std::to_string(first_key), k2 = std::to_string(first_key + 1);
  return "ada_file('" + module + "','/src/" + module + ".ada','" + module + ".ada').\r\n\r\n" +
         "keyed_tree(key('" + module + "'," + k1 + "),package_d(package_spec(id('" + name +
         "'),basic_d_item_list([]),empty))).\r\n\r\n" + "keyed_tree(key('" + module + "'," + k2 +
         "),compilation_unit(context_clause(with_clause__use_clause_list__list([])),library_unit("
         "ref(key('" +
         module + "'," + k1 + "))))).\r\n";
}

class BankRun : public ::testing::Test {
 protected:
  BankRun() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    host.cwd = "/work";
    host.program_dir = "/opt/bin";
    host.files["/opt/bin/unitbank.pdf"] = "% no further units\n";
  }

  int Run(const std::string& tail) {
    host.out.clear();
    host.err.clear();
    std::string program = "unitbank";
    std::vector<char*> argv{program.data()};
    std::string t = tail;
    if (!t.empty()) argv.push_back(t.data());
    return Main(host, static_cast<int>(argv.size()), argv.data());
  }
  std::string Out() const { return Lines(host.out); }
  bool Has(const std::string& path) const { return host.files.count(path) != 0; }
  std::string File(const std::string& path) const { return Lines(host.files.at(path)); }

  ul::MemoryHost host;
};

TEST_F(BankRun, CommandLineFieldsEchoAndFlags) {
  host.files["/work/x.par"] = PackageFile("x", "P");
  host.files["/work/007.par"] = PackageFile("007", "Q");
  struct Case {
    const char* tail;
    const char* first_line;
    bool library;
  };
  const Case cases[] = {
      {"x", "unitbank x.par,,", false},
      {"x.ada,lib", "unitbank x.par,lib.PAL,", true},
      {"  x ,  lib.old  ,", "unitbank x.par,lib.PAL,", true},
      {"x,,t", "unitbank x.par,,t", false},
      {"007,lib", "unitbank 007.par,lib.PAL,", true},
  };
  for (const Case& c : cases) {
    host.files.erase("/work/lib.PAL");
    EXPECT_EQ(Run(c.tail), 0) << c.tail;
    EXPECT_EQ(Out().substr(0, Out().find('\n')), c.first_line) << c.tail;
    EXPECT_EQ(Has("/work/lib.PAL"), c.library) << c.tail;
    EXPECT_EQ(Out().find("Consulting pre-defined units") != std::string::npos, c.library) << c.tail;
  }
  // The file of a field of digits keeps its text.
  Run("007,lib");
  EXPECT_NE(File("/work/lib.PAL").find("'Q'"), std::string::npos);
}

TEST_F(BankRun, MessagesOfAFullRun) {
  host.files["/work/x.par"] = PackageFile("x", "P");
  EXPECT_EQ(Run("x,lib,t,T"), 0);
  std::string out = Out();
  // The heap line depends on the term store; everything else is fixed.
  std::size_t heap = out.find("heap_usage(");
  ASSERT_NE(heap, std::string::npos);
  out.erase(heap, out.find('\n', heap) - heap);
  EXPECT_EQ(out,
            "unitbank x.par,lib.PAL,t,T\n"
            "Trace on\n"
            "Unrecognized flag: T\n"
            "Consulting pre-defined units: unitbank.pdf\n"
            "Library file to be created: lib.PAL\n"
            "Consulting parse file: x.par\n"
            "Analyzing ...\n"
            "\n"
            "        analyze_keyed_tree - key(x,2)\n"
            "\n"
            "\n"
            "Entering DR [1]\n"
            "\n"
            "BEFORE Saving DR [1]\n"
            "AFTER Saving DR [1]\n"
            "Creating library file: lib.PAL\n");
  // The memory host gives every file the time 0, which is 1970-01-01 00:00:00 UTC.
  EXPECT_EQ(File("/work/lib.PAL"),
            "parse_file_info('/work/x.par',x,'/src/x.ada',32,time(0,0,0,0),date(1970,1,1)," +
                std::to_string(host.files["/work/x.par"].size()) +
                ").\n"
                "compilation_unit(['P'],library_unit,package,spec,'/src/x.ada',key(x,2),_0001).\n"
                "entity(1,package,['P'],[(package_d , key(x,1))|_0001]).\n");
}

TEST_F(BankRun, UsageWithoutFields) {
  for (const char* tail : {"", "   "}) {
    EXPECT_EQ(Run(tail), 254);
    EXPECT_EQ(Out(), "usage: unitbank [@]parse_file_arg [,library_file {,flag}]\n");
  }
}

TEST_F(BankRun, PredefinedUnitFileSearchAndAbsence) {
  host.files["/work/x.par"] = PackageFile("x", "P");
  // Without a library file the predefined-unit file need not exist.
  host.files.erase("/opt/bin/unitbank.pdf");
  EXPECT_EQ(Run("x"), 0);
  // With one, a missing file is a file error.
  EXPECT_EQ(Run("x,lib"), 3);
  EXPECT_NE(host.err.find("ERR 1001 File not found"), std::string::npos);
  EXPECT_FALSE(Has("/work/lib.PAL"));
  // Found along PATH, and first of all in the current directory.
  host.env["PATH"] = "/usr/bin:/opt/tandol";
  host.files["/opt/tandol/unitbank.pdf"] = "";
  EXPECT_EQ(Run("x,lib"), 0);
  host.files["/work/unitbank.pdf"] = "predefined_unit(['EXTRA'],library_unit,package,spec,1,_).";
  EXPECT_EQ(Run("x,lib"), 0);
}

TEST_F(BankRun, PatternOfParseFiles) {
  host.files["/work/d/b.par"] = PackageFile("b", "B", 3);
  host.files["/work/d/a.par"] = PackageFile("a", "A", 1);
  host.files["/work/d/c.txt"] = "";
  // The extension of a pattern is replaced by the parse-file one; matches in byte order.
  EXPECT_EQ(Run("d/*.*,lib"), 0);
  std::string out = Out();
  EXPECT_NE(out.find("unitbank d/*.par,lib.PAL,"), std::string::npos);
  EXPECT_LT(out.find("Consulting parse file: d/a.par"), out.find("Consulting parse file: d/b.par"));
  // Ids go on from one parse file to the next.
  std::string lib = File("/work/lib.PAL");
  EXPECT_NE(lib.find("entity(1,package,['A']"), std::string::npos);
  EXPECT_NE(lib.find("entity(2,package,['B']"), std::string::npos);

  EXPECT_EQ(Run("d/z*,lib"), 254);
  EXPECT_EQ(Out(),
            "unitbank d/z*.par,lib.PAL,\nConsulting pre-defined units: unitbank.pdf\n"
            "Library file to be created: lib.PAL\nNo files corresponding to d/z*.par\n");
}

TEST_F(BankRun, ArgumentFile) {
  EXPECT_EQ(Run("@list,lib"), 254);
  EXPECT_EQ(Out().substr(Out().find("Opening")),
            "Opening argument file: list\nERROR:  Argument file not found\n\n");
  EXPECT_FALSE(Has("/work/lib.PAL"));

  // Empty lines are skipped; a parse file without header is passed over, the next one read.
  host.files["/work/list"] = "\r\nnohead.par\r\n\r\nx\r\n";
  host.files["/work/nohead.par"] =
      "keyed_tree(key(nohead,1),package_d(package_spec(id('N'),basic_d_item_list([]),empty))).\n";
  host.files["/work/x.par"] = PackageFile("x", "P");
  EXPECT_EQ(Run("@list,lib"), 0);
  EXPECT_NE(Out().find(
                "Consulting parse file: nohead.par\nConsulting parse file: x.par\nAnalyzing ...\n"),
            std::string::npos);
  EXPECT_NE(File("/work/lib.PAL").find("entity(1,package,['P']"), std::string::npos);
  EXPECT_EQ(File("/work/lib.PAL").find("nohead"), std::string::npos);

  // Only failing parse files: an empty library file.
  host.files["/work/list"] = "nohead.par\n";
  EXPECT_EQ(Run("@list,lib"), 0);
  EXPECT_EQ(File("/work/lib.PAL"), "");

  // A listed parse file that does not exist is a file error.
  host.files["/work/list"] = "x\nmissing\n";
  host.files.erase("/work/lib.PAL");
  EXPECT_EQ(Run("@list,lib"), 3);
  EXPECT_NE(host.err.find("ERR 1001 File not found"), std::string::npos);
  EXPECT_FALSE(Has("/work/lib.PAL"));
}

TEST_F(BankRun, OneParseFileWithoutHeaderIsAbnormal) {
  host.files["/work/nohead.par"] = "";
  EXPECT_EQ(Run("nohead,lib"), 254);
  EXPECT_EQ(Out().substr(Out().find("Consulting parse")),
            "Consulting parse file: nohead.par\nAbnormal termination.\n\n");
  EXPECT_FALSE(Has("/work/lib.PAL"));
}

TEST_F(BankRun, LibraryFileThatCannotBeCreated) {
  host.files["/work/x.par"] = PackageFile("x", "P");
  EXPECT_EQ(Run("x,nodir/lib"), 3);
  EXPECT_NE(host.err.find("ERR 1002 Path not found"), std::string::npos);
}

TEST_F(BankRun, FullPathsOfParseFiles) {
  host.cwd = "/work/sub";
  host.files["/work/sub/x.par"] = PackageFile("x", "P");
  host.files["/work/y.par"] = PackageFile("y", "Q", 3);
  host.files["/work/sub/list"] = "./x.par\n../y.par\n/work/sub/x.par\n";
  EXPECT_EQ(Run("@list,lib"), 0);
  std::string lib = File("/work/sub/lib.PAL");
  // The same full path twice: its record is replaced by one at the back.
  EXPECT_EQ(lib.find("parse_file_info('/work/y.par'"), 0u);
  EXPECT_NE(lib.find("\nparse_file_info('/work/sub/x.par'"), std::string::npos);
  EXPECT_EQ(lib.find("parse_file_info('/work/sub/x.par'"),
            lib.rfind("parse_file_info('/work/sub/x.par'"));
}

// ---- Malformed parse files -----------------------------------------------------------------

TEST_F(BankRun, TruncatedParseFile) {
  std::string whole = PackageFile("x", "P");
  host.files["/work/x.par"] = whole.substr(0, whole.size() - 30);
  EXPECT_EQ(Run("x,lib"), 0);
  EXPECT_NE(host.err.find("SYNTAX"), std::string::npos);
  EXPECT_EQ(File("/work/lib.PAL").find("entity("), std::string::npos);
}

TEST_F(BankRun, ClauseWithSyntaxErrorIsSkipped) {
  host.files["/work/x.par"] =
      PackageFile("x", "P") + "\r\nkeyed_tree(key('x',9) oops).\r\n" +
      PackageFile("x", "Q", 3).substr(PackageFile("x", "Q", 3).find("keyed_tree"));
  EXPECT_EQ(Run("x,lib"), 0);
  EXPECT_NE(host.err.find("SYNTAX"), std::string::npos);
  std::string lib = File("/work/lib.PAL");
  EXPECT_NE(lib.find("entity(1,package,['P']"), std::string::npos);
  EXPECT_NE(lib.find("entity(2,package,['Q']"), std::string::npos);
}

TEST_F(BankRun, RefCyclesArePassedOver) {
  // The package holds a ref back to its own clause, a ref to a clause that is a ref to itself,
  // and a ref to a clause that is missing.
  host.files["/work/x.par"] =
      "ada_file('x','/src/x.ada','x.ada').\n"
      "keyed_tree(key('x',2),ref(key('x',2))).\n"
      "keyed_tree(key('x',1),package_d(package_spec(id('P'),basic_d_item_list("
      "[basic_d(ref(key('x',1))),basic_d(ref(key('x',2))),basic_d(ref(key('x',9))),basic_d(ref(key("
      "'x',3)))]),"
      "empty))).\n"
      "keyed_tree(key('x',3),object_d(id_list([id('X')]),'',subtype_indication(type_mark(expanded_"
      "name("
      "[id('Integer')])),empty),empty,srcpos(1,2,1))).\n"
      "keyed_tree(key('x',4),compilation_unit(context_clause(with_clause__use_clause_list__list([])"
      "),"
      "library_unit(ref(key('x',1))))).\n";
  EXPECT_EQ(Run("x,lib"), 0);
  EXPECT_EQ(File("/work/lib.PAL").substr(File("/work/lib.PAL").find("compilation_unit")),
            "compilation_unit(['P'],library_unit,package,spec,'/src/x.ada',key(x,4),_0001).\n"
            "entity(1,package,['P'],[(package_d , key(x,1))|_0001]).\n"
            "entity(2,object,['X','P'],[(object_d , key(x,3)),srcpos(object_d,x,1,2,1)|_0001]).\n"
            "encloses(1,2).\n"
            "exported(2).\n");
}

TEST_F(BankRun, ObjectWithoutTypeMarkAfterATaskType) {
  // With a task type seen, an object whose type has no name to resolve is made as a plain
  // declaration under a new id; the id taken first stays unused.
  host.files["/work/x.par"] =
      "ada_file('x','/src/x.ada','x.ada').\n"
      "keyed_tree(key('x',1),task_d(task_spec('type',id('T'),empty))).\n"
      "keyed_tree(key('x',2),object_d(id_list([id('X')]),'',odd_type_def(numeric_lit('1')),empty,"
      "srcpos(1,2,1))).\n"
      "keyed_tree(key('x',3),package_d(package_spec(id('P'),basic_d_item_list("
      "[basic_d(ref(key('x',1))),basic_d(ref(key('x',2)))]),empty))).\n"
      "keyed_tree(key('x',4),compilation_unit(context_clause(with_clause__use_clause_list__list([])"
      "),"
      "library_unit(ref(key('x',3))))).\n";
  EXPECT_EQ(Run("x,lib"), 0);
  std::string lib = File("/work/lib.PAL");
  EXPECT_NE(lib.find("entity(4,object,['X','P'],[(object_d , key(x,2))|_0001]).\n"),
            std::string::npos)
      << lib;
  EXPECT_EQ(lib.find("entity(3,"), std::string::npos);
  EXPECT_NE(lib.find("encloses(1,4).\n"), std::string::npos);
  EXPECT_NE(lib.find("exported(4).\n"), std::string::npos);
}

TEST_F(BankRun, DeepNestingIsWalkedWithoutExhaustingTheStack) {
  // A procedure whose statements nest 100,000 loops deep, a call in the innermost one.
  constexpr int kDepth = 100000;
  std::string text = "ada_file('x','/src/x.ada','x.ada').\n";
  text += "keyed_tree(key('x',1),stmt(label_list([]),simple_stmt(call_stmt(name(id('Deep')))))).\n";
  for (int i = 0; i < kDepth; ++i) {
    std::string seq = std::to_string(2 * i + 2), stmt = std::to_string(2 * i + 3);
    text += "keyed_tree(key('x'," + seq + "),sequence_of_stmts([ref(key('x'," +
            std::to_string(2 * i + 1) + "))])).\n";
    text += "keyed_tree(key('x'," + stmt +
            "),stmt(label_list([]),compound_stmt(loop_stmt('',empty,ref(key('x'," + seq +
            "))))))." + "\n";
  }
  std::string body = std::to_string(2 * kDepth + 2);
  text += "keyed_tree(key('x'," + body +
          "),subprogram_b(subprogram_spec(id('Deep'),empty),empty,sequence_of_stmts([ref(key('x'," +
          std::to_string(2 * kDepth + 1) + "))]),empty)).\n";
  text += "keyed_tree(key('x'," + std::to_string(2 * kDepth + 3) +
          "),compilation_unit(context_clause(with_clause__use_clause_list__list([])),library_unit("
          "ref(key('x'," +
          body + "))))).\n";
  host.files["/work/x.par"] = text;
  EXPECT_EQ(Run("x,lib"), 0);
  EXPECT_NE(File("/work/lib.PAL").find("call_info(2,call_stmt,1,1,_0001).\n"), std::string::npos);
}

TEST_F(BankRun, CompilationUnitOfUnknownShapeIsPassedOver) {
  host.files["/work/x.par"] =
      "ada_file('x','/src/x.ada','x.ada').\n"
      "keyed_tree(key('x',1),compilation_unit(context_clause(with_clause__use_clause_list__list([])"
      "),"
      "library_unit(ref(key('x',7))))).\n" +
      PackageFile("x", "P", 2).substr(PackageFile("x", "P", 2).find("keyed_tree"));
  EXPECT_EQ(Run("x,lib"), 0);
  EXPECT_NE(File("/work/lib.PAL").find("entity(1,package,['P']"), std::string::npos);
}

}  // namespace
}  // namespace bank
