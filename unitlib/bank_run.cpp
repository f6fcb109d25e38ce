// The run of unitbank: the comma argument list, flags, the predefined-unit file, the parse
// files one after another, and the library file at the end.
#include <ctime>
#include <string>

#include "unitlib/bank.h"
#include "unitlib/bank_words.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace bank {

using ul::Term;

namespace {

void Say(std::string_view a, std::string_view b = {}) {
  ul::WriteLine(std::string(a) + std::string(b));
}

// The cast keeps bytes of 0x80 and up, as in UTF-8 names, from turning negative where char is
// signed and so counting as below 0x20. A tab counts as a control character too.
bool HoldsControlCharacter(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

Bank::Bank() = default;

// Each call runs on a fresh Bank, so nothing in its members carries over from one run to the next.
// The 254 is also the status that Halt(-2) ends with, since an exit status keeps only the low
// eight bits.
int Main(ul::Host& platform, int argc, char** argv) {
  return ul::RunProgram(
      platform, argc, argv, [](const std::string& tail) { return Bank().Execute(tail); },
      ul::FailurePolicy{true, true, 254});
}

// The tail is split from the left into parse argument, library file and flags. An empty library
// field, as in "x,,t", turns library output off but still lets flags follow.
bool Bank::Execute(const std::string& tail) {
  ul::SetTraceMode(false);
  std::string first, rest;
  if (!ul::NextField(tail, first, rest)) {
    Say(kUsage);
    ul::Halt(-2);
  }
  std::string parse_arg = ul::DefaultExtension(first, kParseExtension);
  std::string second, flags;
  if (ul::NextField(rest, second, flags)) {
    library_file_ =
        second.empty() ? std::string() : ul::DefaultExtension(second, kLibraryExtension);
  } else {
    library_file_.clear();
    flags = rest;
  }
  Say("unitbank " + parse_arg + "," + library_file_ + "," + flags);
  task_type_seen_ = false;
  ProcessFlags(flags);
  // The predefined units are read only when a library is to be written, so a run without one works
  // even if that file is absent.
  if (!library_file_.empty()) {
    Say("Consulting pre-defined units: ", kPredefinedUnitFile);
    ul::consult_file(store_, Term::Atom(kPredefinedUnitFile));
    env_.LoadFile(store_);
    Say("Library file to be created: ", library_file_);
  }
  // Numbering starts once per run, not per parse file: with two files of one package each, the
  // packages get ids 1 and 2 in the one library.
  model_.SetNextId(1);
  // Leaving here on failure means that no library file is written for a single parse file without
  // a header.
  if (!ProcessParseArgument(parse_arg)) return false;
  if (!library_file_.empty()) WriteLibraryFile();
  return true;
}

// One parse file, a pattern of parse files, or "@" and an argument file that lists them. False
// when the one parse file given fails.
bool Bank::ProcessParseArgument(const std::string& parse_arg) {
  if (parse_arg.find_first_of("*?") != std::string::npos) {
    std::string dir, pattern;
    ul::SplitPath(parse_arg, dir, pattern);
    std::vector<std::string> names = ul::FilesMatching(dir, pattern);
    if (names.empty()) {
      Say("No files corresponding to ", parse_arg);
      ul::Halt(-2);
    }
    // The result is ignored, so a file without a header does not stop the remaining matches. The
    // directory is put back because the matches are bare names.
    for (const std::string& n : names) AnalyzeParseFile(dir + n);
    return true;
  }
  if (parse_arg.front() == '@') {
    std::string arg_file = parse_arg.substr(1);
    Say("Opening argument file: ", arg_file);
    if (!ul::FileExists(arg_file)) {
      Say("ERROR:  Argument file not found");
      Say("");
      ul::Halt(-2);
    }
    ul::Stream in = ul::OpenFile(arg_file, ul::OpenMode::kRead);
    while (auto line = ul::ReadLine(in)) {
      if (line->empty()) continue;
      // No file is named with a control character (a NUL would even cut the name short on the
      // way to the disk): such a line names no file, and is not echoed to the terminal.
      if (HoldsControlCharacter(*line)) {
        ul::WriteErrorMessage(ul::FileErrorText(ul::IoError::kFileNotFound));
        continue;
      }
      AnalyzeParseFile(ul::DefaultExtension(*line, kParseExtension));
    }
    ul::close_file(in);
    return true;
  }
  return AnalyzeParseFile(parse_arg);
}

// Matching is case-sensitive: "t" turns tracing on, while "T" is reported as unrecognized and the
// run goes on.
void Bank::ProcessFlags(std::string flags) {
  std::string field, rest;
  while (ul::NextField(flags, field, rest)) {
    if (field == "t") {
      ul::SetTraceMode(true);
      ul::dbg_print(Term::List({Term::Atom("Trace on")}));
    } else {
      Say("Unrecognized flag: ", field);
    }
    flags = rest;
  }
}

// The result identifies a parse file in its record and in the tree archive, so "./x.par" and
// "/work/sub/x.par" must give the same text when the current directory is /work/sub. Only a
// leading "./" or one leading "../" is folded in; the rest of the name is kept as written.
std::string Bank::FullPath(const std::string& name) const {
  if (!name.empty() && name.front() == '/') return name;
  std::string cwd = ul::CurrentHost().CurrentDirectory();
  auto joined = [&](const std::string& dir, std::string_view rest) {
    std::string s = dir;
    if (s.empty() || s.back() != '/') s += '/';
    return s + std::string(rest);
  };
  if (name.rfind("../", 0) == 0) {
    std::string dir, file;
    ul::SplitPath(cwd, dir, file);
    return (dir.empty() ? std::string("/") : dir) + name.substr(3);
  }
  if (name.rfind("./", 0) == 0) return joined(cwd, std::string_view(name).substr(2));
  return joined(cwd, name);
}

// Puts every keyed tree into the table, and also lists the compilation units in file order, which
// is the order they are analysed in. The first ada_file clause becomes the header; clauses of
// other shapes are ignored.
Bank::ParseFileContent Bank::ReadParseFile(const std::string& path, KeyTable& table) {
  const Words& w = W();
  std::string text;
  if (ul::IoError e = ul::CurrentHost().ReadFile(path, text); e != ul::IoError::kNone)
    ul::FileError(e);
  ParseFileContent content;
  ul::TermReader reader(text);
  for (Term t = reader.Next(); !t.IsAtom(ul::atoms::kEndOfFile); t = reader.Next()) {
    if (t.Is(w.keyed_tree, 2)) {
      table.Add(t.Arg(1).Deref(), t.Arg(2).Deref());
      if (t.Arg(2).Deref().Is(w.compilation_unit, 2))
        content.units.emplace_back(t.Arg(1).Deref(), t.Arg(2).Deref());
    } else if (t.Is(w.ada_file, 3) && !content.header) {
      content.header = t;
    }
  }
  return content;
}

bool Bank::AnalyzeParseFile(const std::string& name) {
  const Words& w = W();
  trees_.BeginFile();
  auxiliary_modules_.clear();
  current_module_ = Term();
  std::string path = FullPath(name);
  Say("Consulting parse file: ", name);
  ParseFileContent content = ReadParseFile(path, trees_.current());
  trees_.SpliceContinuations();
  // Without a header there is no module to analyse under. Returning here also leaves the file
  // without a record or archived trees.
  if (!content.header) return false;
  current_module_ = content.header->Arg(1).Deref();
  source_file_ = content.header->Arg(2).Deref();
  Say("Analyzing ...");
  for (const auto& [key, tree] : content.units) {
    if (!ul::Identical(key.Arg(1), current_module_) || !key.Is(w.key, 2)) continue;
    // The list holds the trees as they were read, before SpliceContinuations ran, so the table's
    // version is preferred as long as it is still a compilation unit.
    const Term* spliced = trees_.current().Find(key);
    Term unit =
        spliced != nullptr && (*spliced).Deref().Is(w.compilation_unit, 2) ? *spliced : tree;
    AnalyzeKeyedTree(key, unit);
  }
  // ConsultAuxiliary finds a file through its record and then asks for its trees by path, so a
  // recorded file must be archived under the same path. Doing both after the analysis makes the
  // file available to those that follow.
  if (!library_file_.empty()) {
    RecordParseFile(path);
    trees_.Archive(path);
  }
  return true;
}

// Takes the module and source file from the members set from the header, so it must run before the
// next file is begun. If the file's status cannot be read, no record is made.
void Bank::RecordParseFile(const std::string& path) {
  const Words& w = W();
  ul::FileInfo info;
  if (!ul::CurrentHost().Stat(path, info)) return;
  std::time_t mtime = static_cast<std::time_t>(info.mtime);
  std::tm tm{};
  localtime_r(&mtime, &tm);
  ParseFileRecord r;
  r.path = path;
  r.module = current_module_;
  r.source_file = source_file_;
  // The attribute byte of the directory entry: archive, and read-only when nobody may write.
  r.attribute = 0x20 | ((info.mode & 0222) == 0 ? 0x01 : 0);
  // Seconds are rounded down to an even number, so 59 is stored as 58. The time is local, and
  // therefore depends on the time zone of the run.
  r.time = Term::Struct(w.time, {Term::Int(tm.tm_hour), Term::Int(tm.tm_min),
                                 Term::Int(tm.tm_sec / 2 * 2), Term::Int(0)});
  // The tm fields count years from 1900 and months from 0, so 70 and 0 become 1970 and 1.
  r.date = Term::Struct(
      w.date, {Term::Int(tm.tm_year + 1900), Term::Int(tm.tm_mon + 1), Term::Int(tm.tm_mday)});
  r.size = static_cast<std::int32_t>(info.size);
  model_.SetParseFileInfo(std::move(r));
}

// Runs once, after all parse files, and replaces an existing file. A run that ends earlier leaves
// the previous library file as it was.
void Bank::WriteLibraryFile() {
  Say("Creating library file: ", library_file_);
  std::string text = model_.LibraryText();
  if (ul::IoError e = ul::CurrentHost().WriteFile(library_file_, text, ul::WriteMode::kReplace);
      e != ul::IoError::kNone) {
    ul::FileError(e);
  }
}

}  // namespace bank
