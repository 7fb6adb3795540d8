#pragma once
#include <span>
#include <string>

namespace tx::web {

// The page's run: the command line of tesserix less what a page cannot have (a window
// of its own, --headless, output files), with drive A in the browser's storage at
// /drive/A, made and filled on first use as the desktop fills its own. Runs until the
// machine is switched off; returns the exit code as tesserix would.
int runPage(std::span<const std::string> args);

}  // namespace tx::web
