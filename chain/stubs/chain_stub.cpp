// A stand-in for the children of chainrun in its tests. Installed under the name of a child
// (td_syntax, unitbank, strudia, depdia), it
//  - appends to the file named by CHAIN_STUB_LOG a record of its name, the program file, its
//    arguments and the files present at its start in the directories listed (":"-separated)
//    in CHAIN_STUB_WATCH, one line each:
//        run NAME / exe PATH / arg ARGUMENT ... / file PATH ... / end
//  - does what the real program would leave behind: td_syntax writes parse files into its
//    directory argument and lists them (CR LF) in its -r= report file; unitbank writes the
//    library file named by the second field of its comma argument;
//  - then acts as the space-separated words of CHAIN_STUB_<NAME> say:
//        exit=N             end with status N (default 0)
//        signal=N           end by signal N
//        parse-files=N      td_syntax: write N parse files (default 2)
//        no-library         unitbank: write no library file
//        remove-argument-file   delete the "@" argument file of the comma argument
//        catch-interrupt    on SIGINT end with status 1, as td_syntax does
//        interrupt          send SIGINT to the whole process group, as Ctrl-C would
//        interrupt-parent   send SIGINT to the parent process only
//        interrupt-self     send SIGINT to itself, with the action it was started with
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

void write_log(const std::string& name, int argc, char** argv) {
  std::string log = env("CHAIN_STUB_LOG");
  if (log.empty()) return;
  std::ostringstream record;
  record << "run " << name << "\n";
  std::error_code error;
  record << "exe " << fs::read_symlink("/proc/self/exe", error).string() << "\n";
  for (int i = 1; i < argc; ++i) record << "arg " << argv[i] << "\n";
  std::vector<std::string> files;
  for (const std::string& directory : split(env("CHAIN_STUB_WATCH"), ':')) {
    if (directory.empty()) continue;
    for (const auto& entry : fs::directory_iterator(directory, error))
      files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) record << "file " << file << "\n";
  record << "end\n";
  std::ofstream(log, std::ios::app) << record.str();
}

extern "C" void exit_on_interrupt(int) { _exit(1); }

void write_parse_files(int argc, char** argv, int count) {
  std::string report;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind("-r=", 0) == 0) report = argument.substr(3);
    else if (argument[0] != '-') positional.push_back(argument);
  }
  std::string directory = positional.size() > 1 ? positional[1] : "";
  std::ofstream listing(report, std::ios::binary | std::ios::trunc);
  for (int i = 1; i <= count; ++i) {
    std::string path =
        directory + "P" + std::to_string(getpid()) + "_" + std::to_string(i) + ".par";
    std::ofstream(path, std::ios::binary) << "ada_file.\r\n";
    listing << path << "\r\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = fs::path(argv[0]).filename().string();
  write_log(name, argc, argv);
  std::vector<std::string> fields = argc > 1 ? split(argv[1], ',') : std::vector<std::string>{};

  int status = 0, signal = 0, parse_files = 2;
  bool library = true;
  std::vector<std::string> words = split(env("CHAIN_STUB_" + name), ' ');
  for (const std::string& word : words) {
    if (word.rfind("parse-files=", 0) == 0) parse_files = std::stoi(word.substr(12));
    if (word == "no-library") library = false;
  }
  if (name == "td_syntax") write_parse_files(argc, argv, parse_files);
  if (name == "unitbank" && library && fields.size() > 1)
    std::ofstream(fields[1], std::ios::binary) << "entity.\r\n";

  for (const std::string& word : words) {
    if (word.rfind("exit=", 0) == 0) status = std::stoi(word.substr(5));
    if (word.rfind("signal=", 0) == 0) signal = std::stoi(word.substr(7));
    if (word == "catch-interrupt") std::signal(SIGINT, exit_on_interrupt);
    if (word == "interrupt") {
      kill(0, SIGINT);
      std::this_thread::sleep_for(std::chrono::seconds(5));  // the signal ends us first
    }
    if (word == "interrupt-parent") kill(getppid(), SIGINT);
    if (word == "interrupt-self") kill(getpid(), SIGINT);
    if (word == "remove-argument-file" && !fields.empty() && fields[0].rfind('@', 0) == 0)
      std::remove(fields[0].substr(1).c_str());
  }
  if (signal) {
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  return status;
}
