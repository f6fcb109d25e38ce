// The LALR(1) parser of Ada 83 compilation units.
#pragma once

namespace td {

// Parses the open input file, writing its keyed-tree clauses as their reductions happen.
// A syntax error does not return (ReportSyntaxError).
void ParseCompilation();

}  // namespace td
