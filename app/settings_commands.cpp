#include <iostream>

#include "commands.h"
#include "console.h"
#include "keyboard_input.h"
#include "number_read.h"
#include "number_text.h"
#include "texts.h"

void accuracyCommand(double& sigma) {
  console::clearScreen();
  std::cout << texts::kAccuracyPrompt;
  numtext::writeNumber(std::cout, sigma);
  std::cout << texts::kPromptEnd << std::flush;
  if (!numread::readDouble(std::cin, sigma)) recoverFromBadInput(std::cin);
}

// Text that is not a number sets the limit to 0, and a number beyond 32
// bits to the nearer of the two limits; when the input has ended with no
// number the limit keeps its value.
void stepLimitCommand(std::int32_t& max_step) {
  console::clearScreen();
  std::cout << texts::kStepLimitPrompt << max_step << texts::kPromptEnd << std::flush;
  int typed = 0;  // stays 0 for text that is not a number
  if (numread::readIntOrNearest(std::cin, typed)) {
    max_step = typed;
    return;
  }
  if (typed == 0 && std::cin.eof()) return;
  max_step = typed;
  recoverFromBadInput(std::cin);
}
