// depdia on the parse files that its argument file lists, with the ini and zoom files that its
// flags name, in memory: the argument-file, parse-file, settings and predefined-unit readers,
// the merge, the partition, layout and the writing of the report, the argument files and the
// diagrams. The input holds, cut at zero bytes, the argument file, the ini file, the zoom file
// and the parse files 1.par, 2.par, ... No input file is changed.
#include <fstream>
#include <sstream>

#include "depdia/depdia.h"
#include "fuzz/generator_support.h"

namespace {

std::string& PredefinedUnits() {
  static std::string* text = new std::string();  // reachable to the end: no leak
  return *text;
}

int Run(const std::vector<std::string>& parts) {
  ul::MemoryHost host;
  host.files = {{"/opt/bin/depdia.std", PredefinedUnits()},
                {"/work/list", parts[0]},
                {"/work/my.ini", parts[1]},
                {"/work/my.zom", parts[2]}};
  for (std::size_t i = 3; i < parts.size(); ++i)
    host.files["/work/" + std::to_string(i - 2) + ".par"] = parts[i];
  const std::map<std::string, std::string> inputs = host.files;
  const int status = fuzz::RunMain(dep::Main, host, "@list,out,i=my.ini,z=my.zom");
  fuzz::RequireUnchanged(inputs, host.files);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream file(TANDOL_DEPDIA_STD, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  PredefinedUnits() = text.str();
  Run({"1\n", "root_node(['P']).\n", "zoom(4, 583, 298, 7, 13).\n",
       fuzz::ParseFileOf(fuzz::kWarmUpSource)});
  fuzz::ReleaseTermSpace();  // marks the term space with the caches filled
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Require(fuzz::IsGeneratorStatus(Run(fuzz::Parts(fuzz::Text(data, size), 3, 12))),
                "a status of depdia");
  fuzz::ReleaseTermSpace();
  return 0;
}
