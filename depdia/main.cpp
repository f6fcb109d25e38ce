// depdia: with-dependency diagrams, the dependency report and compilation-order argument files.
#include <new>
#include <stdexcept>

#include "depdia/depdia.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "unitlib/program.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the file being written.
  platform::InstallEndingHandlers(true);
  dep::Depdia run;
  platform::PosixPlatform real;
  return ul::RunProgram(
      real, argc, argv,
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
