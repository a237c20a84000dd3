#include "command_line.h"

#include <iostream>
#include <string_view>

#include "texts.h"

namespace app {

std::optional<int> handleArguments(int argc, const char* const argv[]) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::cout << kUsage << std::flush;
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::cout << "slae " << SLAE_VERSION << std::endl;
    return 0;
  }
  // The first argument that is no option, or else the one too many.
  const bool first_known = first == "--help" || first == "-h" || first == "--version";
  const std::string_view wrong = first_known ? argv[2] : first;
  std::cerr << kUnknownArgumentStart << wrong << kUnknownArgumentEnd << std::endl;
  return 2;
}

}  // namespace app
