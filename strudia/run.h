// The run of strudia: the comma argument list, the flags, the settings, and the phases from the
// library file to the diagram files.
#pragma once

#include <string>
#include <string_view>

#include "unitlib/host.h"

namespace strudia {

inline constexpr std::string_view kUsage = "usage: strudia input_file , [output_file] {, flag}";
// The extension given to an input name without ".", as the chain driver names library files.
inline constexpr std::string_view kInputExtension = ".PAL";

// A name that holds no "." anywhere gets the extension; an empty name stays empty.
std::string WithDefaultExtension(std::string_view name, std::string_view ext);

// The whole run on a command tail. False when a phase fails ("Abnormal termination.").
bool Execute(const std::string& tail);

// main(): statuses 0, 254 (usage, abnormal termination, internal error, unnamed diagrams) and 3
// (a file error).
int Main(ul::Host& platform, int argc, char** argv);

}  // namespace strudia
