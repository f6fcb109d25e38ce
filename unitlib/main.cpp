// unitbank: builds the library file from the parse files that td_syntax writes.
#include "platform/posix_platform.h"
#include "platform/signals.h"
#include "unitlib/bank.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the library file's temporary.
  platform::InstallEndingHandlers(true);
  platform::PosixPlatform real;
  return bank::Main(real, argc, argv);
}
