#pragma once
#include <span>
#include <string>

namespace tx::host {

// The whole of `tesserix`: the arguments after the program name in, the exit code out
// (0 ended normally, 1 a script line failed or a bad script, 2 usage, 3 max-time).
int runTesserix(std::span<const std::string> args);

}  // namespace tx::host
