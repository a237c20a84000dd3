// Builds a 3 x 3 matrix, multiplies it by a column, takes a dot product and
// shows what an index outside the matrix does.
#include <slae/MATRIX6.h>

#include <iostream>

int main() {
  TMatrix<double> a(3, 3);  // every element 0 until set
  for (int i = 1; i <= 3; ++i) {  // rows and columns count from 1
    a(i, i) = 2.0;
    if (i > 1) a(i, i - 1) = a(i - 1, i) = -1.0;
  }
  TMatrix<double> x(3, 1);
  x.init(1.0);
  const TMatrix<double> y = a * x;  // the product, a 3 x 1 column
  y.writeArray(std::cout);          // one line a row, 14 characters an element
  std::cout << "x % y = " << (x % y) << '\n';
  a(0, 0) = 5.0;  // outside: prints "TMatrix ERROR: #4" and writes a(1, 1)
  std::cout << "a(1, 1) = " << a(1, 1) << '\n';
}
