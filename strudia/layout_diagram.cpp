// The layout stage of one diagram, from the composed tree term to the text of its version-7
// file: reads the diagram's nodes and the layout settings from the fact store, runs sizing, the
// layout search, equalisation and location, then numbers the nodes and writes their records,
// the arcs between them and the trailer.
#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "strudia/bde7.h"
#include "strudia/geometry.h"
#include "strudia/layout.h"
#include "strudia/model.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace strudia {

using geom::Round;
using ul::Term;

namespace {

const ul::AtomId kTaskNode = ul::Intern("task_node");
const ul::AtomId kEntryNode = ul::Intern("entry_node");
const ul::AtomId kSelectNode = ul::Intern("select_node");
const ul::AtomId kTemplate = ul::Intern("template");
const ul::AtomId kTypeDef = ul::Intern("type_def");
const ul::AtomId kExported = ul::Intern("exported");
const ul::AtomId kParentPath = ul::Intern("parent_path");
const ul::AtomId kProperty = ul::Intern("property");
const ul::AtomId kLink = ul::Intern("link");
const ul::AtomId kDnode = ul::Intern("dnode");
const ul::AtomId kSrcpos = ul::Intern("srcpos");

// A trace line of the parts, written plainly one after another (trace mode only).
void Trace(std::initializer_list<Term> parts) {
  if (ul::TraceMode()) ul::dbg_print(Term::List(parts));
}

// A whole number as an integer, any other as a float, as the trace lines show them.
Term NumberTerm(double v) {
  return v == static_cast<double>(static_cast<std::int32_t>(v))
             ? ul::I(static_cast<std::int32_t>(v))
             : Term::Float(v);
}

double NumberOr(Term t, double fallback) { return t.IsNumber() ? t.AsFloat() : fallback; }

LayoutParameters ReadParameters(ul::FactStore& store) {
  LayoutParameters p;
  std::vector<Term> args;
  for (int k = 0; k < 10; ++k) args.push_back(Term::NewVar());
  Term pattern = Term::Struct(ul::Intern("layout_parameters"), args);
  if (store.First(pattern))
    for (int k = 0; k < 10; ++k) p.p[k + 1] = NumberOr(args[k], p.p[k + 1]);
  return p;
}

// The zoom facts whose five fields are numbers, the sizes positive, in store order.
ZoomTable ReadZoom(ul::FactStore& store) {
  ZoomTable table;
  store.ForEach(ul::Intern("zoom"), 5, [&](Term z) {
    for (std::uint32_t k = 1; k <= 5; ++k)
      if (!z.Arg(k).IsNumber() || (k > 1 && z.Arg(k).AsFloat() <= 0)) return true;
    if (!z.Arg(1).IsInt()) return true;
    table.facts.push_back({z.Arg(1).AsInt(), z.Arg(2).AsFloat(), z.Arg(3).AsFloat(),
                           z.Arg(4).AsFloat(), z.Arg(5).AsFloat()});
    return true;
  });
  return table;
}

// Label sizes, once per distinct label text for the whole run.
const TextSize& LabelSize(Term label) {
  static std::unordered_map<std::uint64_t, TextSize> cache;
  auto it = cache.find(label.Deref().bits());
  if (it != cache.end()) {
    if (ul::TraceMode()) Trace({ul::A("size_id3 :"), label});
    return it->second;
  }
  if (ul::TraceMode()) Trace({ul::A("size_id2 :")});
  TextSize s = text_size(ul::TextOf(label));
  return cache.emplace(label.Deref().bits(), s).first->second;
}

// The first property(parent_path, File) of an attribute list (a stored term, only read).
std::optional<std::string> ParentPathOf(Term attrs) {
  for (Term l = attrs.Deref(); l.IsList(); l = l.Tail().Deref())
    if (Term a = l.Head(); a.Is(kProperty, 2) && a.Arg(1).IsAtom(kParentPath))
      return ul::TextOf(a.Arg(2));
  return std::nullopt;
}

// The diagram's nodes and composed tree from the tree term; false for a tree of another form.
bool ReadTree(ul::FactStore& store, const NodeModel& model, Term tree, Diagram& d) {
  static const ul::AtomId sub = ul::Intern("sub"), nest = ul::Intern("nest");
  std::vector<std::pair<Term, int>> stack{{tree, 0}};
  std::vector<Term> trees;  // the items of one group, its room reused
  d.composed.emplace_back();
  while (!stack.empty()) {
    auto [t, index] = stack.back();
    stack.pop_back();
    t = t.Deref();
    Term node_ref = t, group;
    if (t.Is(sub, 2)) {
      node_ref = t.Arg(1);
      group = t.Arg(2).Deref();
      if (!group.Is(nest, 2)) return false;
      d.composed[index].form = ComposedElement::kNode;
    } else if (t.Is(nest, 2)) {
      group = t;
      d.composed[index].form = ComposedElement::kGroup;
      if (index == 0) d.parent_path = ParentPathOf(t.Arg(2));
    } else {
      d.composed[index].form = ComposedElement::kLeaf;
    }
    if (d.composed[index].form != ComposedElement::kGroup) {
      // The dnode record itself, or the reference term of one recorded in the store.
      Term record = node_ref.Deref();
      if (!record.Is(kDnode, 3)) record = store.StoredTermOf(ul::RefOf(record));
      if (!record.IsValid() || !record.Is(kDnode, 3)) return false;
      Term id = record.Arg(1);
      Term info = model.NodeInfo(id);
      if (!info.IsValid()) return false;
      DiagramNode n;
      n.id = id;
      bool trace = ul::TraceMode();
      if (trace) {
        Trace({ul::A("size_id :"), id});
        Trace({ul::A("size_id1 :"), info.Arg(2)});
      }
      n.label = ul::TextOf(info.Arg(2));
      n.label_size = LabelSize(info.Arg(2));
      if (trace)
        Trace(
            {ul::A("size_id4 :"), NumberTerm(n.label_size.width), NumberTerm(n.label_size.height)});
      n.kind = info.Arg(3).Functor();
      n.select = model.IsSelect(id);
      n.slanted = n.kind == kTaskNode || n.kind == kEntryNode || n.kind == kSelectNode;
      n.type_mark = info.Arg(4).IsAtom() ? info.Arg(4).Symbol() : 0;
      n.base_flags = info.Arg(5).IsInt() ? info.Arg(5).AsInt() : 0;
      for (Term l = record.Arg(3).Deref(); l.IsList(); l = l.Tail().Deref()) {
        Term a = l.Head().Deref();
        if (a.IsAtom(kExported)) {
          n.exported = true;
        } else if (a.Is(kLink, 2)) {
          std::string kind = ul::TextOf(a.Arg(1));
          n.expand_link = n.expand_link || kind == "expand";
          n.links.push_back({kind, ul::TextOf(a.Arg(2))});
        }
      }
      if (index == 0) d.parent_path = ParentPathOf(record.Arg(3));
      d.composed[index].node = static_cast<int>(d.nodes.size());
      d.nodes.push_back(std::move(n));
    }
    if (d.composed[index].form == ComposedElement::kLeaf) continue;
    trees.clear();
    for (Term l = group.Arg(1).Deref(); l.IsList(); l = l.Tail().Deref()) trees.push_back(l.Head());
    std::size_t first = d.composed.size();
    for (std::size_t k = 0; k < trees.size(); ++k) {
      d.composed.emplace_back();
      d.composed[index].items.push_back(static_cast<int>(first + k));
    }
    for (std::size_t k = trees.size(); k-- > 0;)
      stack.push_back({trees[k], static_cast<int>(first + k)});
  }
  return true;
}

// What the layout stage looks up in the fact store, read once for the run: the layout
// parameters, the zoom table, the attribute lists of every input record by id, the source file
// of every module, and the bytes of every source file that a region names (read once per file).
class RunIndex {
 public:
  static RunIndex& For(ul::FactStore& store) {
    static RunIndex index;
    static std::int32_t serial = 0;
    // A mark recorded in the store tells this store from any other one that may have stood at
    // the same address before.
    static const Term key = ul::A("$layout_index");
    std::vector<ul::Ref> marks = store.RecordedRefs(key);
    Term mark = marks.empty() ? Term() : store.StoredTermOf(marks.front());
    ul::Host* host = &ul::CurrentHost();
    // What the index is made of; a store that gained or lost such facts is indexed again.
    static const std::pair<ul::AtomId, std::uint32_t> watched[] = {
        {ul::Intern("entity"), 4},
        {ul::Intern("select_info"), 3},
        {ul::Intern("accept_info"), 4},
        {ul::Intern("delay_info"), 3},
        {ul::Intern("terminate_info"), 3},
        {ul::Intern("call_info"), 5},
        {ul::Intern("parse_file_info"), 7},
        {ul::Intern("zoom"), 5},
        {ul::Intern("layout_parameters"), 10}};
    std::size_t count = 0;
    for (const auto& [name, arity] : watched) count += store.Count(name, arity);
    if (!mark.IsValid() || mark.AsInt() != index.serial_ || index.host_ != host ||
        index.count_ != count) {
      index = RunIndex();
      index.serial_ = ++serial;
      store.EraseAll(key);
      store.RecordBack(key, ul::I(index.serial_));
      index.host_ = host;
      index.count_ = count;
      index.Build(store);
    }
    return index;
  }

