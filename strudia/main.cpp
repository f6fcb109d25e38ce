// strudia: structure diagrams from a library file.
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "strudia/run.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the diagram being written.
  platform::InstallEndingHandlers(true);
  platform::PosixPlatform real;
  return strudia::Main(real, argc, argv);
}
