// The solver's own lines on standard output, in UTF-8.
#pragma once

#include <string_view>

namespace solver {

// "Число шагов: <k>", the steps counted.
inline constexpr std::string_view kStepCountLine = "Число шагов: ";
// After the count when the steps ran out before the accuracy was reached.
inline constexpr std::string_view kNotAttainedLine = "Заданная точность не достигнута";

}  // namespace solver
