#pragma once
// The whole program run in this process as its command line runs it, what it printed
// caught apart from the test's own output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/desktop.h"

namespace tx::host {

struct Outcome {
  int code;
  std::string out, err;
};

inline Outcome runCaught(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int code = runTesserix(args);
  std::string out = ::testing::internal::GetCapturedStdout();
  return {code, std::move(out), ::testing::internal::GetCapturedStderr()};
}

}  // namespace tx::host
