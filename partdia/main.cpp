// partdia: draws the declaration diagrams of a library file or a parse file.
#include "partdia/run.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the diagram being written.
  platform::InstallEndingHandlers(true);
  platform::PosixPlatform real;
  return partdia::Main(real, argc, argv);
}
