#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/desktop/desktop.h"

// A window that another client destroyed (or whose connection it killed) is left to
// the process's end rather than torn down through SDL, which can hang on it; SDL's
// D-Bus buffer goes with the process then, which the leak checker of a sanitized build
// is told is the library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return tx::host::runTesserix(args);
  } catch (const std::exception& e) {
    std::cerr << "tesserix: internal error: " << e.what() << "\n";
    return 1;
  }
}
