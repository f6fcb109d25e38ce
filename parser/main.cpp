// td_syntax: parses Ada 83 source files into parse files.
#include "parser/host.h"
#include "parser/run.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  td::InstallInterruptHandler();
  // SIGTERM, SIGHUP and a closed output pipe remove the parse file being written.
  platform::InstallEndingHandlers(false);
  platform::PosixPlatform real;
  return td::RunTdSyntax(real, argc, argv);
}
