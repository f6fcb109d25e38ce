// Test fixtures of chainrun: a sandbox that runs the chainrun program beside stand-in children
// (or real ones) and reads back what each child saw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/tandol_test.h"

namespace chain_test {

using namespace tandol_test;

// Every entry of a directory (names only), sorted.
inline std::vector<std::string> listing(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One start of a child as the stand-in logged it.
struct Invocation {
  std::string name;
  std::string program;  // the program file that ran
  std::vector<std::string> arguments;  // without the name
  std::vector<std::string> files;  // present at its start in the watched directories
  bool has_file_ending(const std::string& suffix) const {
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string& f) { return f.ends_with(suffix); });
  }
};

const char* const child_names[] = {"td_syntax", "unitbank", "strudia", "depdia"};

// A directory tree for one chainrun run: bin/ holds chainrun and the children, temp/ is TEMP,
// work/ the current directory. The children are stand-ins unless use_real_program puts a
// built program in place of one.
class Sandbox {
  ScratchDir scratch_;  // first: the paths below are made from it

 public:
  Sandbox()
      : bin(scratch_.path() / "bin"),
        temp(scratch_.path() / "temp"),
        work(scratch_.path() / "work"),
        log(scratch_.path() / "children.log") {
    for (const fs::path& directory : {bin, temp, work}) fs::create_directories(directory);
    install(built_program("chainrun"), bin / "chainrun");
    for (const char* name : child_names) install(CHAIN_STUB_PROGRAM, bin / name);
    env["PATH"] = "/usr/bin:/bin";
    env["TEMP"] = temp.string();
    env["CHAIN_STUB_LOG"] = log.string();
    env["CHAIN_STUB_WATCH"] = temp.string() + ":" + work.string();
  }

  const fs::path& root() const { return scratch_.path(); }

  static void install(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }

  // Puts a built program of the project in place of the stand-in.
  void use_real_program(const std::string& name) { install(built_program(name), bin / name); }
  void remove_program(const std::string& name) { fs::remove(bin / name); }
  // The words that tell the stand-in of that child what to do (see stubs/chain_stub.cpp).
  void behave(const std::string& name, const std::string& words) {
    env["CHAIN_STUB_" + name] = words;
  }

  // Starts chainrun in work/ (in a process group of its own), with standard input from the
  // named file. Child::wait() gives the run's result; a run that does not end is killed.
  Child start(const std::vector<std::string>& arguments, const std::string& input = "/dev/null") {
    Command command;
    command.argv = {(bin / "chainrun").string()};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.dir = work;
    command.input = input;
    command.unset = {"TEMP", "TMP", "PATH", "CHAIN_STUB_*"};
    for (const auto& [key, value] : env) command.env.push_back(key + "=" + value);
    command.time_limit = std::chrono::seconds(30);  // so that no test hangs
    return Child(std::move(command));
  }

  RunResult run(const std::vector<std::string>& arguments) { return start(arguments).wait(); }

  // The children started so far, in order.
  std::vector<Invocation> invocations() const {
    std::vector<Invocation> all;
    std::istringstream in(read_file(log));
    std::string line;
    while (std::getline(in, line)) {
      std::string word = line.substr(0, line.find(' '));
      std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
      if (word == "run") all.push_back(Invocation{rest, {}, {}, {}});
      else if (all.empty()) continue;
      else if (word == "exe") all.back().program = rest;
      else if (word == "arg") all.back().arguments.push_back(rest);
      else if (word == "file") all.back().files.push_back(rest);
    }
    return all;
  }

  std::vector<std::string> invoked_names() const {
    std::vector<std::string> names;
    for (const Invocation& invocation : invocations()) names.push_back(invocation.name);
    return names;
  }

  std::map<std::string, std::string> env;
  const fs::path bin, temp, work, log;
};

}  // namespace chain_test
