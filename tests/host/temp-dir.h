#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tx::host {

// A fresh folder of the system's temporary folder for the running test alone.
inline std::filesystem::path testFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::path(::testing::TempDir()) /
             ("tesserix-host-" + std::string(info->test_suite_name()) + "-" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace tx::host
