/*
 * Changes signal actions through sigaction, either outright or only after a query finds the
 * default still in place.
 */
#include "signal_action.h"

#include <signal.h>

namespace console::detail {

void setAction(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

void installIfDefault(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  // With SA_SIGINFO the handler is held in sa_sigaction, so sa_handler means something only once
  // that flag is ruled out.
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  setAction(signal_number, handler);
}

}  // namespace console::detail
