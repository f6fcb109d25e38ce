// A host that keeps its files and console in memory, for tests: it can fail writes and closes
// and press Ctrl-C at a chosen moment.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "parser/host.h"
#include "parser/run.h"

namespace td {

class MemoryHost final : public Host {
 public:
  std::map<std::string, std::string> files;  // by path as given
  std::string out;  // standard output
  std::string err;  // error output
  std::string cwd = "/work";
  std::map<std::string, std::string> links;  // path -> the file it names, as a symbolic link
  int writesBeforeFailure = -1;  // Write calls that succeed before every further one fails
  std::string interruptOn;  // Ctrl-C counts as pressed when the console shows this
  bool failClose = false;

  MemoryHost() { SetHost(this); }
  ~MemoryHost() override {
    SetHost(nullptr);
    ClearInterrupt();
  }

  void WriteOut(std::string_view text) override {
    out.append(text);
    if (!interruptOn.empty() && text.find(interruptOn) != std::string_view::npos)
      RequestInterrupt();
  }
  void FlushOut() override {}
  void FlushProgress() override {}
  void WriteErr(std::string_view text) override { err.append(text); }

  bool ReadFile(const std::string& path, std::string& data) override {
    auto f = files.find(Resolve(path));
    if (f == files.end()) return false;
    data = f->second;
    return true;
  }
  int CreateNew(const std::string& path, bool& taken) override {
    taken = files.count(path) != 0;
    if (taken) return -1;
    return Open(path);
  }
  int CreateOrTruncate(const std::string& path) override {
    if (path.empty()) return -1;
    return Open(Resolve(path));
  }
  bool Write(int file, std::string_view data) override {
    if (writesBeforeFailure >= 0 && writesBeforeFailure-- == 0) writesBeforeFailure = -2;
    if (writesBeforeFailure == -2) return false;
    files[handles_.at(static_cast<std::size_t>(file))].append(data);
    return true;
  }
  bool Close(int file) override {
    handles_.at(static_cast<std::size_t>(file)).clear();
    return !failClose;
  }
  void Remove(const std::string& path) override { files.erase(path); }
  std::string FileIdentity(const std::string& path) override {
    std::string target = Resolve(path);
    return files.count(target) != 0 ? target : std::string();
  }
  std::string CurrentDirectory() override { return cwd; }

  // Runs td_syntax with these arguments (the program name is added).
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "td_syntax");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return RunTdSyntax(static_cast<int>(argv.size()), argv.data());
  }

 private:
  std::string Resolve(const std::string& path) const {
    auto link = links.find(path);
    return link != links.end() ? link->second : path;
  }
  int Open(const std::string& path) {
    files[path].clear();
    handles_.push_back(path);
    return static_cast<int>(handles_.size()) - 1;
  }
  std::vector<std::string> handles_;
};

}  // namespace td
