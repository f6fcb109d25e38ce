// The layout stage of whole diagrams from fact-store trees: exact files of small diagrams, the
// records of texts, links, selects and arcs, and every file re-read by the independent reader.
#include <gtest/gtest.h>

#include "strudia/bde7.h"
#include "strudia/bde7_check.h"
#include "strudia/model.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace strudia {
namespace {

using ul::Term;

// An open attribute list of the elements written in the text.
Term OpenList(std::string_view elements) {
  return elements.empty() ? Term::NewVar() : ul::ParseTerm("[" + std::string(elements) + "|_]");
}

// A store with the built-in zoom table and layout parameters, facts added from text, dnode
// records made on demand, and the console and files of a memory host.
class Store {
 public:
  Store() : scoped_(host_) {
    ul::ConsultText(store_,
                    "layout_parameters(12,12,12,16,8,14,10,6,8,4).\n"
                    "zoom(5,449,231,7,12). zoom(4,583,298,7,13). zoom(3,694,358,7,9).\n"
                    "zoom(2,1166,601,6,16). zoom(1,1822,941,6,12).\n");
  }
  void Facts(std::string_view text) { ul::ConsultText(store_, text); }
  // A dnode record of id with the attributes (a list text, left open) as a tree term.
  Term Node(int id, std::string_view attrs = "") {
    Term list = OpenList(attrs);
    ul::Ref ref =
        store_.RecordBack(ul::A("dnode"), Term::Struct("dnode", {ul::I(id), Term::NewVar(), list}));
    return ul::RefTerm(ref);
  }
  std::string Layout(Term tree) {
    model_.Build(store_);
    std::string text;
    EXPECT_TRUE(LayoutDiagram(store_, model_, tree, text));
    return text;
  }
  ul::MemoryHost host_;
  ul::ScopedHost scoped_;
  ul::FactStore store_;
  NodeModel model_;
};

Term Nest(std::vector<Term> items, std::string_view attrs = "") {
  Term list = OpenList(attrs);
  return Term::Struct("nest", {Term::List(items), list});
}
Term Sub(Term node, std::vector<Term> items) { return Term::Struct("sub", {node, Nest(items)}); }

std::string Crlf(std::string_view lines) {
  std::string out;
  for (char c : lines) c == '\n' ? out += "\r\n" : out += c;
  return out;
}

TEST(LayoutDiagram, OneLeafGivesTheWholeFile) {
  Store s;
  s.Facts("node_info(1,'Main_Loop',subprogram_node,'',5).");
  std::string text = s.Layout(s.Node(1));
  // 64 x 16 at level 4, scale 0.9 x 583 / 64; box (0, 0, 525, -131), label line at -66.
  EXPECT_EQ(text, Crlf("bdefile7 BUHR\n0\n1\n1 3\n263  -65\n38 33\n0 37\n1 49\nMain_Loop\n0 -1\n"
                       "0\n9\n1 0\n0\n"));
  EXPECT_EQ(s.host_.out, Crlf("Sizing nodes ...\nComputing diagram layout ....\n"
                              "Diagram mapped into zoom level 4\nLocating nodes ...\n"
                              "Numbering nodes and parents ...\n"
                              "Mapping to logical coordinate space ...\n"
                              "Writing diagram file ...\n"));
}

TEST(LayoutDiagram, EmptySystemDiagramIsValid) {
  Store s;
  std::string text = s.Layout(Nest({}));
  EXPECT_EQ(text, Crlf("bdefile7 BUHR\n0\n9\n0 0\n0\n"));
  EXPECT_TRUE(bde7_check::Check(text).errors.empty());
}

TEST(LayoutDiagram, ParentPathLinksSelectsTextsAndArcs) {
  Store s;
  // A task T owning a select with an accept of entry E (with its text) and a delay, a package P
  // with two links calling T twice by the same call and once to a node outside the diagram.
  s.host_.files["/src/t.ada"] =
      "task T is\r\n   entry E (X : in Integer;\n            Y : out Integer);\nend T;";
  s.Facts(
      "parse_file_info('/p/t.par',t,'/src/t.ada',32,time(0,0,0,0),date(2026,1,1),10).\n"
      "entity(1,task,['T'],[srcpos(formal_part,t,22,200,2),srcpos(object_d,nomodule,0,4,1)|_]).\n"
      "entity(3,package,['P'],_).\n"
      "select_info(2,1,_). accept_info(4,2,9,[srcpos(alternative,t,0,9,1)|_]).\n"
      "delay_info(5,2,[srcpos(delay_stmt,t,60,0,0)|_]).\n"
      "call_info(6,entry_call_stmt,3,1,[srcpos(aggregate,t,0,6,1)|_]).\n"
      "call_info(6,entry_call_stmt,3,1,[srcpos(aggregate,t,0,6,1)|_]).\n"
      "call_info(7,call_stmt,3,99,_).\n"
      "exported(4). exported(5).\n"
      "node_info(1,'T',task_node,'',5). node_info(2,'',select_node,'',5).\n"
      "node_info(4,'E',entry_node,'',5). node_info(5,delay_info,entry_node,'',5).\n"
      "node_info(3,'P',package_node,'',5).\n");
  Term task = Sub(s.Node(1, "link(expand,'t.bde')"),
                  {Sub(s.Node(2), {s.Node(4, "exported"), s.Node(5, "exported")})});
  Term pkg = s.Node(3, "link(spec_source,'/src/p.ads'),link(body_source,'/src/p.adb')");
  std::string text = s.Layout(Nest({task, pkg}, "property(parent_path,'sys.bde')"));
  bde7_check::Summary sum = bde7_check::Check(text);
  EXPECT_TRUE(sum.errors.empty()) << ::testing::PrintToString(sum.errors) << text;
  EXPECT_EQ(sum.nodes, 5);
  EXPECT_EQ(sum.arcs, 1);
  EXPECT_EQ(sum.labels, (std::vector<std::string>{"T", "", "E", "delay_info", "P"}));
  EXPECT_EQ(text.substr(0, 38), Crlf("bdefile7 BUHR\n1\nParentPath=sys.bde\n"));
  // The task's formal part is clipped at the end of its file and split into CR LF lines (a
  // region of a module without parse_file_info is left out); the expand link adds 8192.
  EXPECT_NE(text.find(Crlf("0 8229\n1 49\nT\n")), std::string::npos) << text;
  EXPECT_NE(text.find(Crlf("4\n(X : in Integer;\n            Y : out Integer);\nend T;\n"
                           "link expand t.bde;\n0 0\n")),
            std::string::npos)
      << text;
  // The select's empty label is the single line 0; its exported accept with the alternative
  // text carries 5 + 256, the exported delay inside the select 5 (its empty region no line).
  EXPECT_NE(text.find(Crlf("1 37\n0\n0\n")), std::string::npos) << text;
  EXPECT_NE(text.find(Crlf(" 261\n1 49\nE\n")), std::string::npos) << text;
  EXPECT_NE(text.find(Crlf("2 5\n1 49\ndelay_info\n0 0\n0\n")), std::string::npos) << text;
  // Two links and no text, and one arc of the two equal calls with its text.
  EXPECT_NE(text.find(Crlf("2\nlink spec_source /src/p.ads;\nlink body_source /src/p.adb;\n0 0\n")),
            std::string::npos);
  EXPECT_NE(text.find(Crlf("2\n1\n0:5 0:1\n7 1 0\n0\n1\ntask T\n0 0\n9\n5 1\n0\n")),
            std::string::npos)
      << text;
}

TEST(LayoutDiagram, NestingTenThousandDeep) {
  Store s;
  std::string facts;
  const int depth = 10000;
  for (int i = 1; i <= depth; ++i)
    facts +=
        "node_info(" + std::to_string(i) + ",'N" + std::to_string(i) + "',package_node,'',5).\n";
  s.Facts(facts);
  Term tree = s.Node(depth);
  for (int i = depth - 1; i >= 1; --i) tree = Sub(s.Node(i), {tree});
  std::string text = s.Layout(tree);
  bde7_check::Summary sum = bde7_check::Check(text);
  EXPECT_TRUE(sum.errors.empty());
  EXPECT_EQ(sum.nodes, depth);
}

TEST(Bde7, SymbolUnitsAndLineSplitting) {
  ASSERT_TRUE(bde7::UnitsOf(22));
  EXPECT_EQ(bde7::UnitsOf(22)->ux, 14);
  EXPECT_EQ(bde7::UnitsOf(10)->ux, 12);
  EXPECT_FALSE(bde7::UnitsOf(7));
  EXPECT_FALSE(bde7::UnitsOf(25));
  using Lines = std::vector<std::string>;
  EXPECT_EQ(bde7::SplitLines(""), Lines{});
  EXPECT_EQ(bde7::SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(bde7::SplitLines("a\n"), Lines{"a"});
  EXPECT_EQ(bde7::SplitLines("\n\n"), (Lines{"", ""}));
}

}  // namespace
}  // namespace strudia
