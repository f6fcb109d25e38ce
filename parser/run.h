// The run of td_syntax: settings read from the command line and the ways a run ends.
#pragma once

#include <cstdarg>

namespace td {

// Detail level of the run: 1, 2 or 3 once the banner is printed.
int DetailLevel();
// Number of -v options given.
int VerboseCount();

// Writes the message on the error output and ends the run with status 254.
[[noreturn]] void Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the message on the standard output and returns.
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// First syntax error or parser-stack overflow: deletes the partial parse file, reports the
// input name and line, ends the run with status 254.
[[noreturn]] void ReportSyntaxError(const char* message);

}  // namespace td
