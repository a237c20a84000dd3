/*
 * Drops a mistyped line; clear comes first, as ignore needs a good stream.
 */
#include "keyboard_input.h"

#include <istream>
#include <limits>

namespace app {

void recoverFromBadInput(std::istream& in) {
  if (in.eof()) return;
  in.clear();
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

}  // namespace app
