// depdia, the with-dependency diagram generator: parse files in, the dependency report, one
// argument file of Ada sources in compilation order per diagram and version-7 diagram files out.
//
// The model is kept in tables of its own (units, dependencies, nodes, diagrams) whose order is
// the order in which facts would stand in a store: records added at the front get a smaller order
// number than everything before them, records added at the back a greater one. Every lookup the
// stages need is indexed, so a run is near-linear in units and with-clauses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "strudia/generator_shared.h"
#include "unitlib/fact_store.h"
#include "unitlib/host.h"
#include "unitlib/term.h"

namespace dep {

// A unit name, outermost name first: [P] for a library unit, [P, Q] for the subunit Q of P.
using Name = std::vector<std::string>;

// One console line: the two texts, then CR LF.
void Say(std::string_view a, std::string_view b = {});

std::string NameKey(const Name& n);  // exact, for lookups
std::string UpperKey(const Name& n);  // ignoring letter case
std::string PlainName(const Name& n);  // [P,Q], as the plain term writer shows a list of atoms
std::string DottedName(const Name& n);  // P.Q
bool IsProperPrefix(const Name& prefix, const Name& n);

enum class Category { kLibraryUnit, kLibraryUnitB, kSubunit, kPseudo };
enum class UnitClass { kPackage, kSubprogram, kGeneric, kTask, kMissingUnit, kDiagramReference };
enum class UnitKind { kSpec, kBody, kInstance, kUnset };

std::string_view ClassWord(UnitClass c);
std::string_view KindWord(UnitKind k);

// The file extensions and names this program chooses.
inline constexpr std::string_view kParseExtension = ".par";
inline constexpr std::string_view kDiagramExtension = ".BDE";
inline constexpr std::string_view kReportExtension = ".DEP";
inline constexpr std::string_view kArgumentExtension = ".ARG";
inline constexpr std::string_view kDefaultDiagramName = "DEPDIA.BDE";
inline constexpr std::string_view kPredefinedUnitFile = "depdia.std";
inline constexpr std::string_view kPredefinedSource = "predefined_source";

struct Unit {
  Name name;
  Category category = Category::kLibraryUnit;
  UnitClass cls = UnitClass::kPackage;
  UnitKind kind = UnitKind::kUnset;
  std::string source;
  bool predefined = false;  // read from depdia.std
  int sequence = 0;
  std::string subprogram_kind;  // generic declarations and instantiations; empty when absent
  bool alive = true;
};

struct Dependency {
  Name from;
  UnitKind kind = UnitKind::kSpec;
  Name target;
  std::int64_t order = 0;
  bool alive = true;
};

struct Node {
  Name name;  // a reference node: [diagram id]
  int number = 0;
  bool reference = false;  // an overview node standing for a diagram
  std::string link;  // reference node: the file name of its diagram
  std::vector<std::string> lines;  // the label, cut into lines
  double w = 0, bh = 0, w2 = 0, w3 = 0;  // box width, height; task widths
  bool task = false;
};

// A node drawn in a diagram.
struct Placed {
  int node = 0;
  int level = 0;  // 0: unset
  std::int64_t order = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Diagram {
  bool top = false;  // the single diagram or the overview: named after the output
  bool overview = false;
  Name root;
  std::string id;
  std::string file;  // empty when no free name was left
  std::vector<Placed> records;
  std::unordered_map<int, std::size_t> index;  // node -> records
  std::unordered_set<std::uint64_t> back_edges;  // From << 32 | To
  std::int64_t front = 0, back = 0;
  std::vector<std::vector<int>> levels;  // composed: node ids per level, ascending
  std::vector<int> level_numbers;  // the level of each entry of levels
  std::vector<double> level_w, level_h;
  double width = 0, height = 0;
  double page_w = 0, page_h = 0;
  int zoom_level = 1;

  bool Has(int node) const { return index.count(node) != 0; }
  bool IsBackEdge(int from, int to) const {
    return back_edges.count(static_cast<std::uint64_t>(from) << 32 |
                            static_cast<std::uint32_t>(to)) != 0;
  }
  void AddFront(int node);
  void MoveToBack(int node, int level);
  // The drawn nodes in store order.
  std::vector<int> NodesInOrder() const;
};

struct Zoom {
  int level;
  double page_w, page_h, char_w, char_h;
};

// Label lines and box sizes of a node (its name cut at underscores).
void SizeNode(Node& n, bool task);
std::vector<std::string> LabelLines(const Name& name);
double TextWidth(std::string_view line);

// The unique-name rule: text T cut to 8 characters (7, 6, 5 with a counter 1 to 999) plus the
// extension, not among the taken names (upper case). nullopt when every name is taken.
std::optional<std::string> UniqueName(const std::string& text, std::string_view ext,
                                      const std::unordered_set<std::string>& taken);

class Depdia {
 public:
  // The whole run over a command tail; false ends it with "Abnormal termination." (254).
  bool Execute(const std::string& tail);
  int final_status() const { return final_status_; }

