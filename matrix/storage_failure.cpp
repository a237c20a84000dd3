#include "storage_failure.h"

#include <cstdio>
#include <cstdlib>

namespace tmatrix_detail {

void storageFailure(const char* condition, int line) {
  std::fprintf(stderr, "MATRIX6(%d): storage check failed: %s\n", line, condition);
  std::fflush(stderr);
  std::exit(EXIT_FAILURE);
}

}  // namespace tmatrix_detail
