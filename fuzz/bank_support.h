// unitbank run in memory for the fuzz targets, and a parse file that td_syntax writes for a
// small Ada program (the warm-up input, and a parse file for the command-line target).
#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "parser/memory_host.h"
#include "unitlib/bank.h"
#include "unitlib/host_memory.h"

namespace fuzz {

// Packages, subprograms, a task with entries, a generic and its instance, renamings, calls and
// with and use clauses: enough to fill every cache that unitbank builds on first use.
inline const char* const kWarmUpSource = R"(with TEXT_IO; use TEXT_IO;
package P is
  type T is range 1 .. 10;
  subtype S is T range 1 .. 5;
  X : T := 1;
  E : exception;
  procedure Q (A : in T; B : out S);
  function F (A : T) return T;
  task K is
    entry Go (A : T);
  end K;
  generic
    type G is private;
  package GP is
    procedure Put (V : G);
  end GP;
  package I is new GP (T);
  function R (A : T) return T renames F;
end P;
package body P is
  procedure Q (A : in T; B : out S) is
  begin
    PUT_LINE ("q");
    K.Go (A);
    B := S (F (A));
  end Q;
  function F (A : T) return T is begin return A; end F;
  task body K is
  begin
    select
      accept Go (A : T) do null; end Go;
    or
      delay 1.0;
    end select;
  end K;
  package body GP is
    procedure Put (V : G) is begin null; end Put;
  end GP;
end P;
)";

// The parse file that td_syntax writes for the Ada source at detail level 3.
inline std::string ParseFileOf(const std::string& source) {
  td::MemoryHost host;
  host.files["/work/P.ADA"] = source;
  host.Run({"P.ADA"});
  return host.files["/work/P.par"];
}

// A host with the predefined-unit file beside the program and the current directory /work.
inline void PrepareBankHost(ul::MemoryHost& host) {
  host.cwd = "/work";
  host.program_dir = "/opt/bin";
  host.files["/opt/bin/unitbank.pdf"] = "% no further units\n";
}

// Runs unitbank with the command tail on the host; gives its exit status.
inline int RunUnitbank(ul::MemoryHost& host, const std::string& tail) {
  return RunMain(bank::Main, host, tail);
}

// Runs unitbank once on the parse file of kWarmUpSource, so that every cache it fills on first
// use is full, then marks the term space (each input's terms are released to the mark).
inline void WarmUpUnitbank() {
  ul::MemoryHost host;
  PrepareBankHost(host);
  host.files["/work/P.par"] = ParseFileOf(kWarmUpSource);
  RunUnitbank(host, "P,lib");
  ReleaseTermSpace();
}

// An exit status that unitbank gives: done, run-time error, file error, or a halt.
inline bool IsUnitbankStatus(int status) {
  return status == 0 || status == 2 || status == 3 || status == 254;
}

}  // namespace fuzz
