#include "parser/run.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "parser/file_names.h"
#include "parser/host.h"
#include "parser/parser.h"
#include "parser/scanner.h"
#include "parser/term_store.h"
#include "parser/writer.h"

namespace td {

namespace {

constexpr const char* kUsage = "usage: td_syntax [-v] [-lN] [-r=filepath] adafile [directory]";
constexpr int kProgressBlanks = 75;

struct RunState {
  // Settings from the command line.
  int verbose = 0;
  int level = 0;
  bool hasReport = false;
  std::string reportPath;
  int reportFile = -1;
  std::string outputDir;
  // The input file being parsed.
  std::string inputName;
  std::string inputFileName;
  std::string parseFileName;
  std::string moduleName;
  std::string source;
};

RunState r;

// The level as given; the run's detail level follows it: 1, 2 or 3.
void SetLevel(int level) {
  r.level = level;
  run_state::detail_level = level < 2 ? 1 : level == 2 ? 2 : 3;
}

// The integer that the text begins with; 0 when it begins with no digit. Saturates.
int LeadingNumber(const char* text) {
  long long v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

void WriteReportLine(const std::string& line) {
  if (!TheHost().Write(r.reportFile, line + "\r\n")) {
    CheckInterrupt();
    Fatal("Cant write report file %s", r.reportPath.c_str());
  }
}

void CloseReportFile(bool checked) {
  if (r.reportFile < 0) return;
  int file = r.reportFile;
  r.reportFile = -1;
  if (!TheHost().Close(file) && checked) Fatal("Cant write report file %s", r.reportPath.c_str());
}

[[noreturn]] void WildcardError() { Fatal("Regular expressions not yet implemented"); }

void WriteHeader() {
  std::string full = r.inputName;
  if (full.empty() || full[0] != '/') full = FullPath(r.inputName, TheHost().CurrentDirectory());
  Out("ada_file(");
  OutAtomNear(r.moduleName, true);
  Out(",");
  OutAtomNear(full, true);
  Out(",");
  OutAtomNear(r.inputFileName, true);
  Out(").\r\n");
}

// One input file into one parse file.
void ProcessFile(const std::string& name, const std::string& dir) {
  Host& host = TheHost();
  CheckInterrupt();
  r.inputName = name;
  if (!host.ReadFile(r.inputName, r.source)) {
    CheckInterrupt();
    host.WriteOut("Can't open input file: " + r.inputName + "\n");
    EndRun(kStatusFailed);
  }
  SplitPath(r.inputName, nullptr, &r.inputFileName);
  r.parseFileName = dir + r.inputFileName;
  ChangeExtension(r.parseFileName, ".par");
  OutInit(r.parseFileName);  // takes the first free numbered name when this one exists
  SplitPath(r.parseFileName, nullptr, &r.moduleName);
  ChangeExtension(r.moduleName, "");
  SetModuleName(r.moduleName);
  WriteHeader();
  StartInput(r.source);
  ResetTermStore();
  host.WriteOut(Format("Parsing %s > %s:\n", r.inputName.c_str(), r.parseFileName.c_str()));
  // At level 3, writing the parse file takes about as long as parsing: with a second
  // processor the two go on together. Below it there is too little to write to gain by that.
  if (DetailLevel() > 2 && std::thread::hardware_concurrency() > 1) StartClauseWriter();
  ParseCompilation();
  StartInput(std::string_view());
  r.source = std::string();
  OutClose();
  if (r.verbose == 0) ClearProgressLine();
  if (r.reportFile >= 0) WriteReportLine(r.parseFileName);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Calls use(name) for every white-space-separated name of an argument file, in file order.
template <typename Use>
void ForEachListedName(const std::string& list, Use use) {
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsBlank(list[i])) ++i;
    std::size_t start = i;
    while (i < list.size() && !IsBlank(list[i])) ++i;
    if (i == start) break;
    use(list.substr(start, i - start));
  }
}

// Every name of the argument file, in file order, into the same directory.
void ProcessArgumentFile(const std::string& path, const std::string& dir) {
  Host& host = TheHost();
  host.WriteOut(Format("Opening argument file: %s\n", path.c_str()));
  std::string list;
  if (!host.ReadFile(path, list)) {
    CheckInterrupt();
    Fatal("Can't open argument file: %s", path.c_str());
  }
  ForEachListedName(list, [&](const std::string& name) {
    CheckInterrupt();
    if (r.verbose != 0) host.WriteOut("\n");
    ProcessFile(name, dir);
  });
}

// Creating the report file empties it, so it must not be one of the run's inputs: the Ada
// file, or the argument file and every name it lists. Compared as files, so that another
// spelling or a link is caught too.
void RefuseReportOverInput(const std::string& adafile) {
  Host& host = TheHost();
  if (!host.Exists(r.reportPath) || adafile.find_first_of("*?") != std::string::npos) return;
  auto refuse_if_report = [&](const std::string& input) {
    if (host.SameFile(input, r.reportPath))
      Fatal("Report file %s is the input file %s", r.reportPath.c_str(), input.c_str());
  };
  if (adafile[0] != '@') return refuse_if_report(adafile);
  const std::string path = adafile.substr(1);
  refuse_if_report(path);
  std::string list;
  if (host.ReadFile(path, list)) ForEachListedName(list, refuse_if_report);
}

// Options, adafile and directory; the adafile argument's index.
int ReadCommandLine(int argc, const char* const* argv) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const char* arg = argv[i];
    switch (arg[1]) {
      case 'v': ++r.verbose; break;
      case 'l': SetLevel(LeadingNumber(arg + 2)); break;
      case 'f': SetLevel(2); break;
      case 'r':
        r.hasReport = true;
        r.reportPath = std::strlen(arg) > 3 ? arg + 3 : "";
        break;
      case '\0': Fatal("unknown Option -");
      default: Fatal("unknown Option -%c", arg[1]);
    }
  }
  if (i >= argc) Fatal("%s", kUsage);
  if (i + 1 < argc) {
    r.outputDir = argv[i + 1];
    if (!r.outputDir.empty() && r.outputDir.back() != '/') r.outputDir += '/';
  }
  return i;
}

