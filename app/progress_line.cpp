/*
 * Keeps one terminal line up to date by overwriting it in place. Reports of a load or a solve come
 * in at any rate; a shared deadline drops those that come too early, and the rest are formatted,
 * cut to the terminal's width and drawn. A flag remembers whether a line is showing, so that
 * erasing writes nothing otherwise.
 */
#include "progress_line.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "console.h"
#include "number_text.h"
#include "texts.h"
#include "utf8.h"

namespace app {

namespace {

constexpr std::chrono::milliseconds kQuietStart{500};
constexpr std::chrono::milliseconds kRedrawEvery{250};

// Cuts UTF-8 text to at most `columns` characters (one column each), so that
// the line never wraps. The last column stays free: some terminals wrap as
// soon as it is written. No cut when the width is unknown (0).
void fitToWidth(std::string& text, int columns) {
  if (columns <= 0) return;
  const auto room = static_cast<std::size_t>(columns - 1);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool starts_character = !console::isUtf8Continuation(byte);
    // With 80 columns room is 79: the 80th character's first byte triggers the cut, so no
    // character is split.
    if (starts_character && characters++ == room) {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

ProgressLine::ProgressLine(std::int32_t max_step)
    : enabled_(console::outputIsTerminal()),
      max_step_(max_step),
      start_(Clock::now()),
      next_draw_(start_ + kQuietStart) {}

SolveProgress ProgressLine::callbacks() {
  // Empty callbacks are what keep step() silent without a terminal; it does not test enabled_
  // itself.
  if (!enabled_) return {};
  return {[this](std::int32_t steps_done, double residual_norm) { step(steps_done, residual_norm); },
          [this] { erase(); }};
}

bool ProgressLine::due() {
  const Clock::time_point now = Clock::now();
  if (now < next_draw_) return false;
  // Counted from now, not from the old deadline, so a late call is not followed by a burst of
  // redraws.
  next_draw_ = now + kRedrawEvery;
  return true;
}

void ProgressLine::draw(std::string text) {
  fitToWidth(text, console::terminalColumns());
  // The escape sequence clears what a longer previous line left to the right.
  std::cout << '\r' << text << "\x1b[K" << std::flush;
  shown_ = true;
}

void ProgressLine::reading(std::uint64_t done, std::uint64_t size) {
  if (!enabled_ || !due()) return;
  std::ostringstream line;
  line << kProgressReading;
  // 5 bytes of 8 give 62; the cap holds at 100 if more is read than the size said.
  if (size > 0)
    line << std::min<std::uint64_t>(100, done * 100 / size) << kProgressPercent;
  else
    line << (done >> 20) << kProgressMebibytes;
  draw(std::move(line).str());
}

void ProgressLine::step(std::int32_t steps_done, double residual_norm) {
  if (!due()) return;
  char norm[numtext::kMaxNumberText];
  const std::size_t length = numtext::formatNumber(residual_norm, true, norm);
  std::ostringstream line;
  line << kProgressStep << steps_done << kProgressOf << max_step_
       << kProgressResidual << std::string_view(norm, length);
  draw(std::move(line).str());
}

void ProgressLine::erase() {
  if (!shown_) return;
  std::cout << "\r\x1b[K" << std::flush;
  shown_ = false;
}

}  // namespace app