 private:
  // Run and settings.
  void ProcessFlags(std::string flags);
  void ConsultNamed(const std::string& name, bool ini);
  void ConsultDefault(bool ini);
  void LoadZoomTable();
  void LoadPredefinedUnits();
  void LoadRootDirectives();

  // Files read, so that no output replaces one of them.
  void NoteInput(const std::string& path);
  void RefuseInput(const std::string& output) const;

  // Extraction.
  void ProcessInput(const std::string& input);
  void ReadParseFile(const std::string& name);
  void ExtractUnit(ul::FactStore& file, ul::Term cu, const std::string& source);
  void DeclarationChecks();
  void AddUnit(Unit u);
  Name Spelling(const Name& built) const;

  // Merge.
  void Merge();
  std::vector<std::size_t> DepsInOrder() const;
  void AddDepFront(std::size_t i);
  int NewNode(const Name& name, bool reference, bool task);
  bool HasRecord(const Name& n) const;
  // The node of a subunit's parent (its name less the last), names compared ignoring case.
  int ParentNode(const Name& subunit) const;

  // Partition and levels.
  void DetermineLevels();
  void Partition();
  void Walk(Diagram& d, int start);
  void MakeOverview();
  void SetLevels(Diagram& d);
  void SubunitRule(Diagram& d);
  void BuildGraph();

  // Per diagram.
  void ProcessDiagram(Diagram& d);
  void Compose(Diagram& d);
  void WriteReport();
  void WriteArgumentFile(Diagram& d);
  void ReduceCrossings(Diagram& d);
  void SizeAndZoom(Diagram& d);
  void Locate(Diagram& d);
  std::string DiagramText(const Diagram& d) const;
  std::optional<std::string> DiagramName(const std::string& text);

  // Flags and settings.
  bool single_ = false, subunits_at_parent_ = false, omit_isolated_ = false;
  bool source_lists_only_ = false;
  std::string parse_dir_;
  bool have_parse_dir_ = false;
  ul::FactStore settings_;
  bool ini_read_ = false, zoom_read_ = false;
  std::vector<Zoom> zooms_;  // by level 1..5 (index level-1)
  std::vector<Name> root_directives_;
  std::string output_dir_, diagram_base_;
  strudia::InputFiles inputs_;

  // Units and dependencies.
  std::vector<Unit> units_;
  std::unordered_map<std::string, std::vector<std::size_t>> units_by_key_;  // exact name
  std::unordered_map<std::string, std::size_t> first_by_upper_;  // first record ignoring case
  std::vector<Dependency> deps_;
  std::int64_t dep_front_ = 0, dep_back_ = 0;
  std::vector<std::size_t> hidden_;  // units taken out by the isolated-units flag

  // Nodes and graph.
  std::vector<Node> nodes_;  // index = number - 1
  std::unordered_map<std::string, int> node_by_key_;  // unit and missing-unit nodes
  std::unordered_map<std::string, int> node_by_upper_;  // the first of a name ignoring case
  std::vector<std::vector<int>> targets_;  // per node: dependency targets, store order, deduped
  std::vector<std::vector<int>> dependents_;  // per node: depending nodes
  std::vector<char> is_subunit_;
  std::vector<std::vector<int>> subunits_of_;  // all depths, store order
  std::vector<std::vector<std::size_t>> deps_of_;  // per node: its dependencies, store order
  std::vector<int> visited_, finished_;  // walk marks: the generation that set them
  std::vector<char> drawn_;  // the node is drawn in some diagram
  int generation_ = 0;
  std::vector<int> scratch_level_, scratch_pos_;

  // Diagrams, in store order.
  std::vector<Diagram> diagrams_;
  std::unordered_set<std::string> used_diagram_names_, used_argument_names_;
  int final_status_ = 0;
};

// The program: runs depdia with its command line on the platform and gives its exit status;
// a stage that fails with an exception ends the run as "Abnormal termination." (254).
int Main(ul::Host& platform, int argc, char** argv);

}  // namespace dep
