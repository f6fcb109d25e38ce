// The chains of chainrun: the children one after another, and the removal of the temporary
// files at the end, after a failure and after Ctrl-C.
#include <cerrno>
#include <cstring>

#include "chain/chain.h"
#include "platform/platform.h"

namespace chain {

namespace {

// Outcomes of starting a child that are not a status of the child's own.
constexpr int not_started = -1;
constexpr int interrupted_first = -2;

// The argument vector of td_syntax (the first element is the program name) and the fields of
// the comma argument lists of the compiled-rule programs.
std::vector<std::string> td_syntax_arguments(const RunSettings& settings) {
  std::vector<std::string> arguments{"td_syntax", "-r=" + settings.argument_file};
  if (settings.verbose) arguments.push_back("-v");
  if (settings.mode == ChainMode::with_dependency) arguments.push_back("-l1");
  else if (!settings.call_detail) arguments.push_back("-l2");
  arguments.push_back(settings.input_name);
  arguments.push_back(settings.temp_prefix);
  return arguments;
}

std::vector<std::string> unitbank_fields(const RunSettings& settings) {
  std::vector<std::string> fields{"@" + settings.argument_file, settings.library_file};
  if (settings.trace) fields.push_back("t");
  return fields;
}

std::vector<std::string> generator_fields(const RunSettings& settings) {
  const bool structure = settings.mode == ChainMode::structure;
  std::vector<std::string> fields{structure ? settings.library_file : "@" + settings.argument_file,
                                  settings.output_name};
  if (!settings.ini_field.empty()) fields.push_back(settings.ini_field);
  if (!settings.zoom_field.empty()) fields.push_back(settings.zoom_field);
  if (settings.trace) fields.push_back("t");
  if (!structure) {
    if (settings.flag_u) fields.push_back("u");
    if (settings.flag_n) fields.push_back("n");
    if (settings.flag_s) fields.push_back("s");
    if (settings.flag_f) fields.push_back("f");
  }
  return fields;
}

// Every field followed by ",".
std::string join_fields(const std::vector<std::string>& fields) {
  std::string joined;
  for (const std::string& field : fields) joined += field + ",";
  return joined;
}

class ChainRun {
 public:
  ChainRun(System& system, const RunSettings& settings) : system_(system), settings_(settings) {}

  int run() {
    system_.write_output("\n");
    int status = spawn_vector("td_syntax", td_syntax_arguments(settings_));
    if (status != 0) return abort_chain(status);
    const bool structure = settings_.mode == ChainMode::structure;
    if (structure) {
      status = run_unitbank();
      if (status != 0) return abort_chain(status);
      // The parse files are no longer needed once the library file exists.
      if (!settings_.keep_temporaries) delete_listed_files();
    }
    system_.write_output("\n");
    status = spawn_joined(structure ? "strudia" : "depdia", generator_fields(settings_));
    if (status != 0) return abort_chain(status);
    int removed = remove_temp_files();
    if (system_.interrupted() || system_.ending_signal() != 0)
      return abort_chain(interrupted_first);
    return removed == 0 ? exit_done : exit_argument_file_kept;
  }

 private:
  // Starts the program with the arguments (the first is its name; an empty one passes
  // nothing) and waits for it. Returns its status, not_started or interrupted_first.
  int spawn_vector(const std::string& name, const std::vector<std::string>& arguments) {
    if (system_.interrupted() || system_.ending_signal() != 0) return interrupted_first;
    std::vector<std::string> argv;
    for (const std::string& argument : arguments)
      if (!argument.empty()) argv.push_back(argument);
    std::optional<std::string> path = find_program(name);
    if (!path) return cannot_spawn(name, ENOENT);
    ChildResult result = system_.run_program(*path, argv);
    if (result.interrupted) return interrupted_first;
    if (!result.started) return cannot_spawn(name, result.error);
    if (system_.ending_signal() != 0) return interrupted_first;
    return result.status;
  }

  // The compiled-rule programs take one comma argument list.
  int spawn_joined(const std::string& name, const std::vector<std::string>& fields) {
    return spawn_vector(name, {name, join_fields(fields)});
  }

  int run_unitbank() {
    system_.write_output("\n");
    return spawn_joined("unitbank", unitbank_fields(settings_));
  }

  int cannot_spawn(const std::string& name, int error) {
    report_error(system_, "chainrun: Cannot spawn " + name + ": " + std::strerror(error));
    return not_started;
  }

  // A child lives in chainrun's own directory or in a directory of PATH (an empty entry
  // names the current directory).
  std::optional<std::string> find_program(const std::string& name) {
    auto candidate = [&name](const std::string& directory) {
      return platform::JoinPath(directory, name);
    };
    std::string own = system_.own_directory();
    if (!own.empty() && system_.is_executable(candidate(own))) return candidate(own);
    std::optional<std::string> search = system_.environment("PATH");
    if (!search) return std::nullopt;
    for (const std::string& directory :
         platform::PathEntries(*search, platform::EmptyEntry::kCurrentDirectory)) {
      if (system_.is_executable(candidate(directory))) return candidate(directory);
    }
    return std::nullopt;
  }

  // Deletes the parse files listed in the argument file, at most once per run.
  void delete_listed_files() {
    if (deletion_done_) return;
    std::string text;
    if (!system_.read_file(settings_.argument_file, text)) return;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::size_t stop = end;
      while (stop > start && text[stop - 1] == '\r') --stop;
      if (stop > start) system_.remove_file(text.substr(start, stop - start));
      start = end + 1;
    }
    deletion_done_ = true;
  }

  // Returns 0 when the argument file was deleted (or everything is kept), else -1.
  int remove_temp_files() {
    if (settings_.keep_temporaries) return 0;
    delete_listed_files();
    system_.remove_file(settings_.library_file);
    return system_.remove_file(settings_.argument_file) ? 0 : -1;
  }

  // The end after a failure or Ctrl-C: cleanup, then the key wait. Returns the exit status.
  int abort_chain(int result) {
    remove_temp_files();
    // Ended by a signal: nobody may be there to press a key.
    if (int signal = system_.ending_signal(); signal != 0) return 128 + signal;
    system_.write_error("\nPress any key to continue\n");
    system_.wait_for_key();
    if (result == not_started) return exit_cannot_start;
    if (result == interrupted_first) return exit_interrupted;
    return result;
  }

  System& system_;
  const RunSettings& settings_;
  bool deletion_done_ = false;
};

}  // namespace

int run_chain(const std::vector<std::string>& arguments, System& system) {
  system.install_interrupt_handler();
  RunSettings settings;
  if (int stop = read_command_line(arguments, system, settings)) return stop;
  if (int stop = make_temporary_names(system, settings)) return stop;
  return ChainRun(system, settings).run();
}

}  // namespace chain
