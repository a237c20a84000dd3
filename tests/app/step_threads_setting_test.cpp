// The reading of SLAE_THREADS and the program's lines about the step's
// threads.
#include "step_threads_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(StepThreadsSetting, ParsesPositiveNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int> threads;
  };
  // Values above 256 come back as 256, even 99999999999999, which does not fit an int. Leading
  // zeros are accepted, but a sign, a blank, a fraction or a trailing letter rejects the whole
  // text.
  const Case cases[] = {
      {"1", 1},     {"8", 8},          {"0008", 8},       {"256", 256},
      {"257", 256}, {"99999999999999", 256},              {"0", std::nullopt},
      {"-3", std::nullopt},            {"abc", std::nullopt}, {"", std::nullopt},
      {"4x", std::nullopt},            {" 4", std::nullopt},  {"+4", std::nullopt},
      {"2.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseStepThreads(c.text), c.threads) << c.text;
}

// Each case sets the environment, so each runs in a child.
TEST(StepThreadsSettingDeathTest, AValueThatIsNotAPositiveNumberWarnsAndGivesOneThread) {
  for (const char* value : {"abc", "0", "-3"}) {
    SCOPED_TRACE(value);
    // The child's exit status carries the comparison back to the parent, and the anchored pattern
    // must match all of standard error, so an extra line fails too.
    EXPECT_EXIT(
        {
          setenv("SLAE_THREADS", value, 1);
          std::exit(stepThreadsFromEnvironment() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "^slae: SLAE_THREADS=\"" + std::string(value) +
            "\" — не положительное целое число, шаг идёт в одном потоке\n$");
  }
}

TEST(StepThreadsSettingDeathTest, AValidOrMissingValueIsReadSilently) {
  // The thread count itself is the exit code, so 4 threads must exit with 4; the pattern "^$"
  // demands an empty standard error.
  EXPECT_EXIT(
      {
        setenv("SLAE_THREADS", "4", 1);
        std::exit(stepThreadsFromEnvironment());
      },
      testing::ExitedWithCode(4), "^$");
  // The variable is removed first because the child inherits the environment of the test run,
  // which may set it.
  EXPECT_EXIT(
      {
        unsetenv("SLAE_THREADS");
        std::exit(stepThreadsFromEnvironment());
      },
      testing::ExitedWithCode(1), "^$");
}

TEST(StepThreadsSettingDeathTest, ThreadsNotStartedNamesTheReason) {
  // The parentheses are escaped because the expected text is a regular expression, where bare ones
  // would form a group.
  EXPECT_EXIT(
      {
        warnThreadsNotStarted("Resource temporarily unavailable");
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "^slae: не удалось запустить потоки шага \\(Resource temporarily unavailable\\), шаг "
      "идёт в одном потоке\n$");
}

}  // namespace
