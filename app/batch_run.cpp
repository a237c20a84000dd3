/*
 * Turns parsed options into an exit status: a Session's defaults are overridden, its matrix
 * loaded, and solvePage reached only after a whole load.
 */
#include "batch_run.h"

#include <iostream>

#include "commands.h"
#include "load_file.h"
#include "session.h"
#include "texts.h"
#include "threads_setting.h"

namespace app {

int runBatch(const BatchRun& run) {
  Session session;
  if (run.sigma) session.sigma = *run.sigma;
  if (run.max_step) session.max_step = *run.max_step;
  session.threads = threadsFromEnvironment(std::cerr);
  std::cout.setf(std::ios_base::showpoint);
  const bool from_input = run.file == "-";
  // Both branches are prvalues, so the non-copyable InputFile is built in place.
  InputFile in_file = from_input ? InputFile(InputFile::StandardInput{}) : InputFile(run.file);
  if (!in_file.isOpen()) {
    std::cerr << kBatchCannotOpenStart << run.file << kBatchCannotOpenEnd << std::endl;
    return kFailed;
  }
  if (loadFile(in_file, run.file, session.a_b, session.threads, false) != Loaded::kWhole)
    return kFailed;
  const SolveOutcome outcome =
      solvePage(session, run.report.empty() ? std::string(kResultFileName) : run.report, run.quiet);
  // Tested before attained, so a solve that met the accuracy still exits 1 when its report was not
  // written.
  if (!outcome.report_written) return kFailed;
  return outcome.attained ? kAttained : kNotAttained;
}

}  // namespace app
