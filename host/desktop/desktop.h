#pragma once
#include <span>
#include <string>

namespace tx::host {

// The whole of the installed `tesserix`: the command line with the window, its config
// file and --record. The exit codes are runCommandLine's.
int runTesserix(std::span<const std::string> args);

}  // namespace tx::host