  const LayoutParameters& parameters() const { return parameters_; }
  const ZoomTable& zoom() const { return zoom_; }

  // The attributes of the input record of an id (its entity, or its tasking or call record),
  // and of the call record of a call id; [] when there is none. Stored terms: read only.
  Term RecordAttrs(Term id) const { return Find(records_, id); }
  Term CallAttrs(Term id) const { return Find(calls_, id); }

  // The source file of a module; nullptr when it has no parse_file_info.
  const std::string* SourceOf(Term module) const {
    auto it = source_of_.find(module.Deref().bits());
    return it == source_of_.end() ? nullptr : &it->second;
  }

  // The whole source file of a module (path is its SourceOf), found by the module itself after
  // the first look-up.
  const std::string& ModuleContent(Term module, const std::string& path) {
    std::uint64_t key = module.Deref().bits();
    auto it = module_content_.find(key);
    if (it != module_content_.end()) return *it->second;
    const std::string& content = Content(path);
    module_content_.emplace(key, &content);
    return content;
  }

  // The whole file; a file that cannot be read ends the run with the file error.
  const std::string& Content(const std::string& path) {
    auto it = content_.find(path);
    if (it != content_.end()) return it->second;
    std::string data;
    ul::IoError e = ul::CurrentHost().ReadFile(path, data);
    if (e != ul::IoError::kNone) ul::FileError(e);
    return content_.emplace(path, std::move(data)).first->second;
  }

