#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "commands.h"
#include "console.h"
#include "keyboard_input.h"
#include "number_read.h"
#include "texts.h"

namespace {

// The longest file name the load command accepts; longer names are refused
// whole rather than cut, so no other file than the one typed is opened.
constexpr std::size_t kMaxFileName = 19;

bool openSystemFile(const std::string& name, std::ifstream& in_file) {
  if (name.empty() || name.size() > kMaxFileName) return false;
  std::error_code ignored;
  if (std::filesystem::is_directory(name, ignored)) return false;
  in_file.open(name);
  return in_file.is_open();
}

// Sizes a_b to n x (n + 1) from the file's order and fills it. An order
// that cannot be read, or whose n + 1 is no int, leaves a_b as it was.
void readSystem(std::istream& in_file, TMatrix<double>& a_b) {
  int n = 0;
  if (!numread::readInt(in_file, n) || n == INT_MAX) return;
  a_b.setSize(n, n + 1);
  a_b.readArray(in_file);
  a_b.writeArray(std::cout);
}

}  // namespace

void loadCommand(TMatrix<double>& a_b) {
  console::clearScreen();
  std::cout << texts::kFileNamePrompt << std::endl;
  const std::string name = readWord(std::cin);
  std::ifstream in_file;
  if (openSystemFile(name, in_file)) {
    readSystem(in_file, a_b);
  } else {
    std::cout << texts::kCannotOpen << '"' << name << '"' << std::endl;
  }
  console::readKey();
}
