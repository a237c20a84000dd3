#include <iostream>

#include "command_line.h"
#include "commands.h"
#include "console.h"
#include "step_threads_setting.h"

int main(int argc, char* argv[]) {
  if (const auto status = handleArguments(argc, argv)) return *status;
  Session session;
  // Read before the keyboard is taken, so that a warning stands above the
  // menu.
  session.step_threads = stepThreadsFromEnvironment();
  console::takeKeyboard();
  std::cout.setf(std::ios_base::showpoint);
  runMenu(session);
  return 0;
}
