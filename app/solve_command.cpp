#include <cstdint>
#include <iostream>

#include "commands.h"
#include "console.h"
#include "file_streams.h"
#include "number_text.h"
#include "progress_line.h"
#include "solver.h"
#include "threads_setting.h"
#include "text_threads.h"
#include "texts.h"

namespace app {

namespace {

// Binds a returned matrix to a reference, so that initialising a local from
// it runs the copy constructor (and reports an empty block) instead of the
// copy being elided.
const TMatrix<double>& asLvalue(const TMatrix<double>& m) { return m; }

// The solve of the loaded system. An n x (n + 1) one is solved on the
// rows of a_b themselves, whose first n elements are the rows of A, so
// that A is never copied and a system that could be loaded can be solved.
// Without one (n = 0) A and b are copied out of a_b as blocks, and the
// copies of the empty blocks report their codes.
TMatrix<double> solveLoaded(const TMatrix<double>& a_b, double sigma, std::int32_t max_step,
                            const SolveOptions& options) {
  const int n = a_b.getSizeRow();
  if (n >= 1 && a_b.getSizeCol() == n + 1) {
    const TMatrix<double> b(asLvalue(a_b.getCol(n + 1)));
    return linearSolveFastDescent(rowStarts(a_b), b, sigma, max_step, options);
  }
  const TMatrix<double> a(asLvalue(a_b.getPart(1, 1, n, n)));
  const TMatrix<double> b(asLvalue(a_b.getCol(n + 1)));
  return linearSolveFastDescent(a, b, sigma, max_step, options);
}

// Where a report goes: the screen gets its texts in UTF-8 and the numbers
// with show-point; the result file gets code page 866 and no show-point.
// The listings are formatted on the threads.
struct Report {
  std::ostream& out;
  bool code_page_866;
  tasks::Executor& threads;

  std::string text(std::string_view utf8) const {
    return code_page_866 ? console::toCp866(utf8) : std::string(utf8);
  }
};

void writeHeadingAndSystem(const Report& report, const Session& session) {
  report.out << report.text(kSolveHeading) << std::endl;
  report.out << report.text(kAugmentedHeading) << std::endl;
  session.a_b.writeArray(report.out, report.threads);
  report.out << report.text(kAccuracyLabel);
  numtext::writeNumber(report.out, session.sigma);
  report.out << std::endl;
  report.out << report.text(kStepLimitLabel) << session.max_step << std::endl;
}

void writeSolution(const Report& report, const TMatrix<double>& x) {
  report.out << report.text(kSolutionLabel) << std::endl;
  x.writeArray(report.out, report.threads);
}

}  // namespace

SolveOutcome solvePage(const Session& session, const std::string& report_name, bool quiet) {
  TMatrix<double> x;
  tasks::TaskPool& threads = textThreads(session.threads);
  const Report screen{std::cout, false, threads};
  if (!quiet) writeHeadingAndSystem(screen, session);
  ProgressLine progress(session.max_step);
  SolveOptions options{session.threads, progress.callbacks(), warnThreadsNotStarted};
  // The solver stops short of max_step exactly when the accuracy is met.
  std::int32_t steps = 0;
  options.progress.step = [&steps, told = options.progress.step](std::int32_t done, double norm) {
    steps = done;
    if (told) told(done, norm);
  };
  x = solveLoaded(session.a_b, session.sigma, session.max_step, options);
  SolveOutcome outcome{steps < session.max_step, false};
  // Keys pressed while the solve ran are not the answer to the report.
  console::dropTypedKeys();
  writeSolution(screen, x);

  OutputFile out_file{report_name};
  if (out_file.isOpen()) {
    const Report file{out_file, true, threads};
    writeHeadingAndSystem(file, session);
    writeSolution(file, x);
    // The file is written in place; a full disk or a failing device shows
    // here, after the last write and at the close.
    outcome.report_written = out_file.close();
    if (!outcome.report_written) std::cout << kCannotWrite << '"' << report_name << '"' << std::endl;
  } else {
    std::cout << kCannotCreate << '"' << report_name << '"' << std::endl;
  }
  return outcome;
}

void solveCommand(const Session& session) {
  console::clearScreen();
  solvePage(session, std::string(kResultFileName), false);
  console::readKey();
}

}  // namespace app
