// End-to-end cases kept as folders, so that a reviewer reads a case without reading C++.
//
// A case is a folder <suite folder>/<case>/ holding
//   cmd       one command per line: a program's name, then its arguments split at blanks, with
//             "double quotes" grouping a word ("" is an empty word); empty lines and lines
//             beginning with # are left out. A name is looked up in the build's bin/ first, then
//             along PATH. All commands run one after the other in one fresh scratch directory,
//             without a shell, with standard input at its end.
//   in/       files copied into the scratch directory before the first command;
//   expected/ files that must exist after the run, byte for byte (paths relative to the scratch
//             directory);
//   stdout, stderr  the standard and error output of all commands, concatenated (missing: empty);
//   status    the exit status of each command, one a line (missing: 0 each; 1000 + n for a run
//             ended by signal n);
//   env       NAME=VALUE lines added to the environment of every command;
//   mask      one regular expression (ECMAScript) a line: each match in the outputs and in the
//             files compared is replaced by "<masked>" before comparing (dates, times, sizes);
//   absent    one pattern (fnmatch, * crossing "/") a line: nothing in the scratch directory may
//             match after the run (temporaries, partial files).
// The scratch directory's own path reads as "<scratch>" in the outputs and files compared.
//
// Every command gets TZ=UTC, PATH with bin/ in front, and neither TEMP nor TMP unless env sets
// them. With TANDOL_UPDATE=1 in the environment a case is not compared but rewritten from its
// run: expected/ then holds every file the run created or changed and every file it held before
// that still exists; stdout, stderr and status are written when not empty (status: when not all
// zero) and removed otherwise.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tandol_test {

// The words of one command line; throws std::invalid_argument on an unclosed quote.
std::vector<std::string> split_command_line(std::string_view line);

// A check of a suite's own run after the comparisons (e.g. that every library file is valid),
// given the scratch directory; it reports through EXPECT_* / ADD_FAILURE.
using FixtureCheck = std::function<void(const std::filesystem::path& scratch)>;

// Runs the case in the folder and gives each difference from what it expects as a line; empty
// when the run is as expected. When update is set, rewrites the case instead and gives nothing.
std::vector<std::string> run_fixture_case(const std::filesystem::path& case_dir, bool update,
                                          const FixtureCheck& check = {});

// Registers one test SUITE.<case> for each case folder under the folder (relative to the source
// root), or one failing test when it holds none. Gives true so that it can set a static.
bool register_fixture_suite(const char* suite, const char* folder, const char* file, int line,
                            FixtureCheck check = {});

}  // namespace tandol_test

#define TANDOL_FIXTURE_CONCAT_(a, b) a##b
#define TANDOL_FIXTURE_NAME_(suite) TANDOL_FIXTURE_CONCAT_(tandol_fixture_suite_, suite)

// TANDOL_FIXTURE_SUITE(Suite, "folder/testdata/cases"[, check]) at namespace scope of a test file.
#define TANDOL_FIXTURE_SUITE(suite, folder, ...)                      \
  [[maybe_unused]] static const bool TANDOL_FIXTURE_NAME_(suite) =    \
      ::tandol_test::register_fixture_suite(#suite, folder, __FILE__, \
                                            __LINE__ __VA_OPT__(, ) __VA_ARGS__)
