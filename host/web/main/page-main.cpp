#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/web/page.h"

// The page's program: the page's script calls it once drive A is read from the browser.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return tx::web::runPage(args);
  } catch (const std::exception& e) {
    std::cerr << "tesserix: internal error: " << e.what() << "\n";
    return 1;
  }
}
