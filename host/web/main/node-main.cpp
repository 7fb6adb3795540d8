#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/app/app.h"

// The headless runner for node: the native tesserix's command line, with no window.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return tx::host::runCommandLine(args, {});
  } catch (const std::exception& e) {
    std::cerr << "tesserix: internal error: " << e.what() << "\n";
    return 1;
  }
}
