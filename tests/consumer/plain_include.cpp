// The header by its plain name, as a project that adds the source tree
// with add_subdirectory includes it.
#include "MATRIX6.h"

int main() {
  TMatrix<double> a;
  a.setSingle(2);
  return a(2, 2) == 1.0 && a(1, 2) == 0.0 ? 0 : 1;
}
