// unitbank's command tail (a comma argument list) and its argument-file reader, in memory,
// beside one good parse file. No input file is ever changed, whatever the fields name.
#include "fuzz/args_support.h"
#include "fuzz/bank_support.h"

namespace {

// Small, so that the time goes to the command line and the argument file.
const std::string& GoodParseFile() {
  static const std::string text = fuzz::ParseFileOf("package P is procedure Q; end P;\n");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ul::MemoryHost host;
  fuzz::PrepareBankHost(host);
  host.files["/work/P.par"] = fuzz::ParseFileOf(fuzz::kWarmUpSource);
  fuzz::RunUnitbank(host, "P,lib");
  GoodParseFile();
  fuzz::ReleaseTermSpace();  // marks the term space with the caches filled
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::CommandInput input = fuzz::SplitCommandInput(fuzz::Text(data, size));
  std::string tail;
  for (const std::string& word : input.words) tail += (tail.empty() ? "" : " ") + word;
  {
    ul::MemoryHost host;
    fuzz::PrepareBankHost(host);
    host.files["/work/P.par"] = GoodParseFile();
    host.files["/work/list"] = input.list;
    const std::map<std::string, std::string> inputs = host.files;
    const int status = fuzz::RunUnitbank(host, tail);
    fuzz::Require(fuzz::IsUnitbankStatus(status), "a status of unitbank");
    for (const auto& [name, text] : inputs)
      fuzz::Require(host.files.count(name) == 1 && host.files.at(name) == text,
                    "no input file is changed");
  }
  fuzz::ReleaseTermSpace();
  return 0;
}
