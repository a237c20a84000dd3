// Multiplies two matrices with the installed library and checks the text
// form of the product; exits 1 when the text differs.
#include <slae/MATRIX6.h>

#include <iostream>
#include <sstream>
#include <string>

int main() {
  const double left[] = {1, 2, 3, 4, 5, 6};
  const double right[] = {7, 8, 9, 10, 11, 12};
  TMatrix<double> a, b;
  a.initStat(left, 2, 3);
  b.initStat(right, 3, 2);

  std::ostringstream text;
  text << a * b;
  std::cout << text.str();

  const std::string expected =
      "2 2\n"
      "            58            64\n"
      "           139           154\n";
  if (text.str() != expected) {
    std::cerr << "multiply: the product printed differs from\n" << expected;
    return 1;
  }
  return 0;
}
