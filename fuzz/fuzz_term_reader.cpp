// The term reader on clause text, as parse files, library files, settings and predefined-unit
// files hold it. Every clause read is written in quoted form and must read back as itself.
#include "fuzz/fuzz_support.h"
#include "unitlib/host_memory.h"
#include "unitlib/term_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  ul::MemoryHost host;  // takes the syntax-error reports
  ul::ScopedHost scoped(host);
  {
    ul::TermReader reader(text);
    for (ul::Term t = reader.Next(); !t.IsAtom(ul::atoms::kEndOfFile); t = reader.Next()) {
      const std::string clause = ul::WriteClause(t);
      ul::TermReader again(clause);
      const ul::Term back = again.Next();
      fuzz::Require(again.error_count() == 0 && back.IsValid() && ul::WriteClause(back) == clause,
                    "a written clause reads back as itself");
    }
  }
  fuzz::ReleaseTermSpace();
  return 0;
}
