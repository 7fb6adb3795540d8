#include <gtest/gtest.h>

#include <string>

#include "host/runner/text-dump.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

class TextDumpTest : public ::testing::Test {
 protected:
  machine::Machine m{machine::MachineConfig{}};

  void put(int row, int col, uint16_t word) {
    m.memory.write16(machine::Memory::kTextSeg, uint16_t((row * 80 + col) * 2), word);
  }
  void SetUp() override {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) put(r, c, 0x0020);
  }
  static std::string spaces(int n) { return std::string(size_t(n), ' '); }
};

// "あ" is JIS 2422h: its left cell word is 2204h (row 24h - 20h low, column 22h high),
// its right cell the same with bit 7 of the low byte set; some programs set bit 7 of
// the high byte too.
constexpr uint16_t kALeft = 0x2204, kARight = 0x2284, kARightBothBits = 0xA284;

TEST_F(TextDumpTest, TwoCellCharactersAppearOnceAndLinesKeepAllCells) {
  put(0, 0, 'A');
  put(0, 1, '>');
  put(1, 10, kALeft);
  put(1, 11, kARight);
  put(1, 12, 'B');
  put(1, 20, kALeft);
  put(1, 21, kARightBothBits);
  put(2, 0, 0x00B1);  // half-width katakana A
  put(3, 5, 0x0000);  // an empty cell written as code 00h

  std::string dump = textDump(m);
  std::string want;
  want += "A>" + spaces(78) + "\n";
  want += spaces(10) + "あB" + spaces(7) + "あ" + spaces(58) + "\n";
  want += "ｱ" + spaces(79) + "\n";
  for (int r = 3; r < 25; ++r) want += spaces(80) + "\n";
  EXPECT_EQ(dump, want);
}

TEST_F(TextDumpTest, AStrayHalfKeepsItsCellAsASpace) {
  put(0, 0, kARight);  // right half with no left half before it
  put(0, 79, kALeft);  // left half with no room for its right half
  std::string row = rowText(m, 0);
  EXPECT_EQ(row, spaces(79) + "あ");
  // A right half that follows a different left half is not its partner either.
  put(1, 0, 0x2304);  // another two-byte character (JIS 2322h)
  put(1, 1, kARight);
  auto cells = rowCells(m, 1);
  EXPECT_EQ(cells[1], " ");
}

TEST_F(TextDumpTest, ExpectMatchesFromAColumnAcrossTwoCellCharacters) {
  put(4, 0, 'A');
  put(4, 1, '>');
  put(4, 3, kALeft);
  put(4, 4, kARight);
  put(4, 5, 'x');
  struct Case {
    int col;
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {0, "A>", true},   {0, "A> あx", true}, {1, "> あ", true}, {3, "あx  ", true},
      {0, "A>あ", false}, {4, "x", false},     {5, "x", true},   {78, "  ", true},
      {79, "  ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(textAt(m, 4, c.col, c.text), c.found) << c.col << " \"" << c.text << "\"";
}

}  // namespace
}  // namespace tx::host
