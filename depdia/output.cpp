// The outputs: the textual dependency report, one argument file of Ada sources in compilation
// order per diagram, and the version-7 diagram files.
#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>

#include "depdia/depdia.h"
#include "platform/signals.h"
#include "strudia/bde7.h"
#include "strudia/geometry.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace dep {

namespace {

constexpr std::string_view kEnd = "\r\n";

void Put(std::string& out, std::string_view line) {
  out += line;
  out += kEnd;
}

std::string Num(double v) { return std::to_string(static_cast<long long>(geom::Round(v))); }

// A file that replaces the one of its name, written beside it and renamed over it.
void WriteOut(const std::string& path, const std::string& text) {
  if (ul::IoError e = ul::CurrentHost().WriteFile(path, text, ul::WriteMode::kReplace);
      e != ul::IoError::kNone)
    ul::FileError(e);
}

// A file under a name that must be new: the name is claimed by creating the file empty, which
// never replaces anything; the content is then written beside it and renamed over it, so that
// the name never holds a part of it. An ending signal meanwhile removes the claimed name too.
ul::IoError WriteNew(const std::string& path, const std::string& text) {
  ul::Host& host = ul::CurrentHost();
  platform::PartialFile claim;
  {
    platform::SignalsHeld held;
    if (ul::IoError e = host.WriteFile(path, "", ul::WriteMode::kExclusive);
        e != ul::IoError::kNone)
      return e;
    claim.Set(path);
  }
  ul::IoError e = host.WriteFile(path, text, ul::WriteMode::kReplace);
  if (e != ul::IoError::kNone) host.RemoveFile(path);
  return e;
}

}  // namespace

void Depdia::ProcessDiagram(Diagram& d) {
  std::string path = output_dir_ + d.file;
  Say("Processing diagram : ", path);
  try {
    Compose(d);
    if (!d.overview) WriteArgumentFile(d);
    if (source_lists_only_ || d.file.empty()) return;
    Say("Computing diagram layout ...");
    ReduceCrossings(d);
    Say("Sizing diagram ...");
    SizeAndZoom(d);
    Say("Locating nodes and arcs ... ");
    Locate(d);
    Say("Writing diagram file ...");
    std::string text = DiagramText(d);
    // The top-level diagram replaces a file of its name; every other name was made free.
    ul::IoError e = d.top ? ul::CurrentHost().WriteFile(path, text, ul::WriteMode::kReplace)
                          : WriteNew(path, text);
    if (e == ul::IoError::kNone) return;
    if (e != ul::IoError::kDiskFull) ul::FileError(e);  // the file could not be created
    // Written part-way (nothing of it is left under its name): the other diagrams still come.
    Say("ERROR:  Diagram file " + path + " not written: ", ul::FileErrorText(e));
    final_status_ = 254;
  } catch (const ul::ProgramExit&) { throw; } catch (const std::exception& e) {
    // One diagram lost is reported; the others still come.
    Say("ERROR:  Diagram " + path + " not written: ", e.what());
    final_status_ = 254;
  }
}

void Depdia::Compose(Diagram& d) {
  std::map<int, std::vector<int>> by_level;
  for (int v : d.NodesInOrder()) by_level[d.records[d.index.at(v)].level].push_back(v);
  d.levels.clear();
  d.level_numbers.clear();
  for (auto& [level, nodes] : by_level) {
    d.level_numbers.push_back(level);
    d.levels.push_back(std::move(nodes));
  }
}

// ---- Report --------------------------------------------------------------------------------

