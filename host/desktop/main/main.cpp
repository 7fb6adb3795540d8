#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/desktop/desktop.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return tx::host::runTesserix(args);
  } catch (const std::exception& e) {
    std::cerr << "tesserix: internal error: " << e.what() << "\n";
    return 1;
  }
}
