// The solver's own lines on standard output, in UTF-8.
#pragma once

#include <string_view>

namespace solver::texts {

// "Число шагов: <k>", the steps counted.
inline constexpr std::string_view kStepCount = "Число шагов: ";
// After the count when the steps ran out before the accuracy was reached.
inline constexpr std::string_view kNotAttained = "Заданная точность не достигнута";

}  // namespace solver::texts
