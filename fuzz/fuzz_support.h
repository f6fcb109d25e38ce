// Helpers shared by the fuzz targets: the input as text, a property that must hold, a program's
// main() run on a command tail, and the release of the term space between inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "unitlib/host.h"
#include "unitlib/term.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A property that every input must keep; a broken one ends the target as a crash does, so that
// libFuzzer keeps the input.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

// The files of a run, before and after it: every input file is still there, unchanged.
inline void RequireUnchanged(const std::map<std::string, std::string>& inputs,
                             const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : inputs)
    Require(files.count(name) == 1 && files.at(name) == text, "no input file is changed");
}

// Runs a program's entry on the platform with the command tail as its one argument; gives its
// exit status.
inline int RunMain(int (*main)(ul::Host&, int, char**), ul::Host& host, const std::string& tail) {
  std::string program = "program", argument = tail;
  std::vector<char*> argv{program.data(), argument.data()};
  return main(host, static_cast<int>(argv.size()), argv.data());
}

// Gives back the terms and symbols that the input made: the first call marks the term space
// (after any warm-up that fills the programs' caches), each later call releases to the mark.
inline void ReleaseTermSpace() {
  static ul::TermSpaceMark* mark = new ul::TermSpaceMark();  // reachable to the end: no leak
  mark->Release();
}

}  // namespace fuzz
