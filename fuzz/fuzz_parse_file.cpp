// unitbank on one parse file in memory: the reader, the compilation-unit walk, name resolution
// against the predefined environment, and the writing of the library file. A library file is
// written exactly when the run succeeds.
#include "fuzz/bank_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::WarmUpUnitbank();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    ul::MemoryHost host;
    fuzz::PrepareBankHost(host);
    host.files["/work/x.par"] = fuzz::Text(data, size);
    const int status = fuzz::RunUnitbank(host, "x,lib");
    fuzz::Require(fuzz::IsUnitbankStatus(status), "a status of unitbank");
    fuzz::Require((status == 0) == (host.files.count("/work/lib.PAL") == 1),
                  "a library file is written exactly when the run succeeds");
  }
  fuzz::ReleaseTermSpace();
  return 0;
}
