// Composition: the diagram trees and their file names, written as text. A node reads as its
// label, its attributes in brackets and its children in braces: P[exported]{T{E}}.
#include "strudia/compose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "strudia/diagram_names.h"
#include "strudia/model.h"
#include "strudia/settings.h"
#include "testing/tandol_test.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace strudia {
namespace {

using ul::A;
using ul::Term;

// The elements joined by commas inside brackets, as in [exported,link(expand,t.bde)]. An empty
// list gives an empty string, so a node without attributes reads as its bare label.
std::string Attributes(Term attrs) {
  std::string s;
  for (Term a : ul::ListElements(attrs)) {
    if (!s.empty()) s += ',';
    s += ul::WritePlain(a);
  }
  return s.empty() ? s : "[" + s + "]";
}

// A node record of a tree: the record itself or the reference of one in the store.
Term RecordOf(ul::FactStore& store, Term ref) {
  // Composer puts the dnode term itself into the tree; anything else is taken as a reference and
  // looked up in the store.
  return ref.Deref().Is("dnode", 3) ? ref.Deref() : store.TermOf(ul::RefOf(ref));
}

// The tree as text; a node's label comes from its node_info.
std::string TreeText(ul::FactStore& store, const NodeModel& model, Term tree) {
  // Calls itself once per level of nesting, which suits the small libraries here; the test with
  // thousands of levels uses ChainLength instead.
  tree = tree.Deref();
  auto node = [&](Term ref) {
    Term record = RecordOf(store, ref);
    // The record's first argument is the node id, and the second argument of its node_info is the
    // label. A node whose label is empty reads as select.
    Term info = model.NodeInfo(record.Arg(1));
    std::string label = ul::TextOf(info.Arg(2));
    return (label.empty() ? "select" : label) + Attributes(record.Arg(3));
  };
  auto group = [&](Term nest) {
    std::string s;
    for (Term t : ul::ListElements(nest.Arg(1)))
      s += (s.empty() ? "" : ",") + TreeText(store, model, t);
    return "{" + s + "}";
  };
  // These are the shapes that Compose gives: nest(trees, attributes) for several roots or none,
  // sub(record, nest) for a node with children, and a bare record for a leaf. The nest inside a
  // sub goes through group alone, so attributes on it would not appear in the text.
  if (tree.Is("nest", 2)) return "nest" + Attributes(tree.Arg(2)) + group(tree);
  if (tree.Is("sub", 2)) return node(tree.Arg(1)) + group(tree.Arg(2));
  return node(tree);
}

// The number of nodes from the root down the first children, walked without recursion.
std::size_t ChainLength(Term tree) {
  std::size_t n = 1;
  // In a sub, Arg(2) is the nest, its Arg(1) the list of trees, and the head of that the first
  // child. P{T{E}} counts 1 for P, 2 on reaching T and 3 on reaching E, where the walk stops
  // because a leaf is not a sub.
  for (Term t = tree.Deref(); t.Is("sub", 2); ++n) t = t.Arg(2).Arg(1).Head().Deref();
  return n;
}

struct Composition {
  std::vector<std::pair<std::string, std::string>> diagrams;  // file, tree
  std::string out;
  // The count of failed names that DiagramNames keeps; a unit without a name does not make ok
  // false.
  std::size_t unnamed = 0;
  bool ok = false;
};

// A library text read and completed as a run does it, with the settings of an ini text and the
// top-level file named output, ready to compose.
struct Composing {
  // The order of the steps matters. The library, the output facts and the ini terms must be in the
  // store before the settings are completed and the nodes derived from it. Settings and Composer
  // come last: Composer's constructor already reads output_dir, which is empty here, so file names
  // stand without a directory.
  Composing(std::string_view library, std::string_view ini, const std::string& output)
      : scoped(host) {
    ul::ConsultText(store, library);
    store.AddFront(Term::Struct("output_dir", {A("")}));
    store.AddFront(Term::Struct("diagram_base", {A(output)}));
    // The 8.3 name format goes in front of the case's own terms. It explains shortened file names
    // in the expected texts, such as reading_.bde for Reading_IO.
    AddSettingsTerms(store, std::string("name_format(format_8_3).\n") + std::string(ini));
    names.CheckOutputName(store);
    CompleteSettings(store);
    DeriveNodes(store, model);
    settings.emplace(store);
    composer.emplace(store, model, *settings, names);
  }
  // Members are built in this order and destroyed in reverse. The host exists before scoped refers
  // to it, and the composer goes before the settings, model, names and store that it holds by
  // reference.
  ul::MemoryHost host;
  ul::ScopedHost scoped;
  ul::FactStore store;
  DiagramNames names;
  NodeModel model;
  // Optional, because settings and composer can be built only once the constructor's body has
  // filled the store.
  std::optional<Settings> settings;
  std::optional<Composer> composer;
};

// Composes every diagram of a library text: each tree as text, or as the length of its chain of
// first children.
Composition ComposeLibrary(std::string_view library, std::string_view ini = "",
                           const std::string& output = "out.bde", bool render = true) {
  Composing run(library, ini, output);
  Composition c;
  // Takes the place of layout and file writing, so the tests see the trees exactly as composed.
  // The text is made inside the call, while the store and model that TreeText needs are still
  // there. Diagrams are appended in the order in which they are generated, and the tests compare
  // that order too.
  run.composer->SetGenerator([&](Term tree, const std::string& file) {
    c.diagrams.emplace_back(
        file, render ? TreeText(run.store, run.model, tree) : std::to_string(ChainLength(tree)));
    return true;
  });
  c.ok = run.composer->ComposeSystem();
  // Console text goes to the memory host, which ends with run, so it is copied out here.
  c.out = run.host.out;
  c.unnamed = run.names.failures();
  return c;
}

using Diagrams = std::vector<std::pair<std::string, std::string>>;

// A library package P whose specification declares a task T with an entry E and no accept.
constexpr std::string_view kPackageTaskEntry =
    "entity(1,package,['P'],[(package_d , key(p,3))|_]).\n"
    "entity(2,task,['T','P'],_).\n"
    "entity(3,entry,['E','T','P'],_).\n"
    "encloses(1,2).\nencloses(2,3).\nexported(2).\nexported(3).\n"
    "parse_file_info('/s/p.par',p,'/s/p.ads',32,time(1,2,3,0),date(2026,1,1),10).\n";

// The three levels show which depth expands in which diagram. In the system diagram P, at depth 1,
// has the link and T has none; in P's diagram T, at depth 2, has it. E has nothing inside and gets
// no diagram. P alone has a source link, because T's entity names no module.
TEST(Compose, PackageTaskAndEntryGiveThreeDiagrams) {
  Composition c = ComposeLibrary(kPackageTaskEntry);
  EXPECT_TRUE(c.ok);
  EXPECT_EQ(c.diagrams,
            (Diagrams{{"out.bde",
                       "P[link(expand,p.bde),diagram_file(out.bde)]"
                       "{T[exported]{E[exported]}}"},
                      {"p.bde",
                       "P[link(source,/s/p.ads),diagram_kind(package),diagram_file(p.bde),"
                       "property(parent_path,out.bde)]"
                       "{T[exported,link(expand,t.bde)]{E[exported]}}"},
                      {"t.bde",
                       "T[exported,diagram_kind(task),diagram_file(t.bde),"
                       "property(parent_path,p.bde)]{E[exported]}"}}));
}

TEST(Compose, SettingsChangeDepthExpansionAndKinds) {
  // P holds a package Q, with an object X in it, and a task T. T is empty, so it gets no diagram
  // in any of the cases, while Q gets one wherever P's own diagram exists to expand it.
  const std::string_view nested_package =
      "entity(1,package,['P'],_).\nentity(2,package,['Q','P'],_).\n"
      "entity(3,task,['T','P'],_).\nentity(4,object,['X','Q','P'],_).\n"
      "encloses(1,2).\nencloses(1,3).\nencloses(2,4).\n"
      "exported(2).\nexported(3).\nexported(4).\n";
  // Each case gives the whole list of diagrams, so an extra, missing or reordered file fails it
  // just as a wrong tree does.
  struct Case {
    std::string_view library, ini;
    Diagrams expected;
  } cases[] = {
      // Roots become leaves of the system diagram but keep their own diagrams.
      {kPackageTaskEntry,
       "depth_limit(system, 1).",
       {{"out.bde", "P[link(expand,p.bde),diagram_file(out.bde)]"},
        {"p.bde",
         "P[link(source,/s/p.ads),diagram_kind(package),diagram_file(p.bde),"
         "property(parent_path,out.bde)]{T[exported,link(expand,t.bde)]{E[exported]}}"},
        {"t.bde",
         "T[exported,diagram_kind(task),diagram_file(t.bde),"
         "property(parent_path,p.bde)]{E[exported]}"}}},
      // The root of a package diagram never expands into itself; nothing else is at depth 1.
      {kPackageTaskEntry,
       "expand_level(package, 1).",
       {{"out.bde", "P[link(expand,p.bde),diagram_file(out.bde)]{T[exported]{E[exported]}}"},
        {"p.bde",
         "P[link(source,/s/p.ads),diagram_kind(package),diagram_file(p.bde),"
         "property(parent_path,out.bde)]{T[exported]{E[exported]}}"}}},
      // A unit's name in a key is compared ignoring case: p limits the diagram of P.
      {kPackageTaskEntry,
       "depth_limit(p, 1).",
       {{"out.bde", "P[link(expand,p.bde),diagram_file(out.bde)]{T[exported]{E[exported]}}"},
        {"p.bde",
         "P[link(source,/s/p.ads),diagram_kind(package),diagram_file(p.bde),"
         "property(parent_path,out.bde)]"}}},
      // Only packages of a root package in the system diagram.
      {nested_package,
       "exported_kinds(system, package, (1, 1), [package]).",
       {{"out.bde", "P[link(expand,p.bde),diagram_file(out.bde)]{Q[exported]}"},
        {"p.bde",
         "P[diagram_kind(package),diagram_file(p.bde),property(parent_path,out.bde)]"
         "{Q[exported,link(expand,q.bde)]{X[exported]},T[exported]}"},
        {"q.bde",
         "Q[exported,diagram_kind(package),diagram_file(q.bde),"
         "property(parent_path,p.bde)]{X[exported]}"}}},
      // units spreads to package: nodes at depth 2 of a package diagram are leaves.
      {nested_package,
       "depth_limit(units, 2).",
       {{"out.bde", "P[link(expand,p.bde),diagram_file(out.bde)]{Q[exported],T[exported]}"},
        {"p.bde",
         "P[diagram_kind(package),diagram_file(p.bde),property(parent_path,out.bde)]"
         "{Q[exported,link(expand,q.bde)],T[exported]}"},
        {"q.bde",
         "Q[exported,diagram_kind(package),diagram_file(q.bde),"
         "property(parent_path,p.bde)]{X[exported]}"}}},
      // A word other than all or units admits nothing: P's diagram would show nothing, so P
      // gets none.
      {nested_package,
       "exported_kinds(package, package, (1, 1), none).",
       {{"out.bde", "P[diagram_file(out.bde)]{Q[exported],T[exported]}"}}},
  };
  for (const Case& k : cases) {
    // Names the failing case by its settings, since several cases share a library.
    SCOPED_TRACE(k.ini);
    EXPECT_EQ(ComposeLibrary(k.library, k.ini).diagrams, k.expected);
  }
}

// Main has no children, so its own diagram would show nothing and HasOwnDiagram refuses it. As the
// single root it is the whole tree, and the diagram attributes go on its own record rather than on
// a nest.
TEST(Compose, LoneSubprogramIsALeafWithoutDiagram) {
  EXPECT_EQ(ComposeLibrary("entity(1,subprogram,['Main'],_).").diagrams,
            (Diagrams{{"out.bde", "Main[diagram_file(out.bde)]"}}));
  // No node at all: an empty group.
  EXPECT_EQ(ComposeLibrary("").diagrams, (Diagrams{{"out.bde", "nest[diagram_file(out.bde)]{}"}}));
}

// File names collide without regard to case. The top-level IO.bde already takes io.bde, so
// numbering starts at io1.bde for Io and goes on to io2.bde for IO. The names belong to node ids,
// not to labels: each link and each parent_path has to lead to the right one of the two units.
TEST(Compose, UnitsOfOneNameGetNumberedFilesAndTheirOwnLinks) {
  Composition c = ComposeLibrary(
      "entity(1,package,['Io'],_).\nentity(2,subprogram,['Put','Io'],_).\n"
      "entity(3,package,['IO'],_).\nentity(4,subprogram,['Get','IO'],_).\n"
      "encloses(1,2).\nencloses(3,4).\nexported(2).\nexported(4).\n",
      "", "IO.bde");
  EXPECT_EQ(c.diagrams,
            (Diagrams{{"IO.bde",
                       "nest[diagram_file(IO.bde)]{Io[link(expand,io1.bde)]{Put[exported]},"
                       "IO[link(expand,io2.bde)]{Get[exported]}}"},
                      {"io1.bde",
                       "Io[diagram_kind(package),diagram_file(io1.bde),"
                       "property(parent_path,IO.bde)]{Put[exported]}"},
                      {"io2.bde",
                       "IO[diagram_kind(package),diagram_file(io2.bde),"
                       "property(parent_path,IO.bde)]{Get[exported]}"}}));
}

TEST(Compose, AcceptsStandWhereTheirEntriesStood) {
  // Task T: entry E accepted twice (in a select with a delay, and alone), entry F never, and an
  // accept of an entry without node, which is left out.
  Composition c = ComposeLibrary(
      "entity(1,task,['T'],[(task_d , key(t,1)),(task_b , key(t1,2))|_]).\n"
      "entity(2,entry,['E','T'],[srcpos(formal_part,t,10,5,1)|_]).\n"
      "entity(3,entry,['F','T'],_).\n"
      "encloses(1,2).\nencloses(1,3).\n"
      "select_info(4,1,_).\naccept_info(5,4,2,_).\naccept_info(6,1,2,_).\n"
      "accept_info(8,1,99,_).\ndelay_info(7,4,_).\n"
      "exported(2).\nexported(3).\n"
      "parse_file_info('/s/t.par',t,'/s/t.ads',32,time(1,2,3,0),date(2026,1,1),10).\n"
      "parse_file_info('/s/t1.par',t1,'/s/t.adb',32,time(1,2,3,0),date(2026,1,1),10).\n");
  // F has no accept and stays as an entry. E's place is taken by accept 5, inside select 4 beside
  // the delay, and by accept 6 directly under T; accept 8 refers to an entry 99 that has no
  // entity. The exported(2) fact names the entry and not its accepts, so E reads without
  // [exported]. Modules t and t1 lead to two files, hence the separate spec and body links in T's
  // own diagram.
  EXPECT_EQ(c.diagrams,
            (Diagrams{{"out.bde",
                       "T[link(expand,t.bde),diagram_file(out.bde)]"
                       "{F[exported],select{E,delay_info},E}"},
                      {"t.bde",
                       "T[link(spec_source,/s/t.ads),link(body_source,/s/t.adb),"
                       "diagram_kind(task),diagram_file(t.bde),"
                       "property(parent_path,out.bde)]{F[exported],select{E,delay_info},E}"}}));
}

TEST(Compose, SourceLinksOfGenericsAndInstances) {
  const std::string_view pfi =
      "parse_file_info('/s/g.par',g,'/s/g.ads',32,time(1,2,3,0),date(2026,1,1),10).\n"
      "parse_file_info('/s/i.par',i,'/s/i.ads',32,time(1,2,3,0),date(2026,1,1),10).\n";
  std::string library =
      std::string(pfi) +
      "entity(1,generic,['G'],[(generic_d , key(g,1)),(subprogram_kind , package),"
      "(package_b , key(g,2))|_]).\nentity(2,object,['X','G'],_).\n"
      "entity(3,instantiation,['I'],[(generic_instantiation , key(i,1)),(generic_ref , 1)|_]).\n"
      "entity(4,object,['Y','I'],_).\nencloses(1,2).\nencloses(3,4).\n"
      "exported(2).\nexported(4).\n";
  Composition c = ComposeLibrary(library);
  // Stops the test here if a diagram is missing, because the checks below index the list.
  ASSERT_EQ(c.diagrams.size(), 3u);
  // The diagram kind is package, although the entity's class is generic.
  EXPECT_EQ(c.diagrams[1].second,
            "G[link(source,/s/g.ads),diagram_kind(package),diagram_file(g.bde),"
            "property(parent_path,out.bde)]{X[exported]}");
  EXPECT_EQ(c.diagrams[2].second,
            "I[link(source,/s/i.ads),link(generic_source,/s/g.ads),diagram_kind(package),"
            "diagram_file(i.bde),property(parent_path,out.bde)]{Y[exported]}");
}

// D must come before C, although C is expanded from A together with B: B's nested diagrams are
// finished before B's sibling is taken. The entries K and L are there so that D and C have
// contents and so diagrams of their own.
TEST(Compose, NestedDiagramsComeDepthFirst) {
  // A holds B and C, B holds D: A's diagram, then B's, then D's, then C's.
  std::string library =
      "entity(9,package,['Top'],_).\nentity(1,package,['A','Top'],_).\n"
      "entity(2,task,['B','A','Top'],_).\nentity(3,task,['C','A','Top'],_).\n"
      "entity(4,task,['D','B','A','Top'],_).\nentity(5,entry,['K','D','B','A','Top'],_).\n"
      "entity(6,entry,['L','C','A','Top'],_).\n"
      "encloses(9,1).\nencloses(1,2).\nencloses(1,3).\nencloses(2,4).\nencloses(4,5).\n"
      "encloses(3,6).\nexported(1).\nexported(5).\nexported(6).\n";
  std::vector<std::string> files;
  for (const auto& [file, tree] : ComposeLibrary(library).diagrams) files.push_back(file);
  EXPECT_EQ(files,
            (std::vector<std::string>{"out.bde", "top.bde", "a.bde", "b.bde", "d.bde", "c.bde"}));
}

TEST(Compose, ContainmentThatLoopsEnds) {
  // A damaged library in which task 3 encloses its own parent 2.
  Composition c = ComposeLibrary(
      "entity(1,package,['R'],_).\nentity(2,task,['S','R'],_).\nentity(3,task,['U','S','R'],_).\n"
      "encloses(1,2).\nencloses(2,3).\nencloses(3,2).\nexported(2).\n");
  std::vector<std::string> files;
  for (const auto& [file, tree] : c.diagrams) files.push_back(file);
  // Expansion goes from R to S to U, and U's diagram would expand S again. S is still open at that
  // point, so the list ends with u.bde instead of going round without end.
  EXPECT_EQ(files, (std::vector<std::string>{"out.bde", "r.bde", "s.bde", "u.bde"}));
  // Inside U's diagram, S would hold U again. U is already on the path from the root, so S is left
  // a leaf, with a link to the s.bde generated before.
  EXPECT_EQ(c.diagrams[3].second,
            "U[diagram_kind(task),diagram_file(u.bde),property(parent_path,s.bde)]"
            "{S[exported,link(expand,s.bde)]}");
}

TEST(Compose, DeepNestingNeedsNoMachineStack) {
  // Deep enough that a walk calling itself for each level would put the machine stack to the test.
  constexpr int kDepth = 10000;
  std::string library = "entity(1,package,['P1'],_).\n";
  // Each package encloses the next, so P1 is the only root and the containment is one straight
  // chain.
  for (int i = 2; i <= kDepth; ++i) {
    library += "entity(" + std::to_string(i) + ",package,['P" + std::to_string(i) + "'],_).\n";
    library += "encloses(" + std::to_string(i - 1) + "," + std::to_string(i) + ").\n";
    library += "exported(" + std::to_string(i) + ").\n";
  }
  // The limit of 20000 lies above the 10000 levels, so nothing is cut off. Level 0 matches no
  // depth, since depths start at 1, so no package inside P1's diagram expands. Rendering is off
  // because TreeText calls itself per level.
  Composition c = ComposeLibrary(library, "depth_limit(units, 20000). expand_level(units, 0).",
                                 "out.bde", /*render=*/false);
  // The system diagram and P1's own diagram.
  ASSERT_EQ(c.diagrams.size(), 2u);
  // P1's diagram must hold the whole chain, one node per package.
  EXPECT_EQ(c.diagrams[1].second, std::to_string(kDepth));
}

TEST(Compose, AUnitWithoutAFreeNameIsReportedAndLeftOut) {
  // 101 units named X: x.bde, x1.bde ... x99.bde, and none for the last.
  std::string library;
  // Packages get the odd ids and their objects the even ones: 1 and 2 for the first pair, 201 and
  // 202 for the last. The object V is needed because a package with nothing to show would not ask
  // for a file name at all.
  for (int i = 0; i < 101; ++i) {
    int unit = 2 * i + 1;
    library += "entity(" + std::to_string(unit) + ",package,['X'],_).\n";
    library += "entity(" + std::to_string(unit + 1) + ",object,['V','X'],_).\n";
    library += "encloses(" + std::to_string(unit) + "," + std::to_string(unit + 1) + ").\n";
  }
  Composition c = ComposeLibrary(library);
  // A unit left without a name is reported and counted, but the run still succeeds.
  EXPECT_TRUE(c.ok);
  EXPECT_EQ(c.unnamed, 1u);
  // The system diagram and 100 named units: x.bde and the 99 numbered ones.
  ASSERT_EQ(c.diagrams.size(), 101u);
  // Index 0 is the system diagram and index 1 is x.bde, so index 100 is x99.bde.
  EXPECT_EQ(c.diagrams[100].first, "x99.bde");
  EXPECT_NE(c.out.find("ERROR:  no diagram file name is left for X; its diagram is not written"),
            std::string::npos);
  // A package with a diagram ends in its link's bracket, as in X[link(expand,x99.bde)]; the bare X
  // before the closing brace shows that the last one has no link.
  EXPECT_TRUE(c.diagrams[0].second.ends_with(",X}"));  // the last one has no link
}

TEST(Compose, AFailingDiagramStopsTheRest) {
  Composing run(kPackageTaskEntry, "", "out.bde");
  std::vector<std::string> files;
  // Refuses P's diagram, the second of three. The file is noted before the answer is given, so the
  // list shows that p.bde was tried and that t.bde, which P's diagram would have expanded, was not
  // reached.
  run.composer->SetGenerator([&](Term, const std::string& file) {
    files.push_back(file);
    return file != "p.bde";
  });
  EXPECT_FALSE(run.composer->ComposeSystem());
  EXPECT_EQ(files, (std::vector<std::string>{"out.bde", "p.bde"}));
  // The per-diagram records are gone after each diagram.
  EXPECT_TRUE(run.store.RecordedRefs(A("dnode")).empty());
}

// The bundled example through td_syntax and unitbank: every diagram of its library file. The
// entries of Sampler and Watchdog have accepts, which stand in their places; those of the task
// object Samplers have none.
TEST(Compose, SensorExampleFromItsLibraryFile) {
  namespace fs = std::filesystem;
  // The example is copied and processed in a scratch directory, so the files that the two programs
  // write do not land in the source tree.
  tandol_test::ScratchDir dir;
  for (const auto& f : fs::directory_iterator(fs::path(TANDOL_SOURCE_DIR) / "examples/sensor"))
    fs::copy_file(f.path(), dir / f.path().filename());
  // This run has to come first: unitbank below reads the files.arg named here. ASSERT ends the
  // test when a step fails, as the later ones would have nothing to work on.
  ASSERT_EQ(
      tandol_test::run(tandol_test::built_command(dir.path(), "td_syntax",
                                                  {"-l3", "-r=files.arg", "@sources.lst", "."}))
          .status,
      0);
  ASSERT_EQ(
      tandol_test::run(tandol_test::built_command(dir.path(), "unitbank", {"@files.arg,lib.PAL,"}))
          .status,
      0);
  std::string library = tandol_test::read_file(dir / "lib.PAL");
  // The library file holds full source paths under the scratch directory, which would get into the
  // source links. They are replaced by /s/ so that the expected text is the same wherever the test
  // runs.
  std::string prefix = dir.str() + "/";
  // Each pass replaces one occurrence. The loop ends because the replacement does not contain the
  // scratch path.
  for (std::size_t at; (at = library.find(prefix)) != std::string::npos;)
    library.replace(at, prefix.size(), "/s/");
  Composition c = ComposeLibrary(library, "", "sensor.bde");
  // Monitor shows how the two views differ: in the system diagram it is a leaf, because its
  // Watchdog is not exported, yet it has a link, since its own diagram does show Watchdog. Sampler
  // gets spec and body links, while Samplers has no source link at all. The files come depth
  // first: the three units inside Sensors precede Display, and Reading_IO precedes Monitor.
  EXPECT_EQ(c.diagrams,
            (Diagrams{{"sensor.bde",
                       "nest[diagram_file(sensor.bde)]{Sensors[link(expand"
                       ",sensors.bde)]{Sampler[exported]{select[exported]{Latest[exported]"
                       ",Stop[exported],delay_info[exported]},Start[exported]}"
                       ",Samplers[exported]{Start[exported],Latest[exported],Stop[exported]}"
                       ",Start_All[exported],Stop_All[exported],Average[exported]}"
                       ",Display[link(expand,display.bde)]{Show[exported]},Monitor[link(expand"
                       ",monitor.bde)]}"},
                      {"sensors.bde",
                       "Sensors[link(spec_source,/s/sensors.ads),link(body_source"
                       ",/s/sensors.adb),diagram_kind(package),diagram_file(sensors.bde)"
                       ",property(parent_path,sensor.bde)]{Sensor_Id[exported]"
                       ",Reading[exported],Sampler[exported,link(expand"
                       ",sampler.bde)]{select[exported]{Latest[exported],Stop[exported]"
                       ",delay_info[exported]},Start[exported]},Samplers[exported,link(expand"
                       ",samplers.bde)]{Start[exported],Latest[exported],Stop[exported]}"
                       ",Start_All[exported],Stop_All[exported],Average[exported,link(expand"
                       ",average.bde)],Sample}"},
                      {"sampler.bde",
                       "Sampler[exported,link(spec_source,/s/sensors.ads),link(body_source"
                       ",/s/sensors.adb),diagram_kind(task),diagram_file(sampler.bde)"
                       ",property(parent_path,sensors.bde)]{My_Id,Current"
                       ",select[exported]{Latest[exported],Stop[exported]"
                       ",delay_info[exported]},Start[exported]}"},
                      {"samplers.bde",
                       "Samplers[exported,diagram_kind(task),diagram_file(samplers.bde)"
                       ",property(parent_path,sensors.bde)]{Start[exported],Latest[exported]"
                       ",Stop[exported]}"},
                      {"average.bde",
                       "Average[exported,link(spec_source,/s/sensors.ads),link(body_source"
                       ",/s/sensors.adb),diagram_kind(subprogram),diagram_file(average.bde)"
                       ",property(parent_path,sensors.bde)]{Sum,Value}"},
                      {"display.bde",
                       "Display[link(spec_source,/s/display.ads),link(body_source"
                       ",/s/display.adb),diagram_kind(package),diagram_file(display.bde)"
                       ",property(parent_path,sensor.bde)]{Show[exported]"
                       ",Reading_IO[link(expand,reading_.bde)]{DEFAULT_WIDTH[exported]"
                       ",DEFAULT_BASE[exported],GET[exported],GET[exported],PUT[exported]"
                       ",PUT[exported],GET[exported],PUT[exported]}}"},
                      {"reading_.bde",
                       "Reading_IO[link(source,/s/display.adb),diagram_kind(package)"
                       ",diagram_file(reading_.bde),property(parent_path"
                       ",display.bde)]{DEFAULT_WIDTH[exported],DEFAULT_BASE[exported]"
                       ",GET[exported],GET[exported],PUT[exported],PUT[exported],GET[exported]"
                       ",PUT[exported]}"},
                      {"monitor.bde",
                       "Monitor[link(source,/s/monitor.adb),diagram_kind(subprogram)"
                       ",diagram_file(monitor.bde),property(parent_path"
                       ",sensor.bde)]{Watchdog[link(expand"
                       ",watchdog.bde)]{select[exported]{Kick[exported]"
                       ",delay_info[exported]}}}"},
                      {"watchdog.bde",
                       "Watchdog[link(source,/s/monitor.adb),diagram_kind(task)"
                       ",diagram_file(watchdog.bde),property(parent_path"
                       ",monitor.bde)]{select[exported]{Kick[exported],delay_info[exported]}}"}}));
}

}  // namespace
}  // namespace strudia
