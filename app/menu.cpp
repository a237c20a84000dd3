/*
 * Runs the program's menu as a loop: it shows the page, waits for a key it knows, runs that
 * command on the shared session and shows the page again. What the load and settings commands
 * leave in the session is what a later solve works on. Esc or the end of input returns to the
 * caller.
 */
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "commands.h"
#include "console.h"
#include "texts.h"

namespace app {

namespace {

std::string menuPage() {
  std::string page;
  for (std::string_view line : kMenuLines) (page += line) += '\n';
  return page;
}

// Waits for 1, 2, 3, 4, Esc or the end of input; every other key is ignored.
int readMenuKey() {
  for (;;) {
    const int key = console::readKey();
    if ((key >= '1' && key <= '4') || key == console::kEscape || key == console::kEndOfInput)
      return key;
  }
}

}  // namespace

void runMenu(Session& session, std::string_view under_first_page) {
  const std::string page = menuPage();
  for (;;) {
    console::showPage(page);
    // The exchange leaves the view empty, so the text is written under the first page and not
    // repeated on later rounds.
    if (!under_first_page.empty()) std::cerr << std::exchange(under_first_page, {}) << std::flush;
    switch (readMenuKey()) {
      case '1':
        loadCommand(session.a_b, session.threads);
        break;
      case '2':
        accuracyCommand(session.sigma);
        break;
      case '3':
        stepLimitCommand(session.max_step);
        break;
      case '4':
        solveCommand(session);
        break;
      default:  // Esc, or no keyboard input left
        return;
    }
  }
}

}  // namespace app
