// td_syntax's command line and argument-file reader, in memory, beside two Ada sources. No file
// that the run reads is ever changed: only a report file that is none of its inputs may be.
#include <set>

#include "fuzz/args_support.h"
#include "fuzz/fuzz_support.h"
#include "parser/memory_host.h"

namespace {

// The report path that the options give, and the files that the run reads as the words name
// them: the Ada file, or the argument file and the names it lists.
struct Named {
  std::string report;
  std::vector<std::string> inputs;
};

Named NamedFiles(const std::vector<std::string>& words, td::MemoryHost& host) {
  Named named;
  std::size_t i = 0;
  for (; i < words.size() && words[i].starts_with('-'); ++i)
    if (words[i].size() > 1 && words[i][1] == 'r')
      named.report = words[i].size() > 3 ? words[i].substr(3) : "";
  if (i == words.size() || words[i].empty()) return named;
  if (!words[i].starts_with('@')) {
    named.inputs.push_back(words[i]);
    return named;
  }
  named.inputs.push_back(words[i].substr(1));
  std::string list;
  host.ReadFile(named.inputs[0], list);
  const char* blanks = " \t\n\r\v\f";
  for (std::size_t start = list.find_first_not_of(blanks); start != std::string::npos;) {
    std::size_t end = std::min(list.find_first_of(blanks, start), list.size());
    named.inputs.push_back(list.substr(start, end - start));
    start = list.find_first_not_of(blanks, end);
  }
  return named;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::CommandInput input = fuzz::SplitCommandInput(fuzz::Text(data, size));
  const std::map<std::string, std::string> files = {{"/work/A.ADA", "package A is end A;\n"},
                                                    {"/work/dir/B.ADA", "procedure B is\n"},
                                                    {"/work/LIST", input.list}};
  td::MemoryHost host;
  host.files = files;
  host.links["/work/L.ADA"] = "A.ADA";
  const Named named = NamedFiles(input.words, host);
  // The file that a name leads to; empty when there is none.
  auto file_of = [&](const std::string& name) {
    const std::string path = host.Resolved(name);
    return host.files.count(path) != 0 ? path : std::string();
  };
  const std::string report = file_of(named.report);
  std::set<std::string> read;
  for (const std::string& name : named.inputs) read.insert(file_of(name));
  const int status = host.Run(input.words);
  fuzz::Require(status == td::kStatusOk || status == td::kStatusFailed, "a status of td_syntax");
  for (const auto& [name, text] : files) {
    if (name == report && read.count(name) == 0) continue;
    fuzz::Require(host.files.count(name) == 1 && host.files.at(name) == text,
                  "no file that the run reads is changed");
  }
  return 0;
}
