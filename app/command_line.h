// The program's command-line arguments: --help, -h and --version.
#pragma once

#include <optional>

namespace app {

// Handles the arguments before the menu starts. Returns the exit status
// when they ask for something other than the menu: 0 after the usage text
// (--help, -h) or the version (--version) on standard output, 2 after a
// one-line complaint on standard error about any other argument, which
// leaves the screen as it is. Returns nothing when there are no arguments.
std::optional<int> handleArguments(int argc, const char* const argv[]);

}  // namespace app