void Run(int argc, const char* const* argv) {
  Host& host = TheHost();
  std::string adafile = argv[ReadCommandLine(argc, argv)];
  std::string digits = r.level != 0 ? std::to_string(r.level) : std::string();
  host.WriteOut(Format("td_syntax %s%s%s%s %s %s\n", r.verbose != 0 ? "-v" : "",
                       r.level != 0 ? " -l" : "", digits.c_str(), r.hasReport ? " -r" : "",
                       adafile.c_str(), r.outputDir.c_str()));
  if (r.level == 0) SetLevel(3);
  InitTermStore();
  InitWriter();
  ResetScanner();
  if (r.hasReport) {
    RefuseReportOverInput(adafile);
    r.reportFile = host.CreateOrTruncate(r.reportPath);
    if (r.reportFile < 0) {
      CheckInterrupt();
      Fatal("Cant open report file %s", r.reportPath.c_str());
    }
    host.WriteOut(Format("Creating report file: %s\n", r.reportPath.c_str()));
  }
  if (adafile.find_first_of("*?") != std::string::npos) WildcardError();
  if (adafile[0] == '@') ProcessArgumentFile(adafile.substr(1), r.outputDir);
  else ProcessFile(adafile, r.outputDir);
  CloseReportFile(true);
}

}  // namespace

int VerboseCount() { return r.verbose; }

void SetRunSettings(int verbose, int level) {
  r.verbose = verbose;
  SetLevel(level);
}

std::string FormatV(const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, static_cast<std::size_t>(n));
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string s = FormatV(format, args);
  va_end(args);
  return s;
}

void ClearProgressLine() {
  std::string blanks(kProgressBlanks, ' ');
  blanks += '\r';
  TheHost().WriteOut(blanks);
}

namespace {

// Blanks the progress line, then writes the message and a line end on one of the streams.
void WriteMessage(bool error, const char* format, std::va_list args) {
  ClearProgressLine();
  std::string message = FormatV(format, args) + "\n";
  if (error) TheHost().WriteErr(message);
  else TheHost().WriteOut(message);
}

}  // namespace

void Fatal(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  WriteMessage(true, format, args);
  va_end(args);
  EndRun(kStatusFailed);
}

void Warning(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  WriteMessage(false, format, args);
  va_end(args);
}

void ReportSyntaxError(const char* message) {
  ClearProgressLine();
  OutAbort();  // an incomplete parse file never remains
  int line = CurrentLineNumber();
  TheHost().WriteErr(Format("%s: %s(line %d, hex %x)\n\n", message, r.inputName.c_str(), line,
                            static_cast<unsigned>(line)));
  EndRun(kStatusFailed);
}

void EndRun(int status) { throw RunEnded{status}; }

void CheckInterrupt() {
  if (!InterruptPending()) return;
  ClearProgressLine();
  EndRun(kStatusInterrupted);
}

int RunTdSyntax(platform::Platform& platform, int argc, const char* const* argv) {
  platform::ScopedPlatform in_use(platform);
  r = RunState{};
  SetLevel(0);
  int status = kStatusOk;
  bool out_of_memory = false;
  try {
    Run(argc, argv);
  } catch (const RunEnded& end) { status = end.status; } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  // Whatever ended the run: no partial parse file stays (the writer thread is stopped first),
  // the report file ends closed.
  OutAbort();
  if (out_of_memory) {
    ClearProgressLine();
    TheHost().WriteErr("Out of memory\n");
    status = kStatusFailed;
  }
  CloseReportFile(false);
  r.source = std::string();
  TheHost().FlushOut();
  return status;
}

}  // namespace td
