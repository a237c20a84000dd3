// A line on the terminal that shows how far a long solve has come.
#pragma once

#include <chrono>
#include <cstdint>

#include "solver.h"

// Shows "Шаг <k> из <max_step>, невязка <norm>" on the terminal once a solve
// has run for half a second, redraws it a few times a second, and erases it
// before the solver writes its step count, so the final screen is the same
// as without it. The line is cut to one column less than the terminal is
// wide, so it never wraps. Does nothing when standard output is not a
// terminal.
class ProgressLine {
 public:
  explicit ProgressLine(std::int32_t max_step);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Callbacks for the solver; valid while this object lives.
  SolveProgress callbacks();

 private:
  using Clock = std::chrono::steady_clock;

  void step(std::int32_t steps_done, double residual_norm);
  void erase();

  const bool enabled_;
  const std::int32_t max_step_;
  const Clock::time_point start_;
  Clock::time_point next_draw_;
  bool shown_ = false;
};
