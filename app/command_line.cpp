#include "command_line.h"

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "batch_run.h"
#include "number_read.h"
#include "texts.h"

namespace app {

namespace {

// The whole of `text` read as the prompt would read it, with nothing after
// the number but whitespace.
template <class Read>
bool readWhole(std::string_view text, Read read) {
  std::istringstream in{std::string(text)};
  if (!read(in)) return false;
  in >> std::ws;
  return in.eof();
}

// One line on standard error; returns the usage error's status.
int usageError(std::string_view start, std::string_view argument, std::string_view end) {
  std::cerr << start << argument << end << kSeeHelp << std::endl;
  return kUsageError;
}

// The options that take a value, by their short and long names.
struct ValueOption {
  std::string_view short_name;
  std::string_view long_name;
};
constexpr ValueOption kAccuracy{"-e", "--accuracy"};
constexpr ValueOption kSteps{"-n", "--steps"};
constexpr ValueOption kOutput{"-o", "--output"};

// Whether argv[k] is `option`; if so, `value` is what follows it: in the
// same argument (-e1e-9, --accuracy=1e-9) or the next one, and k moves
// past it. An option with nothing after it has no value.
bool takeValue(const ValueOption& option, int argc, const char* const argv[], int& k,
               std::optional<std::string_view>& value) {
  const std::string_view arg = argv[k];
  if (arg == option.short_name || arg == option.long_name) {
    value = k + 1 < argc ? std::optional<std::string_view>(argv[++k]) : std::nullopt;
    return true;
  }
  if (arg.size() > 2 && arg.starts_with(option.short_name) && !arg.starts_with("--")) {
    value = arg.substr(2);
    return true;
  }
  if (arg.starts_with(option.long_name) && arg.size() > option.long_name.size() &&
      arg[option.long_name.size()] == '=') {
    value = arg.substr(option.long_name.size() + 1);
    return true;
  }
  return false;
}

int parseBatch(int argc, const char* const argv[]) {
  BatchRun run;
  bool files_only = false;
  int files = 0;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    std::optional<std::string_view> value;
    if (files_only || arg == "-" || !arg.starts_with("-")) {
      run.file = arg;
      ++files;
    } else if (arg == "--") {
      files_only = true;
    } else if (arg == "-q" || arg == "--quiet") {
      run.quiet = true;
    } else if (takeValue(kAccuracy, argc, argv, k, value)) {
      double sigma = 0;
      if (!value) return usageError(kNoValueStart, arg, kNoValueEnd);
      if (!readWhole(*value, [&](std::istream& in) { return numtext::readDouble(in, sigma); }))
        return usageError(kBadAccuracyStart, *value, kBadAccuracyEnd);
      run.sigma = sigma;
    } else if (takeValue(kSteps, argc, argv, k, value)) {
      int steps = 0;
      if (!value) return usageError(kNoValueStart, arg, kNoValueEnd);
      if (!readWhole(*value, [&](std::istream& in) { return numtext::readInt(in, steps); }))
        return usageError(kBadStepsStart, *value, kBadStepsEnd);
      run.max_step = steps;
    } else if (takeValue(kOutput, argc, argv, k, value)) {
      if (!value || value->empty()) return usageError(kNoValueStart, arg, kNoValueEnd);
      run.report = *value;
    } else {
      return usageError(kUnknownArgumentStart, arg, kUnknownArgumentEnd);
    }
  }
  if (files != 1) return usageError(kOneFile, {}, {});
  return runBatch(run);
}

}  // namespace

std::optional<int> handleArguments(int argc, const char* const argv[]) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  const bool alone = argc == 2;
  if (first == "--help" || first == "-h") {
    if (!alone) return usageError(kUnknownArgumentStart, argv[2], kUnknownArgumentEnd);
    std::cout << kUsage << std::flush;
    return 0;
  }
  if (first == "--version") {
    if (!alone) return usageError(kUnknownArgumentStart, argv[2], kUnknownArgumentEnd);
    std::cout << "slae " << SLAE_VERSION << std::endl;
    return 0;
  }
  return parseBatch(argc, argv);
}

}  // namespace app