void Depdia::WriteReport() {
  std::string path = output_dir_ + ul::ReplaceExtension(diagram_base_, kReportExtension);
  Say("Generating textual report file: ", path);
  std::vector<Name> names;
  std::unordered_set<std::string> seen;
  for (const Unit& u : units_) {
    if (!u.alive || u.category == Category::kPseudo) continue;
    if (!root_directives_.empty()) {
      auto it = node_by_key_.find(NameKey(u.name));
      if (it == node_by_key_.end() || !drawn_[static_cast<std::size_t>(it->second)]) continue;
    }
    if (seen.insert(NameKey(u.name)).second) names.push_back(u.name);
  }
  std::sort(names.begin(), names.end());
  auto source_of = [&](const Name& target) {
    auto it = units_by_key_.find(NameKey(target));
    if (it == units_by_key_.end()) return std::string();
    for (std::size_t i : it->second)
      if (units_[i].alive && units_[i].kind == UnitKind::kSpec && !units_[i].source.empty())
        return units_[i].source;
    for (std::size_t i : it->second)
      if (units_[i].alive && !units_[i].source.empty()) return units_[i].source;
    return std::string();
  };
  std::string out;
  for (const Name& n : names) {
    const std::vector<std::size_t>& recs = units_by_key_[NameKey(n)];
    const std::vector<std::size_t>& deps =
        deps_of_[static_cast<std::size_t>(node_by_key_.at(NameKey(n)))];
    for (UnitKind kind : {UnitKind::kSpec, UnitKind::kBody, UnitKind::kInstance}) {
      for (std::size_t i : recs) {
        const Unit& u = units_[i];
        if (!u.alive || u.kind != kind) continue;
        std::string kind_text = kind == UnitKind::kSpec   ? "  specification  "
                                : kind == UnitKind::kBody ? "  body  "
                                                          : "  instantiation  ";
        Put(out, "");
        Put(out, std::string(ClassWord(u.cls)) + kind_text + DottedName(u.name) +
                     (u.category == Category::kSubunit ? "   subunit" : ""));
        Put(out, "Source file:  " + u.source);
        Put(out, "Depends on:  ");
        for (std::size_t j : deps) {
          if (deps_[j].kind != kind) continue;
          Put(out, std::string(13, ' ') + DottedName(deps_[j].target));
          Put(out, std::string(22, ' ') + source_of(deps_[j].target));
        }
        Put(out, "");
        Put(out, "");
      }
    }
  }
  WriteOut(path, out);
}

// ---- Compilation order ---------------------------------------------------------------------
//
// The entries of a diagram (specification, body, instantiation, subunit of each unit) are placed
// one source file at a time: a file is listed only when what all of its units need is listed
// before it (what a unit needs: the units it withs, its own specification for a body, a generic
// declaration counting as the specification of its body, and the parent body for a subunit).
// An entry whose needs are still to come waits at the end of the queue; once every waiting entry
// has waited once since the last placement, the head is placed anyway with a warning, so cycles
// end.

namespace {

enum class Tag { kSpec, kBody, kInstance, kSubunit };

enum class Wait { kNone, kDependencies, kDecl, kParent };

struct Entry {
  Name name;
  Tag tag;
  std::string source;
  int unit = 0;  // node of the unit
  std::vector<int> deps;  // nodes of the dependency targets
  int needs_entry = -1;  // the own specification or the parent's entry, when there is one
  Wait missing = Wait::kNone;  // a need that no entry of the diagram can meet
  bool done = false;
};

void Warn(const Entry& e, Wait why) {
  std::string n = PlainName(e.name);
  bool unit_spec = e.tag == Tag::kSpec || e.tag == Tag::kInstance;
  if (why == Wait::kDependencies && unit_spec) {
    Say("WARNING:  Unable to produce correct compilation  order.");
    Say("          Some of dependencies of " + n + " are not found.");
  } else if (why == Wait::kDependencies) {
    Say("WARNING:  Unable to produce correct  compilation order.");
    Say("        Some of dependencies of " + n + " are not found.");
  } else if (why == Wait::kDecl) {
    Say("WARNING:  Unable to produce correct  compilation order.");
    Say("        Decl of " + n + " is not found.");
  } else if (why == Wait::kParent) {
    Say("WARNING:  Unable to produce correct compilation  order.");
    Say("          Parent of " + n + " is not found.");
  }
}

}  // namespace

