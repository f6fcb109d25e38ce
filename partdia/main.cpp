// partdia: draws the declaration diagrams of a library file or a parse file.
#include "partdia/run.h"

int main(int argc, char** argv) { return partdia::Main(argc, argv); }
