// partdia on a library file or a parse file and the info file that its flags name, in memory:
// the input reader, the info reader, the node model, layout and the writing of every diagram.
// The input holds, cut at a zero byte, the input file and the info file; the input is a parse
// file when its first byte is "p" (which is left out), else a library file. No input file is
// changed.
#include "fuzz/generator_support.h"
#include "partdia/run.h"

namespace {

int Run(const std::vector<std::string>& parts) {
  const bool parse = !parts[0].empty() && parts[0][0] == 'p';
  const std::string input = parse ? "in.par" : "in.PAL";
  ul::MemoryHost host;
  host.files = {{"/work/" + input, parts[0].substr(parse ? 1 : 0)}, {"/work/a.inf", parts[1]}};
  const std::map<std::string, std::string> inputs = host.files;
  const int status = fuzz::RunMain(partdia::Main, host, input + ",out,i=a.inf");
  fuzz::RequireUnchanged(inputs, host.files);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string info =
      "layout_parameters(12, 12, 12, 16, 8, 14, 10, 6, 8, 10).\n"
      "zoom(4, 583, 298, 7, 13).\n";
  Run({fuzz::WarmUpLibrary(), info});
  Run({"p" + fuzz::ParseFileOf(fuzz::kWarmUpSource), info});
  fuzz::ReleaseTermSpace();  // marks the term space with the caches filled
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Require(fuzz::IsGeneratorStatus(Run(fuzz::Parts(fuzz::Text(data, size), 2, 2))),
                "a status of partdia");
  fuzz::ReleaseTermSpace();
  return 0;
}
