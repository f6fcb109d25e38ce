// chainrun, the chain driver: reads its command line, names its temporary files, runs
// td_syntax and then either unitbank and strudia or depdia, and removes its temporary files.
#pragma once

#include <string>
#include <vector>

#include "chain/system.h"

namespace chain {

// Exit statuses of chainrun. A child that ends with a nonzero status passes that status on.
constexpr int exit_done = 0;
constexpr int exit_bad_command_line = 1;  // also a temporary file that cannot be made
constexpr int exit_cannot_start = 1;  // a child program that cannot be started
constexpr int exit_interrupted = 130;  // Ctrl-C handled by chainrun itself
constexpr int exit_argument_file_kept = 255;  // the argument file could not be deleted

enum class ChainMode {
  structure,  // td_syntax, unitbank, strudia
  with_dependency,  // td_syntax, depdia
};

// The settings of one run, filled from the command line and the environment.
struct RunSettings {
  ChainMode mode = ChainMode::structure;
  bool call_detail = false;  // -c
  bool keep_temporaries = false;  // -r
  bool trace = false;  // -t
  bool verbose = false;  // -v
  bool flag_u = false, flag_n = false, flag_s = false, flag_f = false;
  std::string ini_field;  // "i=" and the ini file name, or empty
  std::string zoom_field;  // "z=" and the zoom file name, or empty
  std::string input_name;
  std::string output_name;  // empty: none given
  std::string temp_prefix;  // directory of the temporary files, ending in "/"; empty: current
  std::string argument_file;
  std::string library_file;
};

// Writes the text and a line break to the error stream.
void report_error(System& system, const std::string& text);

// Gives a path the extension (which includes its "."): the last "." after the last "/"
// starts the extension that is replaced; without one the extension is appended.
std::string force_extension(const std::string& path, const std::string& extension);

// Reads the arguments (without the program name) into the settings and checks the ini, zoom
// and output names. Returns 0 when the chain may run, else the exit status of the stop
// (the message is written).
int read_command_line(const std::vector<std::string>& arguments, System& system,
                      RunSettings& settings);

// Sets the temporary prefix and the argument-file and library-file paths, and reserves the
// argument file by creating it exclusively. Returns 0, or the exit status of the stop.
int make_temporary_names(System& system, RunSettings& settings);

// The whole run: command line, temporary names, the chain and its cleanup. Returns the exit
// status.
int run_chain(const std::vector<std::string>& arguments, System& system);

}  // namespace chain
