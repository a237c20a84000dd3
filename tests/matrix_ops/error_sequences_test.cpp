// The exact error lines each operation prints on misuse, including those of
// the constructors that build and hand back its working matrix, and the
// shape it completes with.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

using Shape = std::pair<int, int>;

// Runs a table of operations, mostly misuses, and compares the whole printed text and the final
// shape with what the table gives. A case's function gets a fresh set of operands, performs one
// operation and reduces the outcome to a pair of row and column counts. Results by value, in-place
// changes and scalar products can thus share one table. Codes are compared in printed order, so an
// added, dropped or reordered constructor message fails the case even if the result is right.
Shape shapeOf(const Matrix& m) { return {m.getSizeRow(), m.getSizeCol()}; }

// Holds one operand per shape the cases need. The sized ones are filled by numbered, and empty is
// default constructed, which makes it 0x0. Members are not const because compound assignments,
// setters and fills work on them directly.
struct Operands {
  Matrix empty;
  Matrix m22 = numbered(2, 2);
  Matrix m23 = numbered(2, 3);
  Matrix m32 = numbered(3, 2);
  Matrix m34 = numbered(3, 4);
  Matrix row13 = numbered(1, 3);
  Matrix row14 = numbered(1, 4);
};

struct Case {
  const char* name;
  // Runs the operation; gives the shape of its result, or of the matrix it
  // works on when it yields none.
  Shape (*call)(Operands&);
  // The complete expected text, with codes in the order they appear; an empty string means that
  // the operation must stay silent.
  std::string printed;
  // A refusal still yields a shape. For example, getRow(3) on a 2x3 matrix prints 18 but gives a
  // 1x3 result, and a refused 2x3 += 3x2 leaves its target 2x3.
  Shape shape;
};

