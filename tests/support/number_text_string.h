// formatNumber's text of a value as a string, for tests and fuzzers that
// compare texts.
#pragma once

#include <cstddef>
#include <string>

#include "number_text.h"

inline std::string numberText(double v, bool show_point) {
  char text[numtext::kMaxNumberText];
  const std::size_t length = numtext::formatNumber(v, show_point, text);
  return std::string(text, length);
}
