// Loading a system from Matrix Market files: [A | b] in one file, or a
// square A with its b in NAME_b.mtx beside it.
#pragma once

#include <string>

#include "MATRIX6.h"
#include "file_streams.h"
#include "progress_line.h"

namespace app {

// What a load did to the matrix it was given.
enum class Loaded {
  kKept,   // nothing: the reason is on standard error
  kWhole,  // it holds the file's system
  kPart,   // it holds what could be read, the rest 0; the reason is on standard error
};

// Loads the Matrix Market file in_file (named `name`, at its banner) into
// a_b. A file that can be read again is read twice: once to check every
// entry, so that a file with a fault keeps the matrix, and once to fill it.
// One that cannot (a FIFO, standard input) is read once, straight into a_b.
// The progress line is gone before a line is told.
Loaded loadMarket(InputFile& in_file, const std::string& name, TMatrix<double>& a_b,
                  ProgressLine& progress);

}  // namespace app
