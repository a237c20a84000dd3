#include <iostream>

#include "command_line.h"
#include "commands.h"
#include "console.h"
#include "step_threads.h"

int main(int argc, char* argv[]) {
  if (const auto status = handleArguments(argc, argv)) return *status;
  solver::requestedStepThreads();
  console::takeKeyboard();
  Session session;
  std::cout.setf(std::ios_base::showpoint);
  runMenu(session);
  return 0;
}
