// td_syntax's command line and argument-file reader, in memory, beside two Ada sources. No
// input file is ever changed, whatever the words name.
#include "fuzz/args_support.h"
#include "fuzz/fuzz_support.h"
#include "parser/memory_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::CommandInput input = fuzz::SplitCommandInput(fuzz::Text(data, size));
  const std::map<std::string, std::string> inputs = {
      {"A.ADA", "package A is end A;\n"}, {"dir/B.ADA", "procedure B is\n"}, {"LIST", input.list}};
  td::MemoryHost host;
  host.files = inputs;
  host.links["L.ADA"] = "A.ADA";
  const int status = host.Run(input.words);
  fuzz::Require(status == td::kStatusOk || status == td::kStatusFailed, "a status of td_syntax");
  for (const auto& [name, text] : inputs)
    fuzz::Require(host.files.count(name) == 1 && host.files.at(name) == text,
                  "no input file is changed");
  return 0;
}
