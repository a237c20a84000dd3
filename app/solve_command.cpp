#include <iostream>

#include "commands.h"
#include "console.h"
#include "file_streams.h"
#include "number_text.h"
#include "progress_line.h"
#include "solver.h"
#include "step_threads_setting.h"
#include "texts.h"

namespace {

// Binds a returned matrix to a reference, so that initialising a local from
// it runs the copy constructor (and reports an empty block) instead of the
// copy being elided.
const TMatrix<double>& asLvalue(const TMatrix<double>& m) { return m; }

// The coefficient block of a_b. A sized block becomes the result as
// getPart hands it back, without a copy; an empty one (no system loaded)
// goes through the copy constructor, which reports it.
TMatrix<double> coefficientsOf(const TMatrix<double>& a_b) {
  const int n = a_b.getSizeRow();
  if (n > 0) return a_b.getPart(1, 1, n, n);
  return TMatrix<double>(asLvalue(a_b.getPart(1, 1, n, n)));
}

// Where a report goes: the screen gets its texts in UTF-8 and the numbers
// with show-point; the result file gets code page 866 and no show-point.
struct Report {
  std::ostream& out;
  bool code_page_866;

  std::string text(std::string_view utf8) const {
    return code_page_866 ? console::toCp866(utf8) : std::string(utf8);
  }
};

void writeHeadingAndSystem(const Report& report, const Session& session) {
  report.out << report.text(texts::kSolveHeading) << std::endl;
  report.out << report.text(texts::kAugmentedHeading) << std::endl;
  session.a_b.writeArray(report.out);
  report.out << report.text(texts::kAccuracyLabel);
  numtext::writeNumber(report.out, session.sigma);
  report.out << std::endl;
  report.out << report.text(texts::kStepLimitLabel) << session.max_step << std::endl;
}

void writeSolution(const Report& report, const TMatrix<double>& x) {
  report.out << report.text(texts::kSolutionLabel) << std::endl;
  x.writeArray(report.out);
}

}  // namespace

void solveCommand(const Session& session) {
  TMatrix<double> x;
  console::clearScreen();
  const Report screen{std::cout, false};
  writeHeadingAndSystem(screen, session);
  const int n = session.a_b.getSizeRow();
  const TMatrix<double> a = coefficientsOf(session.a_b);
  const TMatrix<double> b(asLvalue(session.a_b.getCol(n + 1)));
  ProgressLine progress(session.max_step);
  const SolveOptions options{session.step_threads, progress.callbacks(), warnThreadsNotStarted};
  x = linearSolveFastDescent(a, b, session.sigma, session.max_step, options);
  // Keys pressed while the solve ran are not the answer to the report.
  console::dropTypedKeys();
  writeSolution(screen, x);

  files::OutputFile out_file{std::string(texts::kResultFileName)};
  if (out_file.isOpen()) {
    const Report file{out_file, true};
    writeHeadingAndSystem(file, session);
    writeSolution(file, x);
    // The file is written in place; a full disk or a failing device shows
    // here, after the last write and at the close.
    if (!out_file.close())
      std::cout << texts::kCannotWrite << '"' << texts::kResultFileName << '"' << std::endl;
  } else {
    std::cout << texts::kCannotCreate << '"' << texts::kResultFileName << '"' << std::endl;
  }
  console::readKey();
}
