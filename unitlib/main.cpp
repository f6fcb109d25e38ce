// unitbank: builds the library file from the parse files that td_syntax writes.
#include "bank.h"
#include "program.h"

int main(int argc, char** argv) {
  return ul::RunProgram(
      argc, argv, [](const std::string& tail) { return bank::Bank().Execute(tail); },
      ul::FailurePolicy{true, true, 254});
}
