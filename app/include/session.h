// The state of one run of the program, alive from start to Esc.
#pragma once

#include <cstdint>

#include "MATRIX6.h"

namespace app {

struct Session {
  TMatrix<double> a_b;            // the augmented matrix [A | b]
  double sigma = 1e-07;           // required accuracy
  std::int32_t max_step = 10000;  // largest number of solver steps
  int threads = 1;                // threads of the step and of the text, each pool
};

}  // namespace app
