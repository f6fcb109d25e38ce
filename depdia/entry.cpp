/*
 * Runs one Depdia over the command tail inside ul::RunProgram, lets ProgramExit and bad_alloc pass
 * through, turns other standard exceptions into a false return, and halts with the final status
 * when it is nonzero.
 */
#include <new>
#include <stdexcept>

#include "depdia/depdia.h"
#include "unitlib/program.h"

namespace dep {

int Main(ul::Host& platform, int argc, char** argv) {
  Depdia run;
  return ul::RunProgram(
      platform, argc, argv,
      [&](const std::string& tail) {
        try {
          if (!run.Execute(tail)) return false;
        } catch (const ul::ProgramExit&) { throw; } catch (const std::bad_alloc&) {
          throw;
        } catch (const std::exception&) {
          return false;  // a stage that failed: "Abnormal termination."
        }
        if (run.final_status() != 0) ul::Halt(run.final_status());
        return true;
      },
      ul::FailurePolicy{true, true, 254});
}

}  // namespace dep
