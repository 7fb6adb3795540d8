#pragma once
// A platform over a machine whose drive A is a fresh temporary folder and whose clock
// starts on 1994-03-07.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/test-machine.h"
#include "platform/platform.h"

namespace tx::platform::testing {

inline std::filesystem::path freshFolder() { return testsupport::freshFolder("tx-platform-"); }

inline machine::MachineConfig configFor(const std::filesystem::path& folder) {
  machine::MachineConfig c;
  c.drives.push_back({'A', folder});
  c.drives.push_back({'B', {}});  // a drive without a medium
  c.mouse = machine::MouseKind::None;
  c.bootTime.tm_year = 94;
  c.bootTime.tm_mon = 2;
  c.bootTime.tm_mday = 7;
  c.bootTime.tm_hour = 10;
  c.bootTime.tm_min = 20;
  c.bootTime.tm_sec = 30;
  return c;
}

struct PlatformTest : ::testing::Test {
  std::filesystem::path folder = freshFolder();
  machine::Machine m{configFor(folder)};
  Platform p{m};

  ~PlatformTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Arms a trap that records the errors it sees and resumes.
  std::vector<int> errors;
  void recordErrors() {
    errors.clear();
    p.ArmTrap([this](int n) { errors.push_back(n); });
  }

  std::string hostFile(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void writeHostFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }

  // Colour index of a pixel of a page, read from the planes.
  int pixel(int page, int x, int y) {
    int c = 0;
    for (int pl = 0; pl < 4; ++pl)
      c |= (m.display.plane(page, pl)[y * 80 + x / 8] >> (7 - x % 8) & 1) << pl;
    return c;
  }
  void setPixel(int page, int x, int y, int colour) {
    for (int pl = 0; pl < 4; ++pl) {
      uint8_t& b = m.display.plane(page, pl)[y * 80 + x / 8];
      uint8_t bit = uint8_t(0x80 >> (x % 8));
      b = (colour >> pl & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
  }
  // A busy picture on a page: every pixel a colour of its own position.
  void patternPage(int page) {
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) setPixel(page, x, y, (x * 7 + y * 3 + x / 5) & 15);
  }
  std::vector<uint8_t> pageBytes(int page) {
    std::vector<uint8_t> out;
    for (int pl = 0; pl < 4; ++pl) {
      const uint8_t* d = m.display.plane(page, pl);
      out.insert(out.end(), d, d + machine::Display::kPlaneBytes);
    }
    return out;
  }

  // Text cells, 1-based row and column.
  uint16_t word(int row, int col) { return m.memory.read16(0xA000, uint16_t(((row - 1) * 80 + col - 1) * 2)); }
  uint8_t attr(int row, int col) { return m.memory.read8(0xA200, uint16_t(((row - 1) * 80 + col - 1) * 2)); }
  std::string rowText(int row, int col, int count) {
    std::string s;
    for (int c = 0; c < count; ++c) s.push_back(char(word(row, col + c) & 0xFF));
    return s;
  }
};

}  // namespace tx::platform::testing
