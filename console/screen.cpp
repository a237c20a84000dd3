#include <unistd.h>

#include <iostream>

#include "console.h"
#include "page.h"

namespace console {

namespace {

std::string& pageOnScreen() {
  static std::string page;
  return page;
}

}  // namespace

// Written whether or not standard output is a terminal, so that a recorded
// session shows where each page begins.
void clearScreen() {
  pageOnScreen().clear();
  std::cout << detail::kClearScreen << std::flush;
}

void showPage(std::string_view page) {
  std::cout << detail::kClearScreen << page << std::flush;
  pageOnScreen() = page;
}

bool outputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

namespace detail {

const std::string& shownPage() { return pageOnScreen(); }

}  // namespace detail

}  // namespace console