TEST(TMatrixErrorSequences, PrintedLinesAndResultShape) {
  // Where an operation builds a new matrix of size 0x0, its own code stands between 2 and 1: empty
  // + 2x3 gives 2, 7, 1. In-place forms print at most their own code, so 2x3 += 3x2 gives just 11.
  // The lines of 2 - empty are those of -empty (2, 1) followed by those of empty + 2 (1, 1), and 2
  // - 2x3 likewise prints 14, the code of the sum, not 15, that of the difference. A change in how
  // one operator is composed from others therefore shows up here.
  const Case cases[] = {
      // Element-wise with a matrix.
      {"empty + empty",
       [](Operands& o) { return shapeOf(o.empty + o.empty); },
       errorLines({2, 1}),
       {0, 0}},
      {"empty + sized",
       [](Operands& o) { return shapeOf(o.empty + o.m23); },
       errorLines({2, 7, 1}),
       {0, 0}},
      {"2x3 + 3x2", [](Operands& o) { return shapeOf(o.m23 + o.m32); }, errorLines({7}), {2, 3}},
      {"empty - sized",
       [](Operands& o) { return shapeOf(o.empty - o.m23); },
       errorLines({2, 8, 1}),
       {0, 0}},
      {"2x3 - 3x2", [](Operands& o) { return shapeOf(o.m23 - o.m32); }, errorLines({8}), {2, 3}},
      {"empty ^ empty",
       [](Operands& o) { return shapeOf(o.empty ^ o.empty); },
       errorLines({2, 1}),
       {0, 0}},
      {"2x3 ^ 3x2", [](Operands& o) { return shapeOf(o.m23 ^ o.m32); }, errorLines({10}), {2, 3}},
      {"2x3 += 3x2", [](Operands& o) { return shapeOf(o.m23 += o.m32); }, errorLines({11}), {2, 3}},
      {"empty += sized",
       [](Operands& o) { return shapeOf(o.empty += o.m23); },
       errorLines({11}),
       {0, 0}},
      {"empty += empty", [](Operands& o) { return shapeOf(o.empty += o.empty); }, "", {0, 0}},
      {"2x3 -= 3x2", [](Operands& o) { return shapeOf(o.m23 -= o.m32); }, errorLines({12}), {2, 3}},
      {"2x3 ^= 3x2", [](Operands& o) { return shapeOf(o.m23 ^= o.m32); }, errorLines({13}), {2, 3}},
      // Scaling.
      {"empty * 2", [](Operands& o) { return shapeOf(o.empty * 2.0); }, errorLines({2, 1}), {0, 0}},
      {"empty / 2", [](Operands& o) { return shapeOf(o.empty / 2.0); }, errorLines({2, 1}), {0, 0}},
      {"-empty", [](Operands& o) { return shapeOf(-o.empty); }, errorLines({2, 1}), {0, 0}},
      {"2 * empty", [](Operands& o) { return shapeOf(2.0 * o.empty); }, errorLines({2, 1}), {0, 0}},
      {"empty *= 2", [](Operands& o) { return shapeOf(o.empty *= 2.0); }, "", {0, 0}},
      {"2x3 /= 0", [](Operands& o) { return shapeOf(o.m23 /= 0.0); }, "", {2, 3}},
      // A scalar in a sum: square matrices only; empty counts as square.
      {"empty + 2", [](Operands& o) { return shapeOf(o.empty + 2.0); }, errorLines({1, 1}), {0, 0}},
      {"empty - 2", [](Operands& o) { return shapeOf(o.empty - 2.0); }, errorLines({1, 1}), {0, 0}},
      {"2 + empty", [](Operands& o) { return shapeOf(2.0 + o.empty); }, errorLines({1, 1}), {0, 0}},
      {"2 - empty",
       [](Operands& o) { return shapeOf(2.0 - o.empty); },
       errorLines({2, 1, 1, 1}),
       {0, 0}},
      {"2x3 + 2", [](Operands& o) { return shapeOf(o.m23 + 2.0); }, errorLines({14}), {2, 3}},
      {"2x3 - 2", [](Operands& o) { return shapeOf(o.m23 - 2.0); }, errorLines({15}), {2, 3}},
      {"2 + 2x3", [](Operands& o) { return shapeOf(2.0 + o.m23); }, errorLines({14}), {2, 3}},
      {"2 - 2x3", [](Operands& o) { return shapeOf(2.0 - o.m23); }, errorLines({14}), {2, 3}},
      {"2x3 += 2", [](Operands& o) { return shapeOf(o.m23 += 2.0); }, errorLines({16}), {2, 3}},
      {"2x3 -= 2", [](Operands& o) { return shapeOf(o.m23 -= 2.0); }, errorLines({17}), {2, 3}},
      {"empty += 2", [](Operands& o) { return shapeOf(o.empty += 2.0); }, "", {0, 0}},
      {"empty -= 2", [](Operands& o) { return shapeOf(o.empty -= 2.0); }, "", {0, 0}},
      // Product and transpose.
      {"empty * empty",
       [](Operands& o) { return shapeOf(o.empty * o.empty); },
       errorLines({2, 1}),
       {0, 0}},
      {"2x3 * empty",
       [](Operands& o) { return shapeOf(o.m23 * o.empty); },
       errorLines({2, 9, 1}),
       {0, 0}},
      {"empty * 3x2",
       [](Operands& o) { return shapeOf(o.empty * o.m32); },
       errorLines({2, 9, 1}),
       {0, 0}},
      {"2x3 * 2x3", [](Operands& o) { return shapeOf(o.m23 * o.m23); }, errorLines({9}), {2, 3}},
      {"2x3 * 3x2", [](Operands& o) { return shapeOf(o.m23 * o.m32); }, "", {2, 2}},
      {"empty transposed",
       [](Operands& o) { return shapeOf(o.empty.getTranspose()); },
       errorLines({2, 1}),
       {0, 0}},
      // Dot product: the shape is that of the left operand, which stays.
      {"empty % empty",
       [](Operands& o) {
         // The operator yields a number, which has no shape, so it is dropped and the operand is
         // measured instead. Two equal shapes that are neither a row nor a column give code 26.
         static_cast<void>(o.empty % o.empty);
         return shapeOf(o.empty);
       },
       errorLines({26}),
       {0, 0}},
      {"2x2 % 2x2",
       [](Operands& o) {
         static_cast<void>(o.m22 % o.m22);
         return shapeOf(o.m22);
       },
       errorLines({26}),
       {2, 2}},
      {"2x3 % 3x2",
       [](Operands& o) {
         // Here the shapes are transposes of each other but not vectors, which gives 27 instead of
         // 26.
         static_cast<void>(o.m23 % o.m32);
         return shapeOf(o.m23);
       },
       errorLines({27}),
       {2, 3}},
      {"1x3 % 1x4",
       [](Operands& o) {
         // Vectors of different lengths print nothing, so a caller cannot learn of the mismatch
         // from the output.
         static_cast<void>(o.row13 % o.row14);
         return shapeOf(o.row13);
       },
       "",
       {1, 3}},
      {"empty % 1x3",
       [](Operands& o) {
         // The same silence holds for an empty left operand against a row, unlike empty against
         // empty, which prints 26.
         static_cast<void>(o.empty % o.row13);
         return shapeOf(o.empty);
       },
       "",
       {0, 0}},
      // Rows, columns and blocks.
      {"empty getRow(1)",
       [](Operands& o) { return shapeOf(o.empty.getRow(1)); },
       errorLines({2, 18, 1}),
       {0, 0}},
      {"2x3 getRow(0)",
       [](Operands& o) { return shapeOf(o.m23.getRow(0)); },
       errorLines({18}),
       {1, 3}},
      {"2x3 getRow(3)",
       [](Operands& o) { return shapeOf(o.m23.getRow(3)); },
       errorLines({18}),
       {1, 3}},
      {"empty getCol(1)",
       [](Operands& o) { return shapeOf(o.empty.getCol(1)); },
       errorLines({2, 19, 1}),
       {0, 0}},
      {"2x3 getCol(0)",
       [](Operands& o) { return shapeOf(o.m23.getCol(0)); },
       errorLines({19}),
       {2, 1}},
      {"2x3 getCol(4)",
       [](Operands& o) { return shapeOf(o.m23.getCol(4)); },
       errorLines({19}),
       {2, 1}},
      {"empty getPart(1,1,0,0)",
       [](Operands& o) { return shapeOf(o.empty.getPart(1, 1, 0, 0)); },
       errorLines({2, 20, 1}),
       {0, 0}},
      {"3x4 getPart(1,1,0,2)",
       [](Operands& o) { return shapeOf(o.m34.getPart(1, 1, 0, 2)); },
       errorLines({2, 20, 1}),
       {0, 0}},
      {"3x4 getPart(2,3,2,3)",
       [](Operands& o) { return shapeOf(o.m34.getPart(2, 3, 2, 3)); },
       errorLines({20}),
       {2, 3}},
      {"3x4 getPart(0,1,1,1)",
       [](Operands& o) { return shapeOf(o.m34.getPart(0, 1, 1, 1)); },
       errorLines({20}),
       {1, 1}},
      {"3x4 getPart(1,5,1,1)",
       [](Operands& o) { return shapeOf(o.m34.getPart(1, 5, 1, 1)); },
       errorLines({20}),
       {1, 1}},
      {"empty setRow",
       [](Operands& o) {
         // The setter works in place and builds no result, so 24 appears without the 2 and 1 that
         // getRow(1) on the same empty matrix prints.
         o.empty.setRow(1, o.row13);
         return shapeOf(o.empty);
       },
       errorLines({24}),
       {0, 0}},
      {"empty setCol",
       [](Operands& o) {
         o.empty.setCol(1, o.row13);
         return shapeOf(o.empty);
       },
       errorLines({25}),
       {0, 0}},
      {"empty setPart",
       [](Operands& o) {
         // A 2x2 block cannot fit into 0x0, and the target is not enlarged to take it.
         o.empty.setPart(1, 1, o.m22);
         return shapeOf(o.empty);
       },
       errorLines({21}),
       {0, 0}},
      {"empty swapRow",
       [](Operands& o) {
         // Equal indices do not bypass the range check: row 1 does not exist in an empty matrix,
         // so the swap is refused although it would change nothing.
         o.empty.swapRow(1, 1);
         return shapeOf(o.empty);
       },
       errorLines({22}),
       {0, 0}},
      {"empty swapCol",
       [](Operands& o) {
         o.empty.swapCol(1, 1);
         return shapeOf(o.empty);
       },
       errorLines({23}),
       {0, 0}},
      // Filling.
      {"setSingle(0)",
       [](Operands& o) { return shapeOf(o.m23.setSingle(0)); },
       errorLines({28}),
       {2, 3}},
      {"initStat(p, 0, 3) on empty",
       [](Operands& o) {
         // One zero size beside a positive one is invalid, and the refusal has to come before any
         // read because the source is null.
         o.empty.initStat(nullptr, 0, 3);
         return shapeOf(o.empty);
       },
       errorLines({6}),
       {0, 0}},
      {"initDynam(p, 2, -1) on 2x3",
       [](Operands& o) {
         // A negative count is refused as well, and the matrix keeps its former 2x3 shape.
         o.m23.initDynam(nullptr, 2, -1);
         return shapeOf(o.m23);
       },
       errorLines({6}),
       {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for every case, since some calls modify their operands, and built before the capture
    // so that output from constructing them cannot enter the comparison.
    Operands operands;
    CoutCapture out;
    // The call must finish before the text is read. Shape is a plain pair of numbers, so it
    // outlives the temporary matrix it was taken from.
    const Shape shape = c.call(operands);
    EXPECT_EQ(out.text(), c.printed);
    EXPECT_EQ(shape, c.shape);
  }
}

}  // namespace
