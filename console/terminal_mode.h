// The mode in which the terminal on standard input hands the program each
// byte as it is typed, without echo, for the whole run.
#pragma once

#include <signal.h>

namespace console::detail {

// Switches the terminal on standard input into reader mode: no line editing
// and no echo, everything else (Ctrl+C raising SIGINT, output processing)
// as it was; a terminal left non-blocking becomes blocking. The modes found
// at the first call are saved once and put back at exit, by
// restoreTerminalModes, before any signal that ends the program takes
// effect, and while Ctrl+Z has the program stopped; on SIGCONT reader mode
// comes back. False when standard input is no terminal.
bool enterReaderMode();

// Whether the program was continued after a stop, in reader mode, since
// the last call.
bool takeContinued();

// The signals whose handlers make takeContinued true. A reader that asks
// takeContinued before it waits for input holds them from the question to
// the wait, and lets them in only within the wait (ppoll), so that a stop
// and continue that come in between cut the wait short instead of going
// unseen until the next key.
sigset_t continueSignals();

// Flushes stdout and puts back the modes found by enterReaderMode; does
// nothing more when they are in place already. Safe to call any number of
// times.
void restoreTerminalModes();

}  // namespace console::detail
