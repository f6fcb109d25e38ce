// The partition into diagrams (one per root, or one for all), the cycles found by the walk, the
// overview diagram and the levels of every diagram. Every walk keeps its own stack, so chains of
// any length are safe.
#include <algorithm>
#include <cmath>

#include "depdia/depdia.h"
#include "strudia/generator_shared.h"
#include "strudia/geometry.h"
#include "unitlib/host.h"
#include "unitlib/utility.h"

namespace dep {

namespace {

// Drops the last four characters, so "MAIN.XYZ" gives "MAIN"; a name of four characters or fewer
// gives an empty id.
std::string IdOf(const std::string& file) {
  return file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
}

// The size test comes first because the subtraction is unsigned and would wrap on a name shorter
// than ext.
bool HasExtension(const std::string& name, std::string_view ext) {
  return name.size() >= ext.size() &&
         ul::UpperText(name.substr(name.size() - ext.size())) == ul::UpperText(ext);
}

}  // namespace

// The falling counter puts each new node ahead of those added before it, while its record goes to
// the end of the vector, so positions held in index stay valid. The node must not be in the
// diagram yet: emplace would keep the old position and the second record would be unreachable
// through index. Walk tests Has first.
void Diagram::AddFront(int node) {
  index.emplace(node, records.size());
  Placed p;
  p.node = node;
  p.order = --front;
  records.push_back(p);
}

// Changes only the sort key and the level; the record keeps its place. The node must already be in
// the diagram, or index.at throws.
void Diagram::MoveToBack(int node, int level) {
  Placed& p = records[index.at(node)];
  p.level = level;
  p.order = ++back;
}

// Sorts pointers rather than the records, since moving a record would break the positions in
// index.
std::vector<int> Diagram::NodesInOrder() const {
  std::vector<const Placed*> order;
  for (const Placed& p : records) order.push_back(&p);
  std::sort(order.begin(), order.end(),
            [](const Placed* a, const Placed* b) { return a->order < b->order; });
  std::vector<int> out;
  for (const Placed* p : order) out.push_back(p->node);
  return out;
}

std::optional<std::string> Depdia::DiagramName(const std::string& text) {
  // An operator's name ("/") must not lead out of the output directory.
  std::string safe = strudia::PlainFileName(ul::UpperText(text));
  // Existing files and names given earlier in this run both count as used. With no free name the
  // result is empty, and Partition reports it.
  auto name = UniqueName(safe, kDiagramExtension, used_diagram_names_);
  if (name) used_diagram_names_.insert(ul::UpperText(*name));
  return name;
}

void Depdia::DetermineLevels() {
  // 149 nodes still fit in one diagram (149 + 1 = 150); 150 nodes force the partition.
  if (single_ && nodes_.size() + 1 > 150) {
    single_ = false;
    Say("WARNING:  Will partition diagram to avoid number of nodes limitations ... ");
  }
  // Names are kept in upper case, so files differing only in case count as the same. If the
  // directory can't be listed, only the names of this run are reserved.
  std::vector<std::string> names;
  if (ul::CurrentHost().ListDirectory(output_dir_, names)) {
    for (const std::string& n : names) {
      if (HasExtension(n, kDiagramExtension)) used_diagram_names_.insert(ul::UpperText(n));
      if (HasExtension(n, kArgumentExtension)) used_argument_names_.insert(ul::UpperText(n));
    }
  }
  // Reserved before Partition hands out names, so that no root's diagram takes the file of the
  // overview.
  used_diagram_names_.insert(ul::UpperText(diagram_base_));
  Partition();
  if (!source_lists_only_ && !single_) MakeOverview();
  // The overview, if made, was appended last and so is handled first.
  for (auto it = diagrams_.rbegin(); it != diagrams_.rend(); ++it) SetLevels(*it);
}

void Depdia::Partition() {
  diagrams_.clear();
  const std::size_t n = nodes_.size();
  std::vector<int> roots;
  if (!root_directives_.empty()) {
    // Directives that match no node are passed over. Of repeated ones the last counts: A, B, A is
    // read backwards as A, B and turned round to B, A.
    std::vector<int> named;
    for (const Name& r : root_directives_) {
      auto it = node_by_key_.find(NameKey(r));
      if (it != node_by_key_.end()) named.push_back(it->second);
    }
    std::unordered_set<int> seen;
    for (auto it = named.rbegin(); it != named.rend(); ++it)
      if (seen.insert(*it).second) roots.push_back(*it);
    std::reverse(roots.begin(), roots.end());
  } else {
    for (std::size_t v = 0; v < n; ++v)
      if (!is_subunit_[v] && dependents_[v].empty()) roots.push_back(static_cast<int>(v));
    // Every node is a subunit or has a dependent, as when all units form a cycle; node 0 then
    // serves as the start.
    if (roots.empty() && n > 0) roots.push_back(0);
  }
  if (roots.size() <= 1) single_ = true;
  if (single_) {
    Diagram d;
    d.top = true;
    d.file = diagram_base_;
    d.id = IdOf(d.file);
    diagrams_.push_back(std::move(d));
  }
  // A node is visited or finished when its stamp equals generation_. Raising the generation for
  // each diagram thus resets both marks without clearing the vectors; 0 matches no walk, as
  // counting starts at 1. A single diagram keeps generation 1 for all its roots, so what one root
  // reached isn't walked again. drawn_ holds for all diagrams together.
  visited_.assign(n, 0);
  finished_.assign(n, 0);
  drawn_.assign(n, 0);
  generation_ = 1;
  auto walk_root = [&](int r) {
    if (single_) {
      Walk(diagrams_.front(), r);
      return;
    }
    ++generation_;
    Diagram d;
    d.root = nodes_[static_cast<std::size_t>(r)].name;
    const std::string& last = d.root.back();
    if (auto file = DiagramName(last)) {
      d.file = *file;
      d.id = IdOf(*file);
    } else {
      // The diagram is still added and walked, with an empty file name and an id of at most eight
      // characters; the failure shows in final_status_.
      d.id = ul::UpperText(last.substr(0, 8));
      Say("ERROR:  No free diagram file name for ", PlainName(d.root));
      final_status_ = 254;
    }
    diagrams_.push_back(std::move(d));
    Walk(diagrams_.back(), r);
  };
  for (int r : roots) walk_root(r);
  // Picks up nodes that no root reached, such as a cycle nothing outside depends on. With root
  // directives, only what the named roots reach is drawn.
  for (std::size_t v = 0; v < n; ++v) {
    if (drawn_[v] || !root_directives_.empty()) continue;
    walk_root(static_cast<int>(v));
  }
}

// The depth-first walk from one node: each node drawn brings its dependency targets (a target
// met again while its own walk is open closes a cycle: a back edge) and, for a library unit, all
// its subunits. A nested walk stands for each target not visited yet.
void Depdia::Walk(Diagram& d, int start) {
  struct Frame {
    std::vector<int> work;  // the worklist of this walk, front first
    std::size_t next = 0;  // the worklist's front
    int node = -1;  // the node being walked, or -1
    std::size_t dep = 0;
  };
  auto visited = [&](int v) { return visited_[static_cast<std::size_t>(v)] == generation_; };
  auto finished = [&](int v) { return finished_[static_cast<std::size_t>(v)] == generation_; };
  std::vector<Frame> stack;
  stack.push_back(Frame{{start}, 0, -1, 0});
  while (!stack.empty()) {
    // A push onto the stack can move the frames, so f must not be used after one; the loop fetches
    // it again.
    Frame& f = stack.back();
    if (f.node < 0) {
      if (f.next == f.work.size()) {
        stack.pop_back();
        continue;
      }
      int v = f.work[f.next++];
      // A subunit may already have been drawn as the target of another node while it waited in the
      // worklist.
      if (d.Has(v)) {
        Say("in optimization piece!!!!!!!!!!!!!!!!!!!!!!!!!!");
        continue;
      }
      d.AddFront(v);
      drawn_[static_cast<std::size_t>(v)] = 1;
      f.node = v;
      f.dep = 0;
      continue;
    }
    const std::vector<int>& deps = targets_[static_cast<std::size_t>(f.node)];
    if (f.dep < deps.size()) {
      int t = deps[f.dep++];
      // Marked before the target is tested, so a node that depends on itself is found open and
      // recorded as a back edge.
      visited_[static_cast<std::size_t>(f.node)] = generation_;
      if (!visited(t)) {
        stack.push_back(Frame{{t}, 0, -1, 0});
      } else if (!finished(t)) {
        // The dependent goes in the high 32 bits and the target in the low ones: 2 to 1 gives
        // 0x200000001. The unsigned cast keeps a sign from spreading into the high half.
        d.back_edges.insert(static_cast<std::uint64_t>(f.node) << 32 |
                            static_cast<std::uint32_t>(t));
      }
      continue;
    }
    int v = f.node;
    visited_[static_cast<std::size_t>(v)] = generation_;
    // The node is finished before its subunits are taken up, so a subunit that depends on its
    // parent makes no back edge.
    finished_[static_cast<std::size_t>(v)] = generation_;
    f.node = -1;
    if (!is_subunit_[static_cast<std::size_t>(v)]) {
      const std::vector<int>& subs = subunits_of_[static_cast<std::size_t>(v)];
      // The subunits come before the rest of the worklist.
      std::vector<int> work(subs.begin(), subs.end());
      work.insert(work.end(), f.work.begin() + static_cast<std::ptrdiff_t>(f.next), f.work.end());
      f.work = std::move(work);
      f.next = 0;
    }
  }
}

void Depdia::MakeOverview() {
  Diagram o;
  o.top = true;
  o.overview = true;
  o.file = diagram_base_;
  o.id = IdOf(o.file);
  // AddFront alone would reverse the order; MoveToBack keeps the nodes in the order of this loop,
  // last diagram first. The overview is appended after the loop and so gets no node for itself.
  for (auto it = diagrams_.rbegin(); it != diagrams_.rend(); ++it) {
    int v = NewNode({it->id}, true, false);
    nodes_[static_cast<std::size_t>(v)].link = it->file;
    o.AddFront(v);
    o.MoveToBack(v, 0);
  }
  diagrams_.push_back(std::move(o));
  // Reference nodes have no dependencies and are no subunits.
  std::size_t n = nodes_.size();
  // The vectors are indexed by node and must cover the new ones before SetLevels reads them.
  // Growing keeps the existing entries.
  targets_.resize(n);
  dependents_.resize(n);
  is_subunit_.resize(n, 0);
  subunits_of_.resize(n);
  deps_of_.resize(n);
  drawn_.resize(n, 1);
}

void Depdia::SetLevels(Diagram& d) {
  // The nodes without targets, back edges aside, are where the climb to the dependents starts; in
  // an overview every node qualifies.
  std::vector<int> list;
  for (int v : d.NodesInOrder()) {
    bool sink = true;
    if (!d.overview)
      for (int t : targets_[static_cast<std::size_t>(v)])
        if (!d.IsBackEdge(v, t)) sink = false;
    if (sink) list.push_back(v);
  }
  if (d.overview) {
    // Deals the nodes out over about as many levels as the square root of their number: ten nodes
    // give 3 rows and levels 1, 2, 3, 1, 2 and so on.
    std::size_t rows =
        list.size() <= 4 ? 1 : static_cast<std::size_t>(geom::Round(std::sqrt(list.size())));
    for (std::size_t i = 0; i < list.size(); ++i)
      d.MoveToBack(list[i], static_cast<int>(i % rows) + 1);
    return;
  }
  // Longest path from the nodes nothing depends on: level = 1 + the greatest level of the
  // dependents, each computed first.
  auto level = [&](int v) { return d.records[d.index.at(v)].level; };
  // Back edges are left out, which breaks the cycles and lets the climb end.
  auto dependents = [&](int v) {
    std::vector<int> out;
    for (int t : dependents_[static_cast<std::size_t>(v)])
      if (d.Has(t) && !d.IsBackEdge(t, v)) out.push_back(t);
    std::sort(out.begin(), out.end(), [&](int a, int b) {
      return d.records[d.index.at(a)].order < d.records[d.index.at(b)].order;
    });
    return out;
  };
  struct Frame {
    int node;
    std::vector<int> deps;
    std::size_t next = 0;
    int best = 0;
  };
  std::unordered_set<int> open;
  for (int start : list) {
    // Level 0 means not computed yet.
    if (level(start) != 0) continue;
    std::vector<Frame> stack;
    stack.push_back(Frame{start, dependents(start)});
    open.insert(start);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.deps.size()) {
        int t = f.deps[f.next++];
        if (level(t) != 0) {
          f.best = std::max(f.best, level(t));
        } else if (!open.count(t)) {
          open.insert(t);
          stack.push_back(Frame{t, dependents(t)});
        }
        continue;
      }
      // With A on B and C, and B on C, the climb from C gives A level 1, B level 2 and C level 3.
      // Both values are copied before the pop destroys the frame.
      int v = f.node, l = f.best + 1;
      stack.pop_back();
      open.erase(v);
      // Nodes are renumbered as they are completed, so dependents come before what they depend on.
      d.MoveToBack(v, l);
      if (!stack.empty()) stack.back().best = std::max(stack.back().best, l);
    }
  }
  if (subunits_at_parent_) SubunitRule(d);
}

