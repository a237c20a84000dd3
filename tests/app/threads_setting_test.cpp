// The reading of SLAE_THREADS and the program's lines about the threads.
#include "threads_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "address_space_limit.h"
#include "task_pool.h"

namespace {

TEST(StepThreadsSetting, ParsesPositiveNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int> threads;
  };
  const Case cases[] = {
      {"1", 1},     {"8", 8},          {"0008", 8},       {"256", 256},
      {"257", 257}, {"99999999999999", 257},              {"0", std::nullopt},
      {"-3", std::nullopt},            {"abc", std::nullopt}, {"", std::nullopt},
      {"4x", std::nullopt},            {" 4", std::nullopt},  {"+4", std::nullopt},
      {"2.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(app::parseThreads(c.text), c.threads) << c.text;
}

// Each case sets the environment, so each runs in a child.
TEST(StepThreadsSettingDeathTest, AValueThatIsNotAPositiveNumberWarnsAndGivesOneThread) {
  for (const char* value : {"abc", "0", "-3"}) {
    SCOPED_TRACE(value);
    EXPECT_EXIT(
        {
          setenv("SLAE_THREADS", value, 1);
          std::exit(app::threadsFromEnvironment() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "^slae: SLAE_THREADS=\"" + std::string(value) +
            "\" — не положительное целое число, шаг идёт в одном потоке\n$");
  }
}

// The count for a value and the processors usable, and the line on
// standard error, if any; each case runs in a child to catch the line.
TEST(StepThreadsSettingDeathTest, NeverMoreThanTheProcessorsOrTheMost) {
  struct Case {
    const char* value;
    int cpus;
    int threads;
    const char* line;
  };
  const Case cases[] = {
      {nullptr, 15, 15, ""},
      {nullptr, 300, app::kMostThreads, ""},
      {nullptr, 3, 3, ""},
      {nullptr, 1, 1, ""},
      {"4", 15, 4, ""},
      {"15", 15, 15, ""},
      {"16", 15, 15, "slae: SLAE_THREADS=\"16\" — больше, чем можно использовать, число потоков: 15\n"},
      {"64", 2, 2, "slae: SLAE_THREADS=\"64\" — больше, чем можно использовать, число потоков: 2\n"},
      {"99999", 512, 256,
       "slae: SLAE_THREADS=\"99999\" — больше, чем можно использовать, число потоков: 256\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value ? c.value : "unset") + ", " + std::to_string(c.cpus) + " cpus");
    EXPECT_EXIT(std::exit(app::threadsSetting(c.value, c.cpus) == c.threads ? 0 : 1), testing::ExitedWithCode(0),
                "^" + std::string(c.line) + "$");
  }
}

TEST(StepThreadsSettingDeathTest, ThreadsNotStartedNamesTheReason) {
  EXPECT_EXIT(
      {
        app::warnThreadsNotStarted("Resource temporarily unavailable");
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "^slae: не удалось запустить потоки шага \\(Resource temporarily unavailable\\), шаг "
      "идёт в одном потоке\n$");
}

// Text threads the system cannot start are told of once, with the count
// that did start, and each run still runs every task once. The child is a
// fresh process, with no thread stacks cached from earlier tests to start
// on.
TEST(TextThreadsDeathTest, ThreadsThatCannotStartAreToldOfAndTheTasksRun) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need address space at every thread start";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!limitAddressSpace(std::uint64_t{4} << 20)) std::exit(2);
        tasks::TaskPool pool(4, app::warnTextThreadsNotStarted);
        std::vector<int> runs(100, 0);
        pool.run(100, [&](int task) { ++runs[static_cast<std::size_t>(task)]; });
        pool.run(100, [&](int task) { ++runs[static_cast<std::size_t>(task)]; });
        for (int r : runs)
          if (r != 2) std::exit(1);
        std::exit(pool.concurrency() == 1 ? 0 : 3);
      },
      testing::ExitedWithCode(0),
      "^slae: не удалось запустить потоки для текста матрицы \\([^)]+\\), число потоков: 1\n$");
}

}  // namespace
