// strudia: structure diagrams from a library file.
#include "strudia/run.h"

int main(int argc, char** argv) { return strudia::Main(argc, argv); }
