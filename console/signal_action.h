// Installing the console's signal handlers.
#pragma once

namespace console::detail {

// Sets `handler` (or SIG_DFL) for the signal, with every other signal
// blocked while it runs, so the handlers never interrupt one another, and
// SA_RESTART, so that a read interrupted by a stop goes on after it.
// Async-signal-safe.
void setAction(int signal_number, void (*handler)(int));

// setAction, but only for a signal still at its default disposition: one
// that the caller ignores (nohup) or handles itself (a sanitizer, a
// profiler) is left alone.
void installIfDefault(int signal_number, void (*handler)(int));

}  // namespace console::detail