void Depdia::WriteArgumentFile(Diagram& d) {
  auto name = UniqueName(ul::UpperText(d.id), kArgumentExtension, used_argument_names_);
  if (!name) {
    Say("ERROR:  No free argument file name for diagram ", d.id);
    final_status_ = 254;
    return;
  }
  used_argument_names_.insert(ul::UpperText(*name));

  // Entries: the last node's group first, each group specification, body, instantiation,
  // subunit.
  std::vector<int> order;
  for (const std::vector<int>& row : d.levels) order.insert(order.end(), row.begin(), row.end());
  std::vector<Entry> entries;
  std::unordered_map<int, std::size_t> spec_entry, body_entry, sub_entry;  // node -> entry
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    int v = *it;
    const Node& node = nodes_[static_cast<std::size_t>(v)];
    if (node.reference) continue;
    const std::vector<std::size_t>& recs = units_by_key_[NameKey(node.name)];
    const Unit* found[4] = {nullptr, nullptr, nullptr, nullptr};
    bool pseudo = false;
    for (std::size_t i : recs) {
      const Unit& u = units_[i];
      if (!u.alive) continue;
      if (u.category == Category::kPseudo) pseudo = true;
      if (u.kind == UnitKind::kSpec && !found[0]) found[0] = &u;
      if (u.kind == UnitKind::kBody && u.category != Category::kSubunit && !found[1]) found[1] = &u;
      if (u.kind == UnitKind::kInstance && !found[2]) found[2] = &u;
      if (u.category == Category::kSubunit && !found[3]) found[3] = &u;
    }
    if (pseudo) continue;
    for (int t = 0; t < 4; ++t) {
      if (!found[t]) continue;
      Entry e;
      e.name = node.name;
      e.tag = static_cast<Tag>(t);
      e.source = found[t]->source;
      e.unit = v;
      UnitKind want = t == 0 ? UnitKind::kSpec : t == 2 ? UnitKind::kInstance : UnitKind::kBody;
      for (std::size_t j : deps_of_[static_cast<std::size_t>(v)]) {
        if (deps_[j].kind != want) continue;
        auto target = node_by_key_.find(NameKey(deps_[j].target));
        if (target == node_by_key_.end()) continue;
        bool real = false;
        for (std::size_t r : units_by_key_[NameKey(deps_[j].target)])
          if (units_[r].alive && units_[r].category != Category::kPseudo) real = true;
        if (real) e.deps.push_back(target->second);
      }
      entries.push_back(std::move(e));
    }
  }
  // Walking the node list from its end gives the queue: last node's group first.
  std::vector<std::size_t> queue_order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) queue_order[i] = i;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (e.tag == Tag::kSpec) spec_entry.emplace(e.unit, i);
    if (e.tag == Tag::kBody) body_entry.emplace(e.unit, i);
    if (e.tag == Tag::kSubunit) sub_entry.emplace(e.unit, i);
  }
  std::unordered_set<std::string> named;
  for (const Name& r : root_directives_) named.insert(NameKey(r));
  for (Entry& e : entries) {
    if (e.tag == Tag::kBody) {
      auto s = spec_entry.find(e.unit);
      if (s != spec_entry.end()) {
        e.needs_entry = static_cast<int>(s->second);
      } else {
        bool subprogram = false;
        for (std::size_t r : units_by_key_[NameKey(e.name)])
          if (units_[r].alive && units_[r].kind == UnitKind::kBody &&
              units_[r].category != Category::kSubunit && units_[r].cls == UnitClass::kSubprogram)
            subprogram = true;
        // A subprogram body may stand alone; a package body needs its declaration.
        if (!subprogram) e.missing = Wait::kDecl;
      }
    } else if (e.tag == Tag::kSubunit && !named.count(NameKey(e.name))) {
      int parent = ParentNode(e.name);
      std::size_t found = entries.size();
      if (auto b = body_entry.find(parent); b != body_entry.end()) found = b->second;
      else if (auto s = sub_entry.find(parent); s != sub_entry.end()) found = s->second;
      if (found < entries.size()) e.needs_entry = static_cast<int>(found);
      else e.missing = Wait::kParent;
    }
  }

  // Placement by source file.
  std::unordered_map<std::string, std::vector<std::size_t>> by_file;
  std::unordered_map<std::string, std::unordered_set<int>> units_of_file;
  for (std::size_t i : queue_order) {
    by_file[entries[i].source].push_back(i);
    units_of_file[entries[i].source].insert(entries[i].unit);
  }
  std::unordered_set<int> unit_placed;
  std::size_t remaining = entries.size();
  std::vector<std::string> listed;
  std::unordered_set<std::string> listed_set;
  std::deque<std::size_t> pending(queue_order.begin(), queue_order.end());
  // A dependency on a unit is met once its specification is placed (any entry when it has none).
  auto dep_met = [&](int unit, const std::string& file) {
    auto s = spec_entry.find(unit);
    if (s != spec_entry.end()) {
      const Entry& se = entries[s->second];
      return se.done || se.source == file;
    }
    return unit_placed.count(unit) != 0 || units_of_file[file].count(unit) != 0;
  };
  // Why an entry would wait, with the file's own entries counted as placed.
  auto wait_of = [&](const Entry& e) {
    if (e.needs_entry >= 0) {
      const Entry& n = entries[static_cast<std::size_t>(e.needs_entry)];
      if (!n.done && n.source != e.source)
        return e.tag == Tag::kSubunit ? Wait::kParent : Wait::kDecl;
    }
    for (int t : e.deps)
      if (!dep_met(t, e.source)) return Wait::kDependencies;
    return Wait::kNone;
  };
  std::size_t waited = 0, placements = 0;
  // A file found waiting keeps waiting until something is placed.
  std::unordered_map<std::string, std::size_t> waiting_since;
  while (!pending.empty()) {
    std::size_t head = pending.front();
    pending.pop_front();
    if (entries[head].done) continue;
    const std::string& file = entries[head].source;
    auto since = waiting_since.find(file);
    bool ready = since == waiting_since.end() || since->second != placements;
    std::vector<std::size_t> group;
    if (ready) {
      for (std::size_t i : by_file[file])
        if (!entries[i].done) group.push_back(i);
      for (std::size_t i : group)
        if (wait_of(entries[i]) != Wait::kNone) ready = false;
      if (!ready) waiting_since[file] = placements;
    }
    if (!ready && waited < remaining) {
      pending.push_back(head);
      ++waited;
      continue;
    }
    if (group.empty())
      for (std::size_t i : by_file[file])
        if (!entries[i].done) group.push_back(i);
    waited = 0;
    ++placements;
    for (std::size_t i : group) {
      Entry& e = entries[i];
      Wait why = wait_of(e);
      if (why == Wait::kNone && e.missing != Wait::kNone) why = e.missing;
      if (why != Wait::kNone) Warn(e, why);
    }
    // Forced out while units of the file still wait for other files.
    if (!ready && units_of_file[file].size() > 1) {
      Say("WARNING:  Unable to produce correct compilation  order.");
      Say("          Source file " + file + " is listed before units that its units need.");
    }
    for (std::size_t i : group) {
      entries[i].done = true;
      unit_placed.insert(entries[i].unit);
      --remaining;
    }
    if (listed_set.insert(file).second) listed.push_back(file);
  }
  // The sources of the units left out as isolated close every list.
  std::vector<std::string> hidden;
  for (auto it = hidden_.rbegin(); it != hidden_.rend(); ++it) hidden.push_back(units_[*it].source);
  std::unordered_set<std::string> seen;
  std::vector<std::string> tail;
  for (const std::string& s : hidden)
    if (seen.insert(s).second && !listed_set.count(s)) tail.push_back(s);
  std::reverse(tail.begin(), tail.end());
  listed.insert(listed.end(), tail.begin(), tail.end());

  Say("Writing argument file for declaration diagram generator : ", *name);
  std::string out;
  for (const std::string& s : listed) Put(out, s);
  if (ul::IoError e = WriteNew(output_dir_ + *name, out); e != ul::IoError::kNone) ul::FileError(e);
}

