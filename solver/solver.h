// The steepest-descent solver of a square system A x = b.
#pragma once

#include <cstdint>

#include "MATRIX6.h"

// The Euclidean (Frobenius) norm of x: the square root of the sum of the
// squares of all its elements, summed row by row.
double norma(const TMatrix<double>& x);

// Iterates x <- x + ((r, r) / (s, s)) s from x = b, with r = b - A x and
// s = A^T r, until |r| < sigma or max_step steps have been taken. Writes the
// step count (and a notice when the steps ran out) to standard output and
// returns the last approximation as an n x 1 matrix.
TMatrix<double> linearSolveFastDescent(const TMatrix<double>& a, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step);
