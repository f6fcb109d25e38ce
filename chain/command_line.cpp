// The command line of chainrun and the names of its temporary files.
#include <cerrno>
#include <cstring>

#include "chain/chain.h"

namespace chain {

namespace {

const char* const usage_line =
    "usage: chainrun [-i=ini_file] [-v] [-c] [-w] [-u] [-n] [-s] [-f] [@]input_file "
    "[output_file]";

// The comma argument lists of the children cannot carry a comma inside a field: a name that
// holds one is refused (with a message naming it) before any child starts.
bool refuse_comma(System& system, const std::string& name, const std::string& what) {
  if (name.find(',') == std::string::npos) return false;
  report_error(system, "chainrun: " + what + " holds a comma: " + name);
  return true;
}

// -i= and -z=: the field is the option without its dash; the named file must exist.
// Returns 0 or the exit status of the stop.
int read_file_option(System& system, const std::string& option, const char* kind,
                     std::string& field) {
  if (option.size() < 4 || option[2] != '=') {
    report_error(system, usage_line);
    return exit_bad_command_line;
  }
  const std::string name = option.substr(3);
  if (refuse_comma(system, name, std::string("The ") + kind + " file name"))
    return exit_bad_command_line;
  if (!system.file_exists(name)) {
    report_error(system, std::string("chainrun: Cannot access specified ") + kind + " file");
    return exit_bad_command_line;
  }
  field = option.substr(1);
  return 0;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the output is the same file as one the chain reads: the input, or the argument file
// and every name it lists (td_syntax reads them), or the ini or zoom file.
bool output_is_an_input(System& system, const RunSettings& settings) {
  const std::optional<FileIdentity> output = system.file_identity(settings.output_name);
  if (!output) return false;
  auto is_output = [&](const std::string& path) { return system.file_identity(path) == output; };
  for (const std::string* field : {&settings.ini_field, &settings.zoom_field})
    if (!field->empty() && is_output(field->substr(2))) return true;
  const std::string& input = settings.input_name;
  if (!input.starts_with('@')) return is_output(input);
  const std::string list_path = input.substr(1);
  if (is_output(list_path)) return true;
  std::string list;
  if (!system.read_file(list_path, list)) return false;
  for (std::size_t i = 0; i < list.size();) {
    while (i < list.size() && is_blank(list[i])) ++i;
    std::size_t start = i;
    while (i < list.size() && !is_blank(list[i])) ++i;
    if (i > start && is_output(list.substr(start, i - start))) return true;
  }
  return false;
}

// The output check changes nothing: a missing output must be creatable (it is created and
// removed again), an existing one must be a regular file that opens for writing without being
// truncated or followed as a link; it stays in place for the generator to replace. An output
// that is also an input is refused.
bool check_output(System& system, const RunSettings& settings) {
  const std::string& name = settings.output_name;
  switch (system.path_kind(name)) {
    case PathKind::missing: return system.create_exclusive(name) == 0 && system.remove_file(name);
    case PathKind::regular:
      return !output_is_an_input(system, settings) && system.try_write_existing(name) == 0;
    case PathKind::other: break;
  }
  return false;
}

std::string temporary_prefix(System& system, bool keep_temporaries) {
  if (keep_temporaries) return {};
  std::optional<std::string> directory = system.environment("TEMP");
  if (!directory || directory->empty()) directory = system.environment("TMP");
  std::string prefix = directory.value_or("");
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return prefix;
}

// "TDXXXXXX" with the six X replaced by the six lowest decimal digits of the process number.
std::string unique_name_base(unsigned long process_id) {
  std::string digits = std::to_string(process_id % 1000000);
  return "TD" + std::string(6 - digits.size(), '0') + digits;
}

}  // namespace

void report_error(System& system, const std::string& text) { system.write_error(text + "\n"); }

std::string force_extension(const std::string& path, const std::string& extension) {
  std::size_t dot = path.find_last_of("./");
  if (dot != std::string::npos && path[dot] == '.') return path.substr(0, dot) + extension;
  return path + extension;
}

int read_command_line(const std::vector<std::string>& arguments, System& system,
                      RunSettings& settings) {
  std::size_t next = 0;
  for (; next < arguments.size() && arguments[next].starts_with('-'); ++next) {
    const std::string& option = arguments[next];
    char letter = option.size() > 1 ? option[1] : '\0';
    int stop = 0;
    switch (letter) {
      case 'c': settings.call_detail = true; break;
      case 'f': settings.flag_f = true; break;
      case 'n': settings.flag_n = true; break;
      case 'r': settings.keep_temporaries = true; break;
      case 's': settings.flag_s = true; break;
      case 't': settings.trace = true; break;
      case 'u': settings.flag_u = true; break;
      case 'v': settings.verbose = true; break;
      case 'w': settings.mode = ChainMode::with_dependency; break;
      case 'i': stop = read_file_option(system, option, "ini", settings.ini_field); break;
      case 'z': stop = read_file_option(system, option, "zoom", settings.zoom_field); break;
      default:
        report_error(system, letter ? std::string("unknown Option -") + letter
                                    : std::string("unknown Option -"));
        stop = exit_bad_command_line;
    }
    if (stop) return stop;
  }
  if (next == arguments.size()) {
    report_error(system, usage_line);
    return exit_bad_command_line;
  }
  settings.input_name = arguments[next];
  if (next + 1 < arguments.size()) settings.output_name = arguments[next + 1];
  if (settings.output_name.empty()) return 0;
  if (refuse_comma(system, settings.output_name, "The output file name"))
    return exit_bad_command_line;
  if (!check_output(system, settings)) {
    report_error(system, "chainrun: Cannot write to specified output file");
    return exit_bad_command_line;
  }
  return 0;
}

int make_temporary_names(System& system, RunSettings& settings) {
  settings.temp_prefix = temporary_prefix(system, settings.keep_temporaries);
  if (refuse_comma(system, settings.temp_prefix, "The temporary directory"))
    return exit_bad_command_line;
  std::string name = unique_name_base(system.process_id());
  const std::string first_characters = name.substr(2, 1) + "abcdefghijklmnopqrstuvwxyz";
  int error = EEXIST;
  std::string argument_file;
  // The argument file is reserved by creating it exclusively, so two runs never share a
  // name; the library file takes the same unique name.
  for (char first : first_characters) {
    name[2] = first;
    argument_file = force_extension(settings.temp_prefix + name, ".ARG");
    std::string library_file = force_extension(settings.temp_prefix + name, ".PAL");
    if (system.path_kind(argument_file) != PathKind::missing ||
        system.path_kind(library_file) != PathKind::missing)
      continue;
    error = system.create_exclusive(argument_file);
    if (error == 0) {
      settings.argument_file = argument_file;
      settings.library_file = library_file;
      return 0;
    }
    if (error != EEXIST) break;
  }
  report_error(system, "chainrun: Cannot create temporary file " + argument_file + ": " +
                           std::strerror(error));
  return exit_bad_command_line;
}

}  // namespace chain
