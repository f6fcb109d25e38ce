// depdia: with-dependency diagrams, the dependency report and compilation-order argument files.
#include "depdia/depdia.h"
#include "platform/posix_platform.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the file being written.
  platform::InstallEndingHandlers(true);
  platform::PosixPlatform real;
  return dep::Main(real, argc, argv);
}
