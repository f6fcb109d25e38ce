// strudia on a library file and the ini and zoom files that its flags name, in memory: the
// library reader, the settings and zoom readers, composition, layout and the writing of every
// diagram. The input holds, cut at zero bytes, the library, the ini file, the zoom file and the
// text of every Ada source that the library names. No input file is changed.
#include "fuzz/generator_support.h"
#include "strudia/run.h"

namespace {

// Every Ada source that is not among the files holds the source text.
class Machine : public ul::MemoryHost {
 public:
  std::string source;
  ul::IoError ReadFile(const std::string& path, std::string& data) override {
    ul::IoError e = ul::MemoryHost::ReadFile(path, data);
    if (e != ul::IoError::kNone &&
        (path.ends_with(".ada") || path.ends_with(".adb") || path.ends_with(".ads"))) {
      data = source;
      return ul::IoError::kNone;
    }
    return e;
  }
};

const char* const kTail = "lib,out,i=my.ini,z=my.zom";

int Run(const std::vector<std::string>& parts) {
  Machine host;
  host.files = {
      {"/work/lib.PAL", parts[0]}, {"/work/my.ini", parts[1]}, {"/work/my.zom", parts[2]}};
  host.source = parts[3];
  const std::map<std::string, std::string> inputs = host.files;
  const int status = fuzz::RunMain(strudia::Main, host, kTail);
  fuzz::RequireUnchanged(inputs, host.files);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Run({fuzz::WarmUpLibrary(),
       "name_format(format_8_3). depth_limit(system, 2). expand_level(units, 1).\n"
       "exported_kinds(system, package, (1, 1), [package, task]).\n"
       "hidden_kinds(system, units, (1, 2), all).\n",
       "zoom(1, 1822, 941, 6, 12). zoom(2, 1166, 601, 6, 16). zoom(3, 694, 358, 7, 9).\n"
       "zoom(4, 583, 298, 7, 13). zoom(5, 449, 231, 7, 12).\n",
       fuzz::kWarmUpSource});
  fuzz::ReleaseTermSpace();  // marks the term space with the caches filled
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Require(fuzz::IsGeneratorStatus(Run(fuzz::Parts(fuzz::Text(data, size), 4, 4))),
                "a status of strudia");
  fuzz::ReleaseTermSpace();
  return 0;
}
