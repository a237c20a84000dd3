// A line on the terminal that shows how far a long solve or load has come.
#pragma once

#include <chrono>
#include <cstdint>

#include "solver.h"

namespace app {

// Shows "Шаг <k> из <max_step>, невязка <norm>" on the terminal once a solve
// has run for half a second, redraws it a few times a second, and erases it
// before the solver writes its step count, so the final screen is the same
// as without it. The line is cut to one column less than the terminal is
// wide, so it never wraps. Does nothing when standard output is not a
// terminal. A load shows "Чтение файла: <p> %" the same way, or the MiB
// read when the file's size is not known.
class ProgressLine {
 public:
  explicit ProgressLine(std::int32_t max_step);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Callbacks for the solver; valid while this object lives.
  SolveProgress callbacks();

  // A load has read `done` bytes of a file of `size` (0 when not known).
  // Calls may come from any thread, one at a time.
  void reading(std::uint64_t done, std::uint64_t size);

  // Takes the line away, if it is shown.
  void erase();

 private:
  using Clock = std::chrono::steady_clock;

  void step(std::int32_t steps_done, double residual_norm);
  // Whether it is time to draw, and if so, the next time.
  bool due();
  void draw(std::string text);

  const bool enabled_;
  const std::int32_t max_step_;
  const Clock::time_point start_;
  Clock::time_point next_draw_;
  bool shown_ = false;
};

}  // namespace app
