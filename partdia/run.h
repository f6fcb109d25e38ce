// The run of partdia: the comma argument list, the input and info files, the node model, and
// the composition, layout and writing of every declaration diagram.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "partdia/layout.h"
#include "unitlib/fact_store.h"
#include "unitlib/host.h"

namespace partdia {

inline constexpr std::string_view kUsage = "usage: partdia input_file , [output_file] {, flag}";

// partdia's default extension: an empty name stays empty; a name without any "." gets ext.
std::string WithExtension(const std::string& name, std::string_view ext);
// The layout parameters and zoom levels of the store: the first usable fact of each counts;
// zoom levels 1 to 4 that have none take the built-in values.
Settings LoadSettings(const ul::FactStore& store);
// A diagram file name made from a label, not yet in `used`: 8.3 form, upper case, with a
// number in place of the last characters when the plain name is taken. nullopt when the 99
// numbered names are taken too.
std::optional<std::string> UniqueName(const std::string& label,
                                      const std::function<bool(const std::string&)>& taken);

// The main rule: false when a diagram cannot be laid out ("Abnormal termination.").
bool Execute(const std::string& tail);
int Main(ul::Host& platform, int argc, char** argv);

}  // namespace partdia
