// The terminal layer: clearing the screen, reading single key presses
// without echo and typed lines with a small editor, the terminal's width,
// and the code page the result file is written in.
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

// Blanks the screen as clearScreen does and writes `page`. On a terminal
// the page is drawn again the same way when the program goes on after
// Ctrl+Z while it waits for a key, until the screen is next cleared.
void showPage(std::string_view page);

// On a terminal, makes the program the one reader of the terminal for the
// rest of the run: each byte typed goes, unechoed, into one queue that key
// reads and std::cin's line reads take from in turn. Done by the first key
// read if not before; does nothing when standard input is not a terminal.
// The terminal gets its modes back at exit, before any signal that ends the
// program takes effect, and while Ctrl+Z has the program stopped.
void takeKeyboard();

// Waits for one key press and returns its character code, kOtherKey or
// kEndOfInput; std::cout is flushed first, so a prompt shows. On a terminal
// the key is the next one typed, without echo and without Enter; text that
// std::cin holds from a line already typed stays there. An ESC followed by
// nothing for 100 ms is kEscape, and so is an ESC followed by a second one
// that starts no sequence at once (the second is the next key); a key that
// sends an escape sequence, and a mouse report in any of its forms, is
// kOtherKey as a whole; a UTF-8 character gives its first byte, its bytes
// waited for however slowly they come. When standard input is not a
// terminal, the next byte of the stream std::cin reads is the key, and an
// ESC there is always kEscape.
//
// On a terminal, std::cin reads lines edited by the program itself: text and
// UTF-8 characters are echoed, Backspace and Delete erase a character as the
// screen shows it, Ctrl+U the line, Enter ends it. A line longer than
// 64 KiB is dropped whole, the read going on as after an empty line, and
// the notice of setDroppedLineNotice goes to standard error. Ctrl+D on an
// empty line ends only the read that asked for it: the key read after it
// makes std::cin usable again.
int readKey();

// The line written to standard error when a line typed on the terminal is
// dropped for its length.
void setDroppedLineNotice(std::string_view line);

// How a comma typed at a prompt is read on a terminal.
enum class Comma {
  kAsTyped,
  // The decimal point, as on the numeric keypad of a Russian keyboard; the
  // echo shows the comma. Input that is not a terminal is read as it is.
  kDecimalPoint
};

// Writes `prompt` to std::cout and flushes it; a prompt begins a page, on
// a screen just cleared. On a terminal it is the prompt of the next line
// typed, until the next key read: the part after its last newline begins
// the row the line is typed on. The line editor draws that row again when
// an erase must redraw a line that has wrapped, and when the program goes
// on after Ctrl+Z blanks the screen and shows the prompt and the line
// typed so far again.
void showPrompt(std::string_view prompt, Comma comma = Comma::kAsTyped);

// On a terminal, throws away every key typed and not yet read, so that the
// next key read waits for a key pressed from now on. Does nothing when
// standard input is not a terminal: a script's bytes are all read.
void dropTypedKeys();

// The width of the terminal on standard output in columns, taken again
// after each change of its size; 0 when it is unknown.
int terminalColumns();

// True when standard output is a terminal.
bool outputIsTerminal();

// Converts UTF-8 text to code page 866 bytes; characters the code page
// lacks, and malformed UTF-8, become '?'.
std::string toCp866(std::string_view utf8);

}  // namespace console
