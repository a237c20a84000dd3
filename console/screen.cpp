#include <unistd.h>

#include <iostream>

#include "console.h"

namespace console {

// Written whether or not standard output is a terminal, so that a recorded
// session shows where each page begins.
void clearScreen() { std::cout << "\x1b[2J\x1b[H" << std::flush; }

bool outputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

}  // namespace console
