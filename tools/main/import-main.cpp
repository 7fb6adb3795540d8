// tesserix-import: ordinary images into puzzle data files of drive A.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/import.h"

namespace {
// Drive A lives in the user's data folder, as the game keeps it.
std::filesystem::path defaultDrive() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tesserix" / "A";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tesserix" / "A";
  return std::filesystem::path("tesserix") / "A";
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tx::tools::runImport(args, defaultDrive(), std::cout, std::cerr);
}
