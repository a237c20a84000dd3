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

// Text that is not a number (or a number outside 32 bits) sets the limit to
// 0; when the input has ended the limit keeps its value.
void stepLimitCommand(std::int32_t& max_step) {
  console::clearScreen();
  std::cout << texts::kStepLimitPrompt << max_step << texts::kPromptEnd << std::flush;
  if (numread::readInt(std::cin, max_step)) return;
  if (std::cin.eof()) return;
  max_step = 0;
  recoverFromBadInput(std::cin);
}
