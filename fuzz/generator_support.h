// What the targets of the diagram generators share: the input cut into the files of a run and
// the library file of the warm-up source.
#pragma once

#include <string>
#include <vector>

#include "fuzz/bank_support.h"

namespace fuzz {

// The input cut at each zero byte into at most `most` parts (the last keeps any further zero
// bytes), with empty parts added up to `least`.
inline std::vector<std::string> Parts(const std::string& text, std::size_t least,
                                      std::size_t most) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t zero;
       parts.size() + 1 < most && (zero = text.find('\0', start)) != std::string::npos;
       start = zero + 1)
    parts.push_back(text.substr(start, zero - start));
  parts.push_back(text.substr(start));
  if (parts.size() < least) parts.resize(least);
  return parts;
}

// The library file that unitbank writes for the warm-up source.
inline std::string WarmUpLibrary() {
  ul::MemoryHost host;
  PrepareBankHost(host);
  host.files["/work/x.par"] = ParseFileOf(kWarmUpSource);
  RunUnitbank(host, "x,lib");
  return host.files["/work/lib.PAL"];
}

// An exit status of a generator: done, run-time error, file error, or a halt.
inline bool IsGeneratorStatus(int status) {
  return status == 0 || status == 2 || status == 3 || status == 254;
}

}  // namespace fuzz
