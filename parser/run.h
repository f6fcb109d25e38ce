// The run of td_syntax: settings read from the command line and the ways a run ends.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/platform.h"

namespace td {

// Detail level of the run: 1, 2 or 3 once the banner is printed. Read by nearly every action of
// the grammar, so kept where it is read inline.
namespace run_state {
inline int detail_level = 1;
}
inline int DetailLevel() { return run_state::detail_level; }
// Number of -v options given.
int VerboseCount();
// Sets both as the command line would, for code that runs parts of td_syntax on its own.
void SetRunSettings(int verbose, int level);

// Writes the message on the error output and ends the run with status 254.
[[noreturn]] void Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the message on the standard output and returns.
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// First syntax error or parser-stack overflow: deletes the partial parse file, reports the
// input name and line, ends the run with status 254.
[[noreturn]] void ReportSyntaxError(const char* message);

// Exit statuses.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusInterrupted = 1;
inline constexpr int kStatusFailed = 254;

// Thrown to end the run early; the run catches it, deletes a partial parse file, closes the
// report file and exits with the status. The message is already written.
struct RunEnded {
  int status;
};
// Ends the run without a further message.
[[noreturn]] void EndRun(int status);
// Ends the run with status 1 when Ctrl-C was pressed.
void CheckInterrupt();

// Blanks a progress line left on the console.
void ClearProgressLine();
// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, std::va_list args);

// The whole program on the platform given, which is the current one while it runs: command
// line in, exit status out. Usable more than once per process.
int RunTdSyntax(platform::Platform& platform, int argc, const char* const* argv);

}  // namespace td
