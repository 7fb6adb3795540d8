#pragma once
// What every test of a running machine needs: a fresh host folder for a drive, and the
// text screen read back as UTF-8.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "machine/charset/charset.h"
#include "machine/machine.h"

namespace tx::testsupport {

// An empty folder under the system's temporary folder, named after the running test so
// parallel runs never share one.
inline std::filesystem::path freshFolder(std::string_view prefix) {
  static std::atomic<int> serial{0};
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(prefix) + (info ? info->name() : "x") + "-" + std::to_string(::getpid()) + "-" +
                     std::to_string(serial++);
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string sj(std::string_view utf8) { return machine::utf8ToSjis(utf8); }

// Text of a row (1-based) from a column (1-based) over `count` cells, as UTF-8.
inline std::string rowText(const machine::Machine& m, int row, int column = 1, int count = 80) {
  std::string s;
  for (int c = column - 1; c < column - 1 + count && c < 80; ++c) {
    const uint16_t w = m.text.word(row - 1, c);
    if ((w & 0xFF00) == 0) {
      s.push_back(char(w & 0xFF));
    } else {
      s += machine::vramWordToUtf8(w);
    }
  }
  return s;
}

inline std::string screenText(const machine::Machine& m) {
  std::string s;
  for (int r = 1; r <= 25; ++r) s += rowText(m, r) + "\n";
  return s;
}

inline bool screenHas(const machine::Machine& m, std::string_view utf8) {
  return screenText(m).find(utf8) != std::string::npos;
}

inline uint8_t attrAt(const machine::Machine& m, int row, int column) { return m.text.attr(row - 1, column - 1); }

}  // namespace tx::testsupport
