// End-to-end: every file in samples/ takes, with the default settings, the
// number of steps its row in samples/README.md states, and shows the
// not-attained notice exactly when the row says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::filesystem::path kSamples = SAMPLES_DIR;

struct SampleRow {
  std::string file;
  int order;
  std::string steps;
  bool not_attained;
};

// The rows of the table: | `file` | order | what it shows | steps |.
std::vector<SampleRow> tableRows() {
  std::ifstream readme(kSamples / "README.md");
  const std::regex row(R"(^\| `([^`]+)` \| (\d+) \| .* \| (\d+)(, not attained)? \|$)");
  std::vector<SampleRow> rows;
  std::smatch m;
  for (std::string line; std::getline(readme, line);)
    if (std::regex_match(line, m, row))
      rows.push_back({m[1], std::stoi(m[2]), m[3], m[4].matched});
  return rows;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SampleSteps, EveryFileHasARow) {
  std::set<std::string> listed;
  for (const SampleRow& row : tableRows()) listed.insert(row.file);
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".txt") continue;
    EXPECT_TRUE(listed.count(entry.path().filename().string()))
        << entry.path().filename() << " has no row in samples/README.md";
  }
}

TEST(SampleSteps, EachSampleTakesTheStepsOfItsRow) {
  const std::vector<SampleRow> rows = tableRows();
  ASSERT_FALSE(rows.empty());
  for (const SampleRow& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string text = fileText(kSamples / row.file);
    EXPECT_EQ(std::stoi(text), row.order);
    ScratchDir dir;
    dir.write(row.file, text);
    const ProgramRun r = runProgram(SLAE_PATH, dir.path(), "1" + row.file + "\n4 \x1b");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Число шагов: " + row.steps + "\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Заданная точность не достигнута") != std::string::npos, row.not_attained);
  }
}

}  // namespace
