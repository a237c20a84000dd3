// Shows what readKey() makes of the keys typed: before each key it prompts
// "> ", then prints the key's code on a line of its own, until Esc or the end
// of input. After the key 'w' it also reads a word from std::cin and prints
// "word:" and the word, so that key reads and line input can be mixed.
#include <iostream>
#include <string>

#include "console.h"

int main() {
  for (;;) {
    std::cout << "> ";
    const int key = console::readKey();
    std::cout << key << '\n';
    if (key == console::kEscape || key == console::kEndOfInput) return 0;
    if (key == 'w') {
      std::string word;
      std::cin >> word;
      std::cout << "word:" << word << '\n';
    }
  }
}
