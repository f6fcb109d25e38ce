// Resolved calls against the cross-reference of the GNAT compiler: for each case that holds a
// file "xref", the call records of the library file are matched with the static calls that
// `gcc -c -gnatc` lists in its .ali files, and the disagreements must be exactly those of the
// "xref" file (lines beginning with "#" explain them). Skipped when gcc has no Ada front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "unitlib/bank_predefined.h"
#include "unitlib/bank_testing.h"
#include "unitlib/bank_trees.h"
#include "unitlib/utility.h"

namespace bank::testing {
namespace {

const fs::path kCases = fs::path(TANDOL_TEST_DIR) / "testdata" / "cases";

bool HaveGnat() {
  static const bool have = [] {
    ScratchDir dir;
    write_file(dir.path() / "probe.ads", "package Probe is end Probe;\n");
    return run_in(dir.path(), {"gcc", "-c", "-gnatc", "probe.ads"}).status == 0;
  }();
  return have;
}

// Line of a byte offset in a text (from 1).
int LineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

// One call as either side sees it.
struct Call {
  std::string file;
  int line = 0;  // 0: not known
  int column = 0;  // order of calls on one line
  std::string name;  // the called name, upper case
  std::string target;
  std::string owner;  // the innermost unit, subprogram or task around the call
};

std::string Describe(const Call& c) {
  return c.file + ":" + (c.line > 0 ? std::to_string(c.line) : std::string("?")) + " " + c.name;
}

// ---- The library file's side ----------------------------------------------------------------

struct Entity {
  std::string cls;
  std::vector<std::string> path;  // own name first
  std::string module;  // of the first key attribute; empty for a copy
  std::string body_module;  // of the last body key attribute
};

std::vector<Call> LibraryCalls(const std::string& library,
                               const std::map<std::string, std::string>& sources) {
  std::map<std::string, std::string> file_of_module;
  std::map<int, Entity> entities;
  std::map<int, int> owner_of_record;
  std::vector<ul::Term> calls;
  for (ul::Term t : ul::ReadAllTerms(library)) {
    if (t.Is("parse_file_info", 7)) {
      file_of_module[ul::TextOf(t.Arg(2))] = fs::path(ul::TextOf(t.Arg(3))).filename().string();
    } else if (t.Is("entity", 4)) {
      Entity e;
      e.cls = ul::TextOf(t.Arg(2));
      for (ul::Term n : ul::ListElements(t.Arg(3))) e.path.push_back(ul::TextOf(n));
      for (ul::Term a : ul::ListElements(t.Arg(4))) {
        a = a.Deref();
        if (!a.Is(",", 2) || !a.Arg(2).Deref().Is("key", 2)) continue;
        std::string module = ul::TextOf(a.Arg(2).Deref().Arg(1));
        std::string kind = ul::TextOf(a.Arg(1));
        if (e.module.empty()) e.module = module;
        if (kind == "package_b" || kind == "subprogram_b" || kind == "task_b")
          e.body_module = module;
      }
      if (e.body_module.empty()) e.body_module = e.module;
      entities[t.Arg(1).AsInt()] = e;
    } else if (t.Is("select_info", 3) || t.Is("accept_info", 4) || t.Is("delay_info", 3) ||
               t.Is("terminate_info", 3)) {
      owner_of_record[t.Arg(1).AsInt()] = t.Arg(2).AsInt();
    } else if (t.Is("call_info", 5)) {
      calls.push_back(t);
    }
  }
  // Ordinal of an entity among the entities of its name declared in its file.
  auto signature = [&](ul::Term target) -> std::string {
    target = target.Deref();
    if (!target.IsInt()) return "predefined";
    const Entity& e = entities.at(target.AsInt());
    if (e.module.empty()) return "copy";
    std::string file = file_of_module[e.module];
    int ordinal = 0;
    for (const auto& [id, other] : entities) {
      if (!other.module.empty() && file_of_module[other.module] == file &&
          ul::UpperText(other.path[0]) == ul::UpperText(e.path[0])) {
        ++ordinal;
        if (id == target.AsInt()) break;
      }
    }
    return file + "#" + std::to_string(ordinal);
  };
  std::vector<Call> out;
  for (ul::Term c : calls) {
    Call call;
    ul::Term target = c.Arg(4).Deref();
    if (target.IsInt()) {
      call.name = ul::UpperText(entities.at(target.AsInt()).path[0]);
    } else {
      RunModel none;
      Environment predefined(none);
      auto ref = predefined.RefOf(target);
      EXPECT_TRUE(ref) << ul::WriteQuoted(target);
      if (ref) call.name = ul::UpperText(ul::TextOf(predefined.Lookup(*ref)->own_name));
    }
    call.target = signature(target);
    for (ul::Term a : ul::ListElements(c.Arg(5))) {
      a = a.Deref();
      if (a.Is("srcpos", 5) && ul::TextOf(a.Arg(1)) == "aggregate") {
        call.file = file_of_module[ul::TextOf(a.Arg(2))];
        call.column = a.Arg(3).AsInt();
        call.line = LineOf(sources.at(call.file), static_cast<std::size_t>(a.Arg(3).AsInt()));
      }
    }
    int owner = c.Arg(3).AsInt();
    while (owner_of_record.count(owner) != 0) owner = owner_of_record[owner];
    call.owner = signature(ul::Term::Int(owner));
    if (call.file.empty()) call.file = file_of_module[entities.at(owner).body_module];
    out.push_back(call);
  }
  return out;
}

// ---- The compiler's side --------------------------------------------------------------------

// Reads the fields of an .ali cross-reference line.
struct Scanner {
  const std::string& s;
  std::size_t i = 0;
  char Peek() const { return i < s.size() ? s[i] : '\0'; }
  char Char() { return i < s.size() ? s[i++] : '\0'; }
  int Number() {
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) n = n * 10 + (Char() - '0');
    return n;
  }
  std::string Name() {
    std::size_t from = i;
    if (Peek() == '"') {
      Char();
      while (Peek() != '\0' && Char() != '"') {}
    } else {
      while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_') Char();
    }
    return s.substr(from, i - from);
  }
  std::string Rest() const { return s.substr(std::min(i, s.size())); }
};

// The sources cut into one compilation unit per file, compiled, and every static call of
// their .ali files, in the lines of the original sources.
std::vector<Call> CompilerCalls(const fs::path& dir, const std::vector<std::string>& order,
                                const std::map<std::string, std::string>& sources) {
  const fs::path gnat = dir / "gnat";
  fs::create_directory(gnat);
  // Chopped file -> (original file, lines before it).
  std::map<std::string, std::pair<std::string, int>> origin;
  for (const std::string& name : order) {
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(gnat)) before.insert(e.path().filename().string());
    RunResult chop = run_in(gnat, {"gnatchop", "-q", "-w", (dir / name).string(), "."});
    EXPECT_EQ(chop.status, 0) << name << ": " << chop.err;
    for (const auto& e : fs::directory_iterator(gnat)) {
      std::string chopped = e.path().filename().string();
      if (before.count(chopped) != 0) continue;
      std::size_t at = sources.at(name).find(read_file(e.path()));
      EXPECT_NE(at, std::string::npos) << chopped;
      origin[chopped] = {name, LineOf(sources.at(name), at) - 1};
    }
  }
  // A body is compiled with its specification; a specification alone only without a body
  // (both write the same .ali file).
  for (const auto& [chopped, from] : origin) {
    fs::path p(chopped);
    if (p.extension() == ".ads" && origin.count(p.replace_extension(".adb").string()) != 0)
      continue;
    EXPECT_EQ(run_in(gnat, {"gcc", "-c", "-gnatc", "-gnat83", chopped}).status, 0)
        << "gcc rejects " << chopped;
  }
  struct Declared {
    std::string file;
    int line;
    char type;
    int column;
    std::string name;
    std::string body_file;  // where its body lies, from its b to its t reference
    int body_from = 0, body_to = 0;
  };
  std::vector<std::pair<Declared, std::vector<std::pair<Call, bool>>>>
      found;  // (call, via an instance)
  for (const auto& [chopped, from] : origin) {
    fs::path ali = gnat / fs::path(chopped).replace_extension(".ali");
    if (!fs::exists(ali)) continue;
    std::vector<std::string> file_of_number{""};
    std::istringstream in(read_file(ali));
    std::string section_file;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("D ", 0) == 0) {
        std::istringstream f(line.substr(2));
        std::string n;
        f >> n;
        file_of_number.push_back(n);
      } else if (line.rfind("X ", 0) == 0) {
        std::istringstream f(line.substr(2));
        int number;
        f >> number >> section_file;
      } else if (!section_file.empty() && !line.empty() &&
                 std::isdigit(static_cast<unsigned char>(line[0]))) {
        // line, type, column, level, name, then the references.
        Scanner sc{line};
        Declared d{section_file, sc.Number(), sc.Char(), 0, "", "", 0, 0};
        d.column = sc.Number();
        sc.Char();
        d.name = ul::UpperText(sc.Name());
        std::vector<std::pair<Call, bool>> refs;
        std::string current = section_file;
        std::istringstream rest(sc.Rest());
        for (std::string tok; rest >> tok;) {
          // [file|]line type column [instance]
          Scanner r{tok};
          int n = r.Number();
          if (r.Peek() == '|') {
            r.Char();
            current = file_of_number.at(static_cast<std::size_t>(n));
            n = r.Number();
          }
          char type = r.Char();
          if (n <= 0 || !std::isdigit(static_cast<unsigned char>(r.Peek()))) continue;
          int column = r.Number();
          if (type == 'b') {
            d.body_file = current;
            d.body_from = n;
          }
          if (type == 't' && current == d.body_file) d.body_to = n;
          if (type != 's') continue;
          Call c;
          c.file = current;
          c.line = n;
          c.column = column;
          c.name = d.name;
          refs.emplace_back(c, r.Peek() == '[');
        }
        found.emplace_back(d, refs);
      }
    }
  }
  // Declarations, bodies and calls in the lines of the original sources.
  auto place = [&](std::string& file, int& line) {
    auto it = origin.find(file);
    if (it == origin.end()) return false;
    line += it->second.second;
    file = it->second.first;
    return true;
  };
  std::map<std::string, std::set<std::pair<int, int>>> declared_named;  // file#NAME -> positions
  for (auto& [d, refs] : found) {
    if (place(d.file, d.line)) declared_named[d.file + "#" + d.name].insert({d.line, d.column});
    std::string to_file = d.body_file;
    if (!place(d.body_file, d.body_from) || !place(to_file, d.body_to)) d.body_to = 0;
  }
  auto signature = [&](const Declared& d) {
    const auto& positions = declared_named[d.file + "#" + d.name];
    int ordinal =
        1 + static_cast<int>(std::distance(positions.begin(), positions.find({d.line, d.column})));
    return d.file + "#" + std::to_string(ordinal);
  };
  // The innermost body of a unit, subprogram or task (not of an accept) around a line.
  auto owner_of = [&](const std::string& file, int line) {
    const Declared* best = nullptr;
    for (const auto& [d, refs] : found) {
      if (std::string("KkUVuvTt").find(d.type) == std::string::npos || d.body_to == 0) continue;
      if (d.body_file != file || line < d.body_from || line > d.body_to) continue;
      if (best == nullptr || d.body_from >= best->body_from) best = &d;
    }
    return best == nullptr ? std::string() : signature(*best);
  };
  std::vector<Call> out;
  std::set<std::tuple<std::string, int, int>> seen;
  for (auto& [d, refs] : found) {
    for (auto& [c, via_instance] : refs) {
      if (!place(c.file, c.line)) continue;
      if (!seen.insert({c.file, c.line, c.column}).second) continue;
      if (via_instance) {
        c.target = "copy";
      } else if (declared_named.count(d.file + "#" + d.name) == 0) {
        c.target = "predefined";
      } else {
        c.target = signature(d);
      }
      c.owner = owner_of(c.file, c.line);
      out.push_back(c);
    }
  }
  return out;
}

