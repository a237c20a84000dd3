#include <unistd.h>

#include <iostream>
#include <sstream>

#include "command_line.h"
#include "commands.h"
#include "console.h"
#include "threads_setting.h"
#include "texts.h"

int main(int argc, char* argv[]) {
  if (const auto status = app::handleArguments(argc, argv)) return *status;
  app::Session session;
  // Read before the keyboard is taken. On a terminal the menu's clear of the
  // screen would wipe a warning at once, so it is shown under the first
  // menu page; elsewhere it goes to standard error now.
  const bool screen_is_cleared = isatty(STDOUT_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
  std::ostringstream held;
  session.threads = app::threadsFromEnvironment(screen_is_cleared ? held : std::cerr);
  console::setDroppedLineNotice(app::kLineDropped);
  console::takeKeyboard();
  std::cout.setf(std::ios_base::showpoint);
  app::runMenu(session, held.str());
  return 0;
}
