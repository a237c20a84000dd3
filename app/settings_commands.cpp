#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "commands.h"
#include "console.h"
#include "keyboard_input.h"
#include "number_read.h"
#include "number_text.h"
#include "texts.h"

namespace app {

namespace {

// A prompt's text formatted as std::cout would write it.
std::ostringstream promptText() {
  std::ostringstream text;
  text.flags(std::cout.flags());
  return text;
}

}  // namespace

// On a terminal a comma typed for the accuracy is the decimal point, as
// the numeric keypad of a Russian keyboard gives it.
void accuracyCommand(double& sigma) {
  console::clearScreen();
  std::ostringstream prompt = promptText();
  prompt << kAccuracyPrompt;
  numtext::writeNumber(prompt, sigma);
  prompt << kPromptEnd;
  console::showPrompt(std::move(prompt).str(), console::Comma::kDecimalPoint);
  if (!numtext::readDouble(std::cin, sigma)) recoverFromBadInput(std::cin);
}

// Text that is not a number sets the limit to 0, and a number beyond 32
// bits to the nearer of the two limits; when the input has ended with no
// number the limit keeps its value.
void stepLimitCommand(std::int32_t& max_step) {
  console::clearScreen();
  std::ostringstream prompt = promptText();
  prompt << kStepLimitPrompt << max_step << kPromptEnd;
  console::showPrompt(std::move(prompt).str());
  int typed = 0;  // stays 0 for text that is not a number
  if (numtext::readIntOrNearest(std::cin, typed)) {
    max_step = typed;
    return;
  }
  if (typed == 0 && std::cin.eof()) return;
  max_step = typed;
  recoverFromBadInput(std::cin);
}

}  // namespace app
