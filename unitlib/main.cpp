// unitbank: builds the library file from the parse files that td_syntax writes.
#include "unitlib/bank.h"

int main(int argc, char** argv) { return bank::Main(argc, argv); }
