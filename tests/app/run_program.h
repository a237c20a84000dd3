// Runs a program with a script on its standard input (a pipe) and collects
// what it writes, for end-to-end tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"

struct ProgramRun {
  std::string out;   // standard output, byte for byte
  std::string err;   // standard error
  int exit_code = -1;  // -1 when it did not exit by itself in time
};

// Starts `program` in `directory` with `input` on standard input, closes
// the input after the last byte, and waits for the program to end. A
// non-zero address_space_limit is set as the program's RLIMIT_AS.
// `arguments` follow the program's name.
ProgramRun runProgram(const std::string& program, const std::filesystem::path& directory,
                      const std::string& input, int timeout_ms = 30000,
                      std::uint64_t address_space_limit = 0,
                      const std::vector<std::string>& arguments = {});
