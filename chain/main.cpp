// chainrun: turns Ada sources into diagrams by running the programs of the chain.
#include "chain/chain.h"

int main(int argc, char** argv) {
  chain::HostSystem system;
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return chain::run_chain(arguments, system);
}
