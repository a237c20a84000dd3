// The length of a descent step, shared by both ways the solver steps.
#pragma once

namespace solver {

// (r, r) / (s, s) from the two sums. A zero direction (s = 0: the residual
// is already zero, r lies in the null space of A^T, or the system is
// empty) gives a step of length 0 instead of a division by zero, so x
// stays finite and the step's accuracy test decides as usual.
inline double stepLength(double rr, double ss) { return ss == 0.0 ? 0.0 : rr / ss; }

}  // namespace solver