// Subunits on their parent's level; what they depend on is pushed below them.
void Depdia::SubunitRule(Diagram& d) {
  std::vector<int> subs;
  for (const Placed& p : d.records)
    if (is_subunit_[static_cast<std::size_t>(p.node)]) subs.push_back(p.node);
  // A name sorts before its own extensions, so an outer subunit gets its level before the subunits
  // nested in it copy it.
  std::sort(subs.begin(), subs.end(), [&](int a, int b) {
    return nodes_[static_cast<std::size_t>(a)].name < nodes_[static_cast<std::size_t>(b)].name;
  });
  auto level = [&](int v) { return d.records[d.index.at(v)].level; };
  auto lower_targets = [&](int v) {
    std::vector<int> out;
    for (int t : targets_[static_cast<std::size_t>(v)])
      if (d.Has(t) && !d.IsBackEdge(v, t)) out.push_back(t);
    return out;
  };
  struct Frame {
    std::vector<int> targets;
    std::size_t next = 0;
    int level;  // the level the targets are pushed to
  };
  for (int s : subs) {
    int l = level(s);
    int parent = ParentNode(nodes_[static_cast<std::size_t>(s)].name);
    // Without a parent in this diagram the subunit keeps its own level.
    if (parent >= 0 && d.Has(parent)) l = level(parent);
    d.MoveToBack(s, l);
    std::vector<Frame> stack;
    stack.push_back(Frame{lower_targets(s), 0, l + 1});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.targets.size()) {
        stack.pop_back();
        continue;
      }
      int x = f.targets[f.next++];
      int to = f.level;
      // Nodes are only pushed down: a target on level 2 moves to 3 and its targets to at least 4,
      // but one already on 5 stays and the push ends there. A node with subunits isn't moved,
      // since they were placed by its level.
      if (to > level(x) && subunits_of_[static_cast<std::size_t>(x)].empty()) {
        d.MoveToBack(x, to);
        stack.push_back(Frame{lower_targets(x), 0, to + 1});
      }
    }
  }
}

}  // namespace dep
