// td_syntax: parses Ada 83 source files into parse files.
#include "parser/host.h"
#include "parser/run.h"

int main(int argc, char** argv) {
  td::InstallInterruptHandler();
  return td::RunTdSyntax(argc, argv);
}
