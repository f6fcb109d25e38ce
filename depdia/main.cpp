// depdia: with-dependency diagrams, the dependency report and compilation-order argument files.
#include "depdia/depdia.h"
#include "unitlib/program.h"

int main(int argc, char** argv) {
  dep::Depdia run;
  int status = ul::RunProgram(
      argc, argv,
      [&](const std::string& tail) {
        if (!run.Execute(tail)) return false;
        if (run.final_status() != 0) ul::Halt(run.final_status());
        return true;
      },
      ul::FailurePolicy{true, true, 254});
  return status;
}
