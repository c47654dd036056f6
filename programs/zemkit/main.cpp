/*
 * Passes the command line, without the program's name, to zemkit's commands.
 */
#include <iostream>

#include "tools/zemkit/commands.h"

int main(int argc, char** argv) {
  return zemkit::RunZemkit(zemkit::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
}
