#include <iostream>

#include "commands.h"

int main() {
  Session session;
  std::cout.setf(std::ios_base::showpoint);
  runMenu(session);
  return 0;
}
