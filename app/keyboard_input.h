// Reading the file name and the settings from the keyboard stream.
#pragma once

#include <iosfwd>
#include <string>

// Reads one whitespace-delimited word; empty when the input has ended or
// the stream has failed.
std::string readWord(std::istream& in);

// After text that is not a number: makes the stream usable again and drops
// the rest of the line typed, so the next prompt starts afresh. A stream
// whose input has ended stays as it is.
void recoverFromBadInput(std::istream& in);
