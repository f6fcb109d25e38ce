/*
 * Runs the program from its argument text to the written diagram files. Execute reads the fields,
 * consults the input and an optional info file into one fact store, and takes the settings and the
 * node model from it. Run then works through the diagrams with a stack, starting at the roots, and
 * Generate sizes, lays out, locates and writes each one. File names are reserved as soon as a
 * diagram refers to them, so a reference and the file written later agree.
 */
#include "partdia/run.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "partdia/model.h"
#include "partdia/writer.h"
#include "strudia/generator_shared.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace partdia {

using ul::Term;

namespace {

// Stored behind the consulted facts, so LoadSettings reaches these values only when no earlier
// layout_parameters fact is usable.
constexpr int kDefaultParameters[10] = {12, 12, 12, 16, 8, 14, 10, 6, 8, 4};

void Say(std::string_view text) { ul::WriteLine(text); }

void Trace(std::string_view text) { ul::dbg_print(Term::List({Term::Atom(text)})); }

// The term heap as the trace lines show it, in bytes.
class Storage {
 public:
  // The maximum is the largest value seen at a call of Text, not the true peak between calls.
  std::string Text() {
    std::uint64_t used = ul::TermHeapUsage().used_bytes;
    if (used > max_) max_ = used;
    return "size of global stack, current: " + std::to_string(used) +
           "  maximum: " + std::to_string(max_);
  }

 private:
  std::uint64_t max_ = 0;
};

bool ContainsNoCase(std::string_view text, std::string_view part) {
  std::string t = ul::UpperText(text), p = ul::UpperText(part);
  return t.find(p) != std::string::npos;
}

// An output that is the input file under any name (a link, "." or ".." steps) is refused.
void RefuseOverwrite(const std::string& output, const std::string& input, std::string_view what) {
  // Must run before anything is written, since the system diagram replaces an existing file.
  if (!ul::CurrentHost().SameFile(output, input)) return;
  Say("ERROR:  The output file " + output + " is the " + std::string(what) + " " + input);
  ul::Halt(-2);
}

std::string ReadWhole(const std::string& name) {
  std::string text;
  if (ul::IoError e = ul::CurrentHost().ReadFile(name, text); e != ul::IoError::kNone)
    ul::FileError(e);
  return text;
}

// The diagrams of one run: composition, file names and the steps of each diagram.
class Run {
 public:
  Run(ul::FactStore& store, const Model& model, const Settings& settings, std::string dir,
      std::string base)
      : store_(store),
        model_(model),
        geometry_(model, settings),
        dir_(std::move(dir)),
        base_(std::move(base)) {}

  bool ComposeSystem(Storage& storage);

 private:
  std::string FileName(int node);
  bool Generate(const std::vector<Item>& items, const std::string& file, bool top);

