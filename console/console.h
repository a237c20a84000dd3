// The terminal layer: clearing the screen, reading single key presses
// without echo, and the code page the result file is written in.
#pragma once

#include <string>
#include <string_view>

namespace console {

inline constexpr int kEndOfInput = -1;
inline constexpr int kEscape = 27;
// A key that sends an escape sequence (arrows, function keys, Home, Alt+key):
// a key press, but no character.
inline constexpr int kOtherKey = 256;

// Blanks the screen and puts the cursor at the top left: writes the control
// sequence and flushes, also when standard output is not a terminal.
void clearScreen();

// Waits for one key press and returns its character code, kOtherKey or
// kEndOfInput; std::cout is flushed first, so a prompt shows. On a terminal
// the key is read from the terminal itself, without echo and without Enter;
// text already typed into std::cin stays there. An ESC followed by nothing
// for 100 ms is kEscape; a key that sends an escape sequence is kOtherKey as
// a whole; a UTF-8 character gives its first byte. When standard input is not
// a terminal, the next byte of the stream std::cin reads is the key, and an
// ESC there is always kEscape.
int readKey();

// Gives the terminal back the modes it had before the first key read. Safe to
// call any number of times; also run at exit, on SIGINT, SIGTERM, SIGHUP, and
// while Ctrl+Z has the program stopped.
void restoreTerminal();

// True when standard output is a terminal.
bool outputIsTerminal();

// Converts UTF-8 text to code page 866 bytes; characters the code page
// lacks, and malformed UTF-8, become '?'.
std::string toCp866(std::string_view utf8);

}  // namespace console