// ---- Diagram file --------------------------------------------------------------------------

// The records of depdia's variant: labels of several lines, links only on reference nodes, arcs
// without text whose kind tells a body's dependency. The header, the trailer and the symbol
// units are those of the shared version-7 writer.
std::string Depdia::DiagramText(const Diagram& d) const {
  std::string out;
  bde7::Writer writer(out);
  writer.Header(d.overview ? std::nullopt : std::optional<std::string>(diagram_base_));
  int max_node = 0, arcs = 0;
  for (const std::vector<int>& row : d.levels) {
    for (int v : row) {
      const Node& n = nodes_[static_cast<std::size_t>(v)];
      const Placed& p = d.records[d.index.at(v)];
      int code = 22;
      int flags = 37;
      if (n.reference) {
        code = 16, flags = 37 + 8192;
      } else {
        const Unit* generic = nullptr;
        bool subprogram = false, package = false, task = false, missing = false;
        for (std::size_t i : units_by_key_.at(NameKey(n.name))) {
          const Unit& u = units_[i];
          if (!u.alive) continue;
          if (u.cls == UnitClass::kGeneric && !generic) generic = &u;
          subprogram |= u.cls == UnitClass::kSubprogram;
          package |= u.cls == UnitClass::kPackage;
          task |= u.cls == UnitClass::kTask;
          missing |= u.cls == UnitClass::kMissingUnit;
        }
        if (generic) {
          code = generic->subprogram_kind == "package" ? 22 : 3;
          if (generic->kind != UnitKind::kInstance) flags += 4096;
        } else if (subprogram) {
          code = 3;
        } else if (package) {
          code = 22;
        } else if (task) {
          code = 5;
        } else if (missing) {
          code = 10;
        }
      }
      const bde7::SymbolUnits units = *bde7::UnitsOf(code);
      const double across = units.ux, down = units.uy;
      max_node = std::max(max_node, n.number);
      Put(out, "1");
      Put(out, std::to_string(n.number) + " " + std::to_string(code));
      Put(out, Num(p.x1 + (p.x2 - p.x1) / 2) + "  " + Num(p.y2 + (p.y1 - p.y2) / 2));
      Put(out, Num((p.x2 - p.x1) / across) + " " + Num((p.y1 - p.y2) / down));
      Put(out, "0 " + std::to_string(flags));
      Put(out, std::to_string(n.lines.size()) + " 49");
      for (std::size_t i = 0; i < n.lines.size(); ++i) {
        const std::string& l = n.lines[i];
        bool dot = i + 1 < n.lines.size() && (l.empty() || l.back() != '_');
        Put(out, dot ? l + "." : l);
      }
      Put(out, "0 0");
      if (n.reference) {
        Put(out, "1");
        Put(out, "link expand " + n.link + ";");
        Put(out, "0 0");
      } else {
        Put(out, "0");
      }
    }
  }
  if (!d.overview) {
    for (auto row = d.levels.rbegin(); row != d.levels.rend(); ++row) {
      for (auto it = row->rbegin(); it != row->rend(); ++it) {
        const Node& n = nodes_[static_cast<std::size_t>(*it)];
        for (std::size_t j : deps_of_[static_cast<std::size_t>(*it)]) {
          const Dependency& dep = deps_[j];
          const Node& target =
              nodes_[static_cast<std::size_t>(node_by_key_.at(NameKey(dep.target)))];
          Put(out, "2");
          Put(out, std::to_string(++arcs));
          Put(out, "0:" + std::to_string(n.number) + " 0:" + std::to_string(target.number));
          Put(out, std::string(dep.kind == UnitKind::kBody ? "4103" : "7") + " 1 0");
          Put(out, "0");
          Put(out, "0");
        }
      }
    }
  }
  writer.Trailer(max_node, arcs);
  return out;
}

}  // namespace dep
