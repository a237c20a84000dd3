// End-to-end: every sample that samples/README.md lists (with the b of a
// Matrix Market A beside it) takes, with the default settings, the number
// of steps its row states, and shows the
// not-attained notice exactly when the row says so. Other files in
// samples/ are left alone: the Quick start runs the program there, and a
// user's own systems and reports may lie beside the samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gzipped.h"
#include "run_program.h"

namespace {

const std::filesystem::path kSamples = SAMPLES_DIR;

struct SampleRow {
  std::string file;
  int order;
  std::string steps;
  bool not_attained;
};

// The cells of a table row "| a | b | ... |", without their blanks.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line.substr(1));
  for (std::string cell; std::getline(in, cell, '|');) {
    const auto first = cell.find_first_not_of(' ');
    const auto last = cell.find_last_not_of(' ');
    out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return out;
}

// The rows of the table: | `file` | order | what it shows | steps |, the
// steps being a count, followed by ", not attained" when the notice shows.
std::vector<SampleRow> tableRows() {
  std::ifstream readme(kSamples / "README.md");
  const std::string kNotAttained = ", not attained";
  std::vector<SampleRow> rows;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> c = cells(line);
    SampleRow row{c[0].substr(1, c[0].size() - 2), std::stoi(c[1]), c.back(), false};
    if (row.steps.size() > kNotAttained.size() &&
        row.steps.compare(row.steps.size() - kNotAttained.size(), kNotAttained.size(),
                          kNotAttained) == 0) {
      row.steps.resize(row.steps.size() - kNotAttained.size());
      row.not_attained = true;
    }
    rows.push_back(row);
  }
  return rows;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SampleSteps, EachSampleTakesTheStepsOfItsRow) {
  const std::vector<SampleRow> rows = tableRows();
  ASSERT_FALSE(rows.empty());
  for (const SampleRow& row : rows) {
    SCOPED_TRACE(row.file);
    if (!std::filesystem::is_regular_file(kSamples / row.file)) {
      ADD_FAILURE() << "listed in samples/README.md but not in samples/";
      continue;
    }
    const std::string content = fileText(kSamples / row.file);
    const bool compressed = row.file.ends_with(".gz");
    const std::string text = compressed ? gunzipped(content) : content;
    // A Matrix Market file's order is the first number after its comments.
    std::istringstream numbers(text);
    for (std::string line; numbers.peek() == '%' && std::getline(numbers, line);) {
    }
    int order = 0;
    numbers >> order;
    EXPECT_EQ(order, row.order);
    ScratchDir dir;
    dir.write(row.file, content);
    std::string stem = row.file.substr(0, row.file.find('.'));
    if (const auto b = kSamples / (stem + "_b.mtx"); std::filesystem::is_regular_file(b))
      dir.write(b.filename(), fileText(b));
    const ProgramRun r = runProgram(SLAE_PATH, dir.path(), "1" + row.file + "\n4 \x1b");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Число шагов: " + row.steps + "\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Заданная точность не достигнута") != std::string::npos, row.not_attained);
  }
}

}  // namespace