  // The store and the model are held by reference and must outlive the Run.
  ul::FactStore& store_;
  const Model& model_;
  Geometry geometry_;
  std::string dir_, base_;
  std::unordered_set<std::string> used_;
  std::unordered_map<int, std::string> names_;  // the own diagram file of a node
  Storage* storage_ = nullptr;
};

// The first request for a node picks and reserves its name, and later ones return the same name.
// ComposeSystem relies on this: it puts the name into the parent's diagram before the node's own
// diagram is generated.
std::string Run::FileName(int node) {
  if (auto it = names_.find(node); it != names_.end()) return it->second;
  std::optional<std::string> name =
      UniqueName(model_.nodes[static_cast<std::size_t>(node)].label,
                 [&](const std::string& n) { return used_.count(n) > 0; });
  if (!name) {
    Say("ERROR:  Every diagram file name for " +
        model_.nodes[static_cast<std::size_t>(node)].label + " is taken in " +
        (dir_.empty() ? std::string("the current directory") : dir_));
    ul::Halt(-2);
  }
  used_.insert(*name);
  store_.AddFront(Term::Struct("used_diagram_name", {Term::Atom(*name)}));
  store_.AddFront(Term::Struct("diagram_name", {Term::Atom(*name), Term::Int(node)}));
  names_.emplace(node, *name);
  return *name;
}

bool Run::ComposeSystem(Storage& storage) {
  storage_ = &storage;
  // Diagram files already in the directory count as taken, so nested diagrams get names beside
  // them.
  for (const std::string& n : ul::FilesMatching(dir_, "*.BDE")) {
    used_.insert(n);
    store_.AddFront(Term::Struct("used_diagram_name", {Term::Atom(n)}));
  }
  // The system diagram's name is reserved even if no such file exists yet, so that no node can be
  // given it.
  used_.insert(base_);
  // Diagrams depth first: the system diagram, then each node that needs its own, followed by
  // the diagrams below it. A node's diagram is made once, even in a cyclic containment.
  struct Pending {
    int parent;  // -1: the system diagram
    // Points into the model, which does not change during the run, so the pointer stays valid
    // while the entry waits on the stack.
    const std::vector<int>* children;
  };
  std::vector<Pending> stack{{-1, &model_.roots}};
  std::unordered_set<int> made;
  while (!stack.empty()) {
    Pending d = stack.back();
    stack.pop_back();
    std::string file = d.parent < 0 ? base_ : FileName(d.parent);
    std::vector<Item> items;
    std::vector<int> need_own;
    for (int c : *d.children) {
      Item item;
      item.node = c;
      item.leaves = model_.children[static_cast<std::size_t>(c)];
      // A diagram shows two levels, the items and their leaves, so an item needs its own diagram
      // once one of its leaves has children. With P containing Q, Q containing V and V containing
      // W, the system diagram shows Q in P, P's diagram shows V in Q, and Q's diagram shows W in
      // V; V needs none.
      for (int g : item.leaves) {
        if (!model_.children[static_cast<std::size_t>(g)].empty()) {
          item.own_file = FileName(c);
          // own_file is set wherever the node appears, but the diagram is queued only the first
          // time. This also ends the loop for cyclic containment.
          if (made.insert(c).second) need_own.push_back(c);
          break;
        }
      }
      items.push_back(std::move(item));
    }
    if (!Generate(items, file, d.parent < 0)) return false;
    // Pushed in reverse so that the first item's diagram is popped and made first.
    for (auto it = need_own.rbegin(); it != need_own.rend(); ++it)
      stack.push_back({*it, &model_.children[static_cast<std::size_t>(*it)]});
  }
  return true;
}

bool Run::Generate(const std::vector<Item>& items, const std::string& file, bool top) {
  // The two parts are joined without a separator, so dir_ has to bring its own.
  std::string path = dir_ + file;
  Say("Generating " + path + ":");
  Say("Sizing nodes ...");
  Trace("Before preliminary sizeup, " + storage_->Text());
  // DoLayout works on the leaf sizes measured here; they start out as negative widths that mean
  // not yet measured.
  geometry_.PrelimSizeUp(items);
  Trace("Before do_layout, " + storage_->Text());
  ul::WriteText(ul::kStandardOutput, "Computing diagram layout ...");
  ul::dbg_print(Term::Nil());
  // The file is written only after a layout was found and its text is complete, so a failed search
  // leaves no file for this diagram.
  auto result = geometry_.DoLayout(items);
  if (!result) return false;
  auto& [laid, map] = *result;
  Say("Diagram mapped into zoom level " + std::to_string(map.zoom));
  geometry_.EqualizeWidths(laid);
  Say("Locating nodes ...");
  geometry_.Locate(laid, 0, 0);
  Say("Numbering nodes and parents ...");
  Say("Mapping to logical coordinate space ...");
  Trace("Before gather, " + storage_->Text());
  std::string text = DiagramText(model_, items, laid, map);
  Say("Writing diagram file ...");
  // The system diagram replaces a file of its name; a nested one never overwrites a file.
  ul::WriteMode mode = top ? ul::WriteMode::kReplace : ul::WriteMode::kExclusive;
  if (ul::IoError e = ul::CurrentHost().WriteFile(path, text, mode); e != ul::IoError::kNone)
    ul::FileError(e);
  store_.Compact();
  return true;
}

}  // namespace

std::string WithExtension(const std::string& name, std::string_view ext) {
  // A dot anywhere in the name, its directory part included, keeps the extension from being added.
  // An empty name stays empty, which Execute uses for a missing output field.
  if (name.empty() || name.find('.') != std::string::npos) return name;
  return name + std::string(ext);
}

