#include "progress_line.h"

#include <iostream>
#include <string>

#include "console.h"
#include "number_text.h"
#include "texts.h"

namespace {

constexpr std::chrono::milliseconds kQuietStart{500};
constexpr std::chrono::milliseconds kRedrawEvery{250};

}  // namespace

ProgressLine::ProgressLine(std::int32_t max_step)
    : enabled_(console::outputIsTerminal()),
      max_step_(max_step),
      start_(Clock::now()),
      next_draw_(start_ + kQuietStart) {}

SolveProgress ProgressLine::callbacks() {
  if (!enabled_) return {};
  return {[this](std::int32_t steps_done, double residual_norm) { step(steps_done, residual_norm); },
          [this] { erase(); }};
}

void ProgressLine::step(std::int32_t steps_done, double residual_norm) {
  const Clock::time_point now = Clock::now();
  if (now < next_draw_) return;
  next_draw_ = now + kRedrawEvery;
  char norm[numtext::kMaxNumberText];
  const std::size_t length = numtext::formatNumber(residual_norm, true, norm);
  std::cout << '\r' << texts::kProgressStep << steps_done << texts::kProgressOf << max_step_
            << texts::kProgressResidual << std::string_view(norm, length) << "\x1b[K" << std::flush;
  shown_ = true;
}

void ProgressLine::erase() {
  if (!shown_) return;
  std::cout << "\r\x1b[K" << std::flush;
  shown_ = false;
}