 private:
  // The predicates of input records in the order in which an id is looked up, and the place of
  // their attribute lists.
  static constexpr std::pair<std::string_view, std::uint32_t> kRecords[] = {
      {"entity", 4},     {"select_info", 3},    {"accept_info", 4},
      {"delay_info", 3}, {"terminate_info", 3}, {"call_info", 5}};

  void Build(ul::FactStore& store) {
    parameters_ = ReadParameters(store);
    zoom_ = ReadZoom(store);
    for (const auto& record : kRecords) {
      const std::uint32_t arity = record.second;  // a plain variable, which the lambda can take
      bool call = record.first == "call_info";
      store.ForEach(ul::Intern(record.first), arity, [&](Term f) {
        std::uint64_t key = f.Arg(1).Deref().bits();
        records_.emplace(key, f.Arg(arity));  // the first record of an id counts
        if (call) calls_.emplace(key, f.Arg(arity));
        return true;
      });
    }
    store.ForEach(ul::Intern("parse_file_info"), 7, [&](Term f) {
      source_of_.emplace(f.Arg(2).Deref().bits(), ul::TextOf(f.Arg(3)));
      return true;
    });
  }

  static Term Find(const std::unordered_map<std::uint64_t, Term>& map, Term id) {
    auto it = map.find(id.Deref().bits());
    return it == map.end() ? Term::Nil() : it->second;
  }

