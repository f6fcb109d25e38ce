// partdia: draws the declaration diagrams of a library file or a parse file.
#include "partdia/run.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  // Ctrl-C, SIGTERM, SIGHUP and a closed output pipe remove the diagram being written.
  platform::InstallEndingHandlers(true);
  return partdia::Main(argc, argv);
}
