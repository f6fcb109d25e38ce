// td_syntax's scanner, grammar, tree building and parse-file writer on one Ada source, at each
// detail level, in memory. A parse file stays exactly when the run succeeds, and its text reads
// back through the term reader without a syntax error.
#include "fuzz/fuzz_support.h"
#include "parser/memory_host.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"

namespace {

bool ReadsBackCleanly(const std::string& text) {
  ul::MemoryHost host;
  ul::ScopedHost scoped(host);
  int errors = 0;
  {
    ul::TermReader reader(text);
    while (!reader.Next().IsAtom(ul::atoms::kEndOfFile)) {}
    errors = reader.error_count();
  }
  fuzz::ReleaseTermSpace();
  return errors == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = fuzz::Text(data, size);
  for (const char* level : {"-l1", "-l2", "-l3"}) {
    td::MemoryHost host;
    host.files["/work/A.ADA"] = source;
    const int status = host.Run({level, "A.ADA"});
    fuzz::Require(status == td::kStatusOk || status == td::kStatusFailed, "a status of the run");
    auto parse_file = host.files.find("/work/A.par");
    fuzz::Require((status == td::kStatusOk) == (parse_file != host.files.end()),
                  "a parse file stays exactly when the run succeeds");
    if (parse_file != host.files.end())
      fuzz::Require(ReadsBackCleanly(parse_file->second), "the parse file reads back cleanly");
  }
  return 0;
}