  std::int32_t serial_ = 0;
  ul::Host* host_ = nullptr;
  std::size_t count_ = 0;
  LayoutParameters parameters_;
  ZoomTable zoom_;
  std::unordered_map<std::uint64_t, Term> records_, calls_;
  std::unordered_map<std::uint64_t, std::string> source_of_;
  std::unordered_map<std::string, std::string> content_;
  std::unordered_map<std::uint64_t, const std::string*> module_content_;
};

// The lines of the text regions among attrs; *alternative tells whether one is a select
// alternative's. A region is copied in binary and never past the end of its file. The lines
// replace those in lines, whose room is reused.
void RegionLines(RunIndex& index, Term attrs, bool* alternative, std::vector<std::string>& lines) {
  static const ul::AtomId kinds[] = {ul::Intern("formal_part"), ul::Intern("object_d"),
                                     ul::Intern("type_d"),      ul::Intern("subtype_d"),
                                     ul::Intern("aggregate"),   ul::Intern("delay_stmt"),
                                     ul::Intern("alternative")};
  lines.clear();
  for (Term l = attrs.Deref(); l.IsList(); l = l.Tail().Deref()) {
    Term a = l.Head().Deref();
    if (!a.Is(kSrcpos, 5) || !a.Arg(1).IsAtom()) continue;
    ul::AtomId kind = a.Arg(1).Symbol();
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) continue;
    const std::string* source = index.SourceOf(a.Arg(2));
    Term offset = a.Arg(3), length = a.Arg(4);
    if (source == nullptr || !offset.IsInt() || !length.IsInt() || offset.AsInt() < 0 ||
        length.AsInt() < 0)
      continue;
    const std::string& content = index.ModuleContent(a.Arg(2), *source);
    std::size_t from =
        std::min<std::size_t>(static_cast<std::size_t>(offset.AsInt()), content.size());
    std::string_view text =
        std::string_view(content).substr(from, static_cast<std::size_t>(length.AsInt()));
    bde7::AppendLines(text, lines);
    if (kind == kinds[6] && alternative) *alternative = true;
  }
}

int SymbolCode(ul::AtomId kind) {
  static const std::pair<ul::AtomId, int> table[] = {
      {ul::Intern("subprogram_node"), 3},   {ul::Intern("task_node"), 5},
      {ul::Intern("entry_node"), 6},        {ul::Intern("data_node"), 9},
      {ul::Intern("declaration_node"), 15}, {ul::Intern("package_node"), 22},
      {ul::Intern("select_node"), 24}};
  for (const auto& [k, code] : table)
    if (k == kind) return code;
  return 0;
}

long Whole(double v) { return static_cast<long>(v); }

