// The program's command-line arguments: --help, -h, --version, and the
// options and the file of a batch run.
#pragma once

#include <optional>

namespace app {

// Handles the arguments before the menu starts. Returns the exit status
// when they ask for something other than the menu: 0 after the usage text
// (--help, -h) or the version (--version) on standard output, the batch
// run's status when they name a system file (see batch_run.h), 2 after a
// one-line complaint on standard error about arguments that are none of
// these, which leaves the screen as it is. Returns nothing when there are
// no arguments.
std::optional<int> handleArguments(int argc, const char* const argv[]);

}  // namespace app
