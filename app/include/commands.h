// The menu and its commands.
#pragma once

#include <string>
#include <string_view>

#include "session.h"

namespace app {

// Shows the menu page and carries out commands until Esc or end of input;
// `under_first_page` goes to standard error below the first page.
void runMenu(Session& session, std::string_view under_first_page = {});

// threads: how many the numbers are read and shown on.
void loadCommand(TMatrix<double>& a_b, int threads);
void accuracyCommand(double& sigma);
void stepLimitCommand(std::int32_t& max_step);
void solveCommand(const Session& session);

// What the solve page found: whether the accuracy was met before the steps
// ran out, and whether the report file was written whole.
struct SolveOutcome {
  bool attained = false;
  bool report_written = false;
};

// The solve page below its clear of the screen: the system and the
// settings (unless `quiet`), the solve with its step count, the solution,
// and the report written to the file `report_name`.
SolveOutcome solvePage(const Session& session, const std::string& report_name, bool quiet);

}  // namespace app