// The file text of a located diagram; false when a node has a kind without a symbol.
bool WriteDiagram(RunIndex& index, const NodeModel& model, const Diagram& d, const Arranged& a,
                  const Mapping& m, std::string& out) {
  bde7::Writer w(out);
  w.Header(d.parent_path);
  // Nodes depth first in tree order, each with the number of the node whose interior holds it.
  std::vector<std::pair<int, long>> stack;
  if (!a.elements.empty()) stack.push_back({0, 0});
  std::vector<int> order;  // elements of the nodes in the order written
  bde7::NodeRecord r;  // every field set for each node; the room of its strings is reused
  std::unordered_map<std::uint64_t, long> number_of;
  long next = 1;
  while (!stack.empty()) {
    auto [i, parent] = stack.back();
    stack.pop_back();
    const Element& e = a.elements[i];
    long inner_parent = parent;
    if (e.type == Arrangement::kNode || e.type == Arrangement::kLeaf) {
      const DiagramNode& n = d.nodes[e.node];
      int code = SymbolCode(n.kind);
      std::optional<bde7::SymbolUnits> units = bde7::UnitsOf(code);
      if (!units) return false;
      LogicalBox box = logical_box(d, e, m);
      r.number = next++;
      r.symbol = code;
      r.centre_x = Whole(box.cx);
      r.centre_y = Whole(box.cy);
      r.width = Whole(Round((box.x2 - box.x1) / units->ux));
      r.height = Whole(Round((box.y1 - box.y2) / units->uy));
      r.parent = parent;
      bool alternative = false;
      RegionLines(index, index.RecordAttrs(n.id), &alternative, r.text_lines);
      long flags = n.base_flags;
      if (!n.exported) {
        flags += 32;
      } else if (parent != 0) {
        Term owner = model.ParentOf(n.id);
        bool in_select = model.IsTaskingRecord(n.id) && !model.IsSelect(n.id) && owner.IsValid() &&
                         model.IsSelect(owner);
        if (!in_select) flags += 128;
      }
      if (n.type_mark == kTemplate) flags += 4096;
      if (n.type_mark == kTypeDef) flags += 12288;
      if (n.expand_link) flags += 8192;
      if (alternative) flags += 256;
      r.flags = flags;
      r.label = n.label;
      r.label_offset = Whole(Round(box.label_y1 - box.cy));
      r.links.clear();
      for (const auto& [kind, target] : n.links) r.links.push_back({kind, target});
      w.Node(r);
      number_of[n.id.Deref().bits()] = r.number;
      order.push_back(i);
      inner_parent = r.number;
    }
    for (std::size_t k = e.items.size(); k-- > 0;) stack.push_back({e.items[k], inner_parent});
  }
  // Arcs from each node in the same order, to nodes of this diagram; of equal (call, code,
  // called node) only the last stays.
  long arcs = 0;
  bde7::ArcRecord ar;  // every field set for each arc; its room reused
  for (int i : order) {
    const DiagramNode& n = d.nodes[a.elements[i].node];
    struct Candidate {
      const CallArc* arc;
      long to;
    };
    std::vector<Candidate> candidates;
    std::map<std::tuple<std::uint64_t, int, long>, std::size_t> last;
    for (const CallArc& arc : model.CallArcsFrom(n.id)) {
      auto it = number_of.find(arc.target.Deref().bits());
      if (it == number_of.end()) continue;
      last[{arc.call_id.Deref().bits(), arc.code, it->second}] = candidates.size();
      candidates.push_back({&arc, it->second});
    }
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      const Candidate& c = candidates[k];
      if (last[{c.arc->call_id.Deref().bits(), c.arc->code, c.to}] != k) continue;
      ar.number = ++arcs;
      ar.from = number_of[n.id.Deref().bits()];
      ar.to = c.to;
      ar.code = c.arc->code;
      RegionLines(index, index.CallAttrs(c.arc->call_id), nullptr, ar.text_lines);
      w.Arc(ar);
    }
  }
  w.Trailer(next - 1, arcs);
  return true;
}

void Dot() { ul::WriteText(ul::kStandardOutput, "."); }

}  // namespace

bool LayoutDiagram(ul::FactStore& store, const NodeModel& model, ul::Term tree,
                   std::string& file_text) {
  file_text.clear();
  ul::WriteLine("Sizing nodes ...");
  Diagram d;
  if (!ReadTree(store, model, tree, d)) return false;
  RunIndex& index = RunIndex::For(store);
  const LayoutParameters& p = index.parameters();
  prelim_size_up(d, p);
  ul::WriteText(ul::kStandardOutput, "Computing diagram layout ...");
  std::optional<LayoutResult> layout = do_layout(d, p, index.zoom(), Dot);
  ul::NewLine(ul::kStandardOutput);
  if (!layout) return false;
  Trace({ul::A("arrange was executed "), ul::I(layout->attempts), ul::A(" times")});
  Trace({ul::A("After do_layout")});
  ul::WriteLine({ul::A("Diagram mapped into zoom level "), ul::I(layout->mapping.level)});
  equalise(d, layout->arranged);
  ul::WriteLine("Locating nodes ...");
  locate(d, layout->arranged, p);
  ul::WriteLine("Numbering nodes and parents ...");
  ul::WriteLine("Mapping to logical coordinate space ...");
  ul::WriteLine("Writing diagram file ...");
  return WriteDiagram(index, model, d, layout->arranged, layout->mapping, file_text);
}

}  // namespace strudia
