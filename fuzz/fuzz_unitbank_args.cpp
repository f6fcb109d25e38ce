// unitbank's command tail (a comma argument list) and its argument-file reader, in memory,
// beside one parse file. No input file is ever changed, whatever the fields name.
#include "fuzz/args_support.h"
#include "fuzz/bank_support.h"

namespace {

// A header and no unit, so that the time goes to the command line and the argument file, which
// may list it many times (the walk has a target of its own).
const std::string kGoodParseFile = "ada_file('P','/src/P.ada','P.ada').\r\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::WarmUpUnitbank();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::CommandInput input = fuzz::SplitCommandInput(fuzz::Text(data, size));
  std::string tail;
  for (const std::string& word : input.words) tail += (tail.empty() ? "" : " ") + word;
  {
    ul::MemoryHost host;
    fuzz::PrepareBankHost(host);
    host.files["/work/P.par"] = kGoodParseFile;
    host.files["/work/list"] = input.list;
    const std::map<std::string, std::string> inputs = host.files;
    const int status = fuzz::RunUnitbank(host, tail);
    fuzz::Require(fuzz::IsUnitbankStatus(status), "a status of unitbank");
    fuzz::RequireUnchanged(inputs, host.files);
  }
  fuzz::ReleaseTermSpace();
  return 0;
}
