// strudia: structure diagrams from a library file.
#include "platform/signals.h"
#include "strudia/run.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the diagram being written.
  platform::InstallEndingHandlers(true);
  return strudia::Main(argc, argv);
}