// Matches the two lists: by file, line and name where the line is known, then by file and name
// in source order; gives one line per disagreement.
std::vector<std::string> Disagreements(std::vector<Call> ours, std::vector<Call> theirs) {
  auto by_place = [](const Call& a, const Call& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  };
  std::sort(theirs.begin(), theirs.end(), by_place);
  std::vector<bool> used(theirs.size(), false);
  std::vector<std::string> out;
  // A call without a known line is matched within its owner when it can be, from the last
  // call backwards: the calls that the library leaves out (initial values of objects) stand in
  // declarative parts, in front of the statements.
  auto take = [&](Call& c, bool by_line) -> std::optional<Call> {
    for (bool same_owner : {true, false}) {
      for (std::size_t k = 0; k < theirs.size(); ++k) {
        std::size_t i = by_line ? k : theirs.size() - 1 - k;
        if (used[i] || theirs[i].file != c.file || theirs[i].name != c.name) continue;
        if (by_line ? theirs[i].line != c.line : same_owner && theirs[i].owner != c.owner) continue;
        used[i] = true;
        return theirs[i];
      }
      if (by_line) break;
    }
    return std::nullopt;
  };
  // Calls with a line first, then those without from the last one back.
  std::vector<Call> ordered;
  for (const Call& c : ours) {
    if (c.line > 0) ordered.push_back(c);
  }
  for (auto it = ours.rbegin(); it != ours.rend(); ++it) {
    if (it->line == 0) ordered.push_back(*it);
  }
  for (Call& c : ordered) {
    std::optional<Call> t = take(c, c.line > 0);
    if (!t) {
      out.push_back(Describe(c) + ": unitbank " + c.target + ", gnat none");
    } else if (t->target != c.target) {
      out.push_back(Describe(*t) + ": unitbank " + c.target + ", gnat " + t->target);
    }
  }
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    if (!used[i]) out.push_back(Describe(theirs[i]) + ": unitbank none, gnat " + theirs[i].target);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> XrefCases() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kCases)) {
    if (fs::exists(e.path() / "xref")) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class BankXref : public ::testing::TestWithParam<std::string> {};

TEST_P(BankXref, CallsAgreeWithTheCompilerExceptTheListedOnes) {
  if (!HaveGnat()) GTEST_SKIP() << "gcc has no Ada front end";
  const fs::path src = kCases / GetParam() / "in";
  ScratchDir dir;
  std::vector<std::string> order;
  if (fs::exists(src / "sources.lst")) {
    std::istringstream in(read_file(src / "sources.lst"));
    for (std::string n; in >> n;) order.push_back(n);
  } else {
    for (const auto& e : fs::directory_iterator(src)) {
      if (e.path().extension() == ".ada") order.push_back(e.path().filename().string());
    }
    std::sort(order.begin(), order.end());
  }
  std::map<std::string, std::string> sources;
  std::string list;
  for (const std::string& n : order) {
    fs::copy(src / n, dir.path() / n);
    sources[n] = read_file(src / n);
    list += n + "\n";
  }
  write_file(dir.path() / "sources.lst", list);
  ASSERT_EQ(
      RunProgramIn(dir.path(), "td_syntax", {"-l3", "-r=files.ARG", "@sources.lst", "."}).status,
      0);
  ASSERT_EQ(RunProgramIn(dir.path(), "unitbank", {"@files.ARG,lib.PAL,"}).status, 0);

  std::vector<std::string> got =
      Disagreements(LibraryCalls(read_file(dir.path() / "lib.PAL"), sources),
                    CompilerCalls(dir.path(), order, sources));
  std::vector<std::string> listed;
  std::istringstream in(read_file(kCases / GetParam() / "xref"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') listed.push_back(line);
  }
  std::sort(listed.begin(), listed.end());
  std::string text;
  for (const std::string& g : got) text += g + "\n";
  EXPECT_EQ(listed, got) << "disagreements found:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, BankXref, ::testing::ValuesIn(XrefCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BankXref);

}  // namespace
}  // namespace bank::testing
