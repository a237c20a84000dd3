// The load of a system file, shared by the load command and the batch run.
#pragma once

#include <string>

#include "MATRIX6.h"
#include "file_streams.h"
#include "market_load.h"

namespace app {

// The load without its page: reads the opened in_file (named `name`) into
// a_b, telling on standard error what it could not read, and writes the
// matrix to standard output when `show` and a_b was changed.
Loaded loadFile(InputFile& in_file, const std::string& name, TMatrix<double>& a_b, int threads,
                bool show);

}  // namespace app