std::optional<std::string> UniqueName(const std::string& label,
                                      const std::function<bool(const std::string&)>& taken) {
  // Upper case; a "/" or a control character would leave the directory or break the name.
  std::string name = strudia::PlainFileName(ul::UpperText(label));
  // Names have at most eight characters before the extension, and a number takes the place of the
  // last ones. "Controller" tries CONTROLL.BDE, then CONTROL1.BDE to CONTROL9.BDE, then
  // CONTRO10.BDE to CONTRO99.BDE.
  std::string plain = name.substr(0, 8) + ".BDE";
  if (!taken(plain)) return plain;
  std::string base = name.substr(0, 7);
  for (int n = 1; n <= 99; ++n) {
    // From 10 on the number needs two places, so a base of seven characters loses one more;
    // shorter bases are kept whole.
    std::string b = n > 9 && base.size() > 6 ? base.substr(0, 6) : base;
    std::string candidate = b + std::to_string(n) + ".BDE";
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

Settings LoadSettings(const ul::FactStore& store) {
  Settings s;
  bool have_parameters = false;
  store.ForEach(ul::Intern("layout_parameters"), 10, [&](Term f) {
    // One argument that is not a number skips the whole fact, so parameters from two facts are
    // never mixed. Returning false ends the scan at the first usable fact.
    for (unsigned i = 1; i <= 10; ++i)
      if (!f.Arg(i).IsNumber()) return true;
    for (unsigned i = 1; i <= 10; ++i) s.p[i - 1] = f.Arg(i).AsFloat();
    have_parameters = true;
    return false;
  });
  store.ForEach(ul::Intern("zoom"), 5, [&](Term f) {
    if (!f.Arg(1).IsInt()) return true;
    // Page and character sizes are divided by each other when diagrams are scaled, so a row with a
    // zero or negative size is passed over.
    for (unsigned i = 2; i <= 5; ++i)
      if (!f.Arg(i).IsNumber() || f.Arg(i).AsFloat() <= 0) return true;
    s.zoom.emplace(f.Arg(1).AsInt(), ZoomLevel{f.Arg(2).AsFloat(), f.Arg(3).AsFloat(),
                                               f.Arg(4).AsFloat(), f.Arg(5).AsFloat()});
    return true;
  });
  // emplace fills only the levels that no usable fact has set, so levels 1 to 4 are known in each
  // case.
  for (int level = 1; level <= 4; ++level) {
    const strudia::ZoomRow& z = strudia::kBuiltInZoom[static_cast<std::size_t>(level - 1)];
    s.zoom.emplace(level, ZoomLevel{static_cast<double>(z.page_w), static_cast<double>(z.page_h),
                                    static_cast<double>(z.char_w), static_cast<double>(z.char_h)});
  }
  return s;
}

bool Execute(const std::string& tail) {
  ul::SetTraceMode(false);
  std::string first, rest;
  if (!ul::NextField(tail, first, rest)) {
    Say(kUsage);
    ul::Halt(-2);
  }
  std::string input = WithExtension(first, ".PAL");
  std::string output, flags, second;
  if (ul::NextField(rest, second, flags)) output = WithExtension(second, ".BDE");
  else flags.clear();
  Say("partdia " + input + "," + output + "," + flags);
  // The loop over the flags uses the string up; this copy is kept for the trace line further down.
  const std::string flag_text = flags;

  std::string dir, base;
  ul::SplitPath(output, dir, base);
  if (base.empty()) base = "SYSTEM.BDE";
  // Checked before the input is read, and with the default name already filled in.
  RefuseOverwrite(dir + base, input, "input file");

  ul::FactStore store;
  // The name alone decides the input kind, in either letter case, after the extension was added:
  // "unit.par" is a parse file, while "unit" has become "unit.PAL" and is a library.
  bool parse_input = ContainsNoCase(input, ".PAR");
  Say("Consulting input file " + input);
  ul::ConsultText(store, ReadWhole(input));
  store.AddFront(Term::Struct("output_dir", {Term::Atom(dir)}));
  store.AddFront(Term::Struct("diagram_base", {Term::Atom(base)}));
  store.AddBack(Term::Struct("input_kind", {Term::Atom(parse_input ? "parse_input" : "entity")}));

  bool info_read = false;
  std::string field, more;
  while (ul::NextField(flags, field, more)) {
    // Tested before the trace flag, because a file name after "i=" may contain a "t" itself. A
    // name that is empty or not found is passed over and leaves info_read false, which leads to
    // the warning below.
    if (std::size_t at = field.find("i="); at != std::string::npos) {
      std::string name = strudia::TrimBlanks(std::string_view(field).substr(at + 2));
      if (!name.empty() && ul::FileExists(name)) {
        RefuseOverwrite(dir + base, name, "info file");
        Say("Consulting tandol info file: " + name);
        ul::ConsultText(store, ReadWhole(name));
        store.AddBack(Term::Struct("info_file_name", {Term::Atom(name)}));
        info_read = true;
      }
    } else if (field.find_first_of("tT") != std::string::npos) {
      // The test keeps a repeated flag from adding the fact twice.
      if (!ul::TraceMode()) store.AddBack(Term::Atom("trace_mode"));
      ul::SetTraceMode(true);
    }
    flags = more;
  }
  std::vector<Term> parameters;
  for (int p : kDefaultParameters) parameters.push_back(Term::Int(p));
  store.AddBack(Term::Struct(ul::Intern("layout_parameters"), parameters));
  if (!info_read) {
    Say("WARNING: missing or invalid td_info file, using default values!");
    // Added at the back, so zoom facts from the input file itself still come first and win in
    // LoadSettings.
    for (const strudia::ZoomRow& z : strudia::kBuiltInZoom) store.AddBack(strudia::ZoomFact(z));
  }
  Settings settings = LoadSettings(store);

  Trace("In execute, input file is " + input);
  Trace("In execute, output file is " + output);
  Trace("In execute, flags are " + flag_text);
  // Runs after the info file was consulted, so facts from both files count, and it takes the item
  // facts out of the store.
  Model model = DeriveModel(store, parse_input);
  Say("Composing diagrams ...");
  Storage storage;
  Trace("Before compose system, " + storage.Text());
  // Run and its Geometry keep references to the store, the model and the settings, so these locals
  // have to be declared before it.
  Run run(store, model, settings, dir, base);
  return run.ComposeSystem(storage);
}

int Main(ul::Host& platform, int argc, char** argv) {
  return ul::RunProgram(platform, argc, argv, Execute, ul::FailurePolicy{true, false, 254});
}

}  // namespace partdia
