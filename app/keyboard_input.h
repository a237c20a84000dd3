// Recovering the keyboard stream after a setting that could not be read.
#pragma once

#include <iosfwd>

namespace app {

// After text that is not a number: makes the stream usable again and drops
// the rest of the line typed, so the next prompt starts afresh. A stream
// whose input has ended stays as it is.
void recoverFromBadInput(std::istream& in);

}  // namespace app
