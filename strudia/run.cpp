// The run of strudia.
#include "strudia/run.h"

#include <vector>

#include "strudia/compose.h"
#include "strudia/diagram_names.h"
#include "strudia/generator_shared.h"
#include "strudia/model.h"
#include "strudia/settings.h"
#include "unitlib/fact_store.h"
#include "unitlib/host.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace strudia {

using ul::A;
using ul::I;
using ul::Term;

namespace {

// Runs the program from command tail to finished diagrams. Execute splits the tail into input,
// output and flags, loads the library and settings into one fact store, checks the output name,
// derives the nodes and hands over to the Composer. The order matters: the output check needs the
// facts of everything read, and must pass before a diagram is written. Main wraps Execute in the
// host's program runner.
void Say(std::string_view text) { ul::WriteLine(text); }

// The position of the first "i=" (or "z=") in a field, ignoring letter case.
std::size_t FindFlag(std::string_view field, char letter) {
  // Writing the bound as i + 1 keeps the look at the next character inside the field and avoids
  // wrapping below zero for an empty one.
  for (std::size_t i = 0; i + 1 < field.size(); ++i) {
    // Setting bit 0x20 folds ASCII capitals: 'I' is 0x49 and becomes 0x69, 'i'.
    if ((field[i] | 0x20) == letter && field[i + 1] == '=') return i;
  }
  return std::string_view::npos;
}

void HandleFlag(ul::FactStore& store, std::string_view field) {
  if (std::size_t at = FindFlag(field, 'i'); at != std::string_view::npos) {
    ConsultNamedFile(store, field.substr(at + 2), "ini");
  } else if (std::size_t at = FindFlag(field, 'z'); at != std::string_view::npos) {
    // The offset skips the letter and the equals sign, so z=big passes big.
    ConsultNamedFile(store, field.substr(at + 2), "zoom");
  } else if (field.find_first_of("tT") != std::string_view::npos) {
    // The trace letter is tried last, as a file name may contain a t: i=test loads settings and
    // leaves tracing off. Fact and global switch change together so that both give the same
    // answer.
    store.RemoveAll(Term::Struct("trace_mode", {Term::NewVar()}));
    store.AddFront(Term::Struct("trace_mode", {I(1)}));
    ul::SetTraceMode(true);
  }
}

void ProcessFlags(ul::FactStore& store, std::string flags) {
  std::string field, rest;
  while (ul::NextField(flags, field, rest)) {
    HandleFlag(store, field);
    flags = std::move(rest);
  }
}

void ReadInput(ul::FactStore& store, const std::string& input, const std::string& output) {
  store.AddBack(Term::Struct("trace_mode", {I(0)}));
  Say("Consulting input file " + input);
  std::string text;
  if (ul::IoError e = ul::CurrentHost().ReadFile(input, text); e != ul::IoError::kNone)
    ul::FileError(e);
  ul::ConsultText(store, text);
  NoteReadFile(store, input);
  std::string dir, file;
  ul::SplitPath(output, dir, file);
  // Placed at the front, these two facts are found by First ahead of facts of the same name from
  // the library.
  store.AddFront(Term::Struct("output_dir", {A(dir)}));
  store.AddFront(Term::Struct("diagram_base", {A(file.empty() ? kSystemDiagram : file)}));
}

// The top-level diagram replaces an existing file of its name; it must never be one that the run
// reads (the library file, a settings file, an Ada source whose text the diagrams copy).
void RefuseInputAsOutput(ul::FactStore& store) {
  Term dir = Term::NewVar(), base = Term::NewVar();
  store.First(Term::Struct("output_dir", {dir}));
  store.First(Term::Struct("diagram_base", {base}));
  std::string path = ul::TextOf(dir) + ul::TextOf(base);
  InputFiles inputs;
  auto note = [&](Term name) {
    inputs.Note(ul::TextOf(name));
    return true;
  };
  // The files to protect come from two places: read_file facts and the third argument of each
  // parse_file_info.
  store.ForEach(ul::Intern("read_file"), 1, [&](Term f) { return note(f.Arg(1)); });
  store.ForEach(ul::Intern("parse_file_info"), 7, [&](Term f) { return note(f.Arg(3)); });
  if (!inputs.Holds(path)) return;
  Say("ERROR:  the output file " + path + " is an input of the run; nothing is written");
  ul::Halt(3);
}

}  // namespace

std::string WithDefaultExtension(std::string_view name, std::string_view ext) {
  std::string out(name);
  // An empty name stays empty, so an omitted output does not turn into a bare extension.
  if (!out.empty() && out.find('.') == std::string::npos) out.append(ext);
  return out;
}

bool Execute(const std::string& tail) {
  // Clears a trace switch left on by an earlier run in the same process.
  ul::SetTraceMode(false);
  std::string first, rest, second, flags;
  if (!ul::NextField(tail, first, rest)) {
    Say(kUsage);
    ul::Halt(-2);
  }
  std::string input = WithDefaultExtension(first, kInputExtension), output;
  if (ul::NextField(rest, second, flags)) output = WithDefaultExtension(second, kDiagramExtension);
  else flags.clear();
  Say("strudia " + input + "," + output + "," + flags);

  ul::FactStore store;
  ReadInput(store, input, output);
  ProcessFlags(store, flags);
  store.AddFront(Term::Struct("layout_parameters",
                              {I(12), I(12), I(12), I(16), I(8), I(14), I(10), I(6), I(8), I(4)}));
  ConsultDefaultZoom(store);
  ConsultDefaultIni(store);
  DiagramNames names;
  names.CheckOutputName(store);
  // Runs after the named and default settings are loaded, so that their files can count as inputs.
  RefuseInputAsOutput(store);
  CompleteSettings(store);
  if (ul::TraceMode()) {
    Say("In execute, input file is " + input);
    Say("In execute, output file is " + output);
    Say("In execute, flags are " + flags);
  }
  NodeModel model;
  // Must precede the Composer, which works on the derived nodes and their index.
  DeriveNodes(store, model);
  Say("Composing diagrams ...");
  Settings settings(store);
  Composer composer(store, model, settings, names);
  if (!composer.ComposeSystem()) return false;
  // Name failures are judged only after composing, so the run can end with status 254 although
  // ComposeSystem succeeded.
  if (names.failures() != 0) ul::Halt(-2);
  return true;
}

int Main(ul::Host& platform, int argc, char** argv) {
  return ul::RunProgram(platform, argc, argv, Execute, ul::FailurePolicy{true, false, 254});
}

}  // namespace strudia
