/*
 * Draws the menu bar on an emulated screen and reads back characters, attributes and pixels to
 * check it. The label list starts with an element that is no entry, so indexes match entry
 * numbers, and an active entry of 0 means none is highlighted. Text positions read back here count
 * from 1, while setCell and pixel positions count from 0.
 */
#include "ui/menu-bar.h"

#include <gtest/gtest.h>

#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;

std::vector<platform::Bytes> topMenu() {
  return {"", sj("ゲーム開始"), sj("バックアップ"), sj("ユーティリティ"), sj("ゲーム終了")};
}

TEST(MenuBar, EntriesAndHelpLabelAreLaidOutInTheirColours) {
  for (int16_t hint : {int16_t(0), int16_t(-1)}) {
    Rig r;
    r.g.gs.HintShown = hint;
    DrawMenuBar(r.g, topMenu(), 0);
    const uint8_t key = platform::Platform::attributeOf(0, 6), label = platform::Platform::attributeOf(7, 0);
    for (int k = 1; k <= 4; ++k) {
      // Entries are 18 columns apart: k = 1 gives column 1 and k = 4 gives 55. The key name takes
      // two cells, so the label starts at col + 2.
      const int col = 18 * k - 17;
      EXPECT_EQ(cells(r.m, 1, col, 2), "f" + std::to_string(k));
      EXPECT_EQ(attrAt(r.m, 1, col), key);
      EXPECT_EQ(attrAt(r.m, 1, col + 2), label) << "entry " << k;
      EXPECT_EQ(r.p.TextCellCode(1, col + 2), uint8_t(topMenu()[size_t(k)][0]) << 8 | uint8_t(topMenu()[size_t(k)][1]));
    }
    EXPECT_EQ(cells(r.m, 1, 70, 3), "f10");
    EXPECT_EQ(attrAt(r.m, 1, 70), key);
    EXPECT_EQ(cells(r.m, 1, 73, 8), hint ? "Help Off" : "Help On ");
    EXPECT_EQ(attrAt(r.m, 1, 80), platform::Platform::attributeOf(0, 2));
  }
}

TEST(MenuBar, LabelsArePaddedWithNineSpacesAndCutAtSixteenBytes) {
  Rig r;
  // Mark the row first, so that untouched cells show: "AB" and nine spaces cover 11 of the 16
  // label cells, and five marks remain.
  for (int c = 1; c <= 80; ++c) r.m.text.setCell(0, c - 1, '#', 0x01);
  std::vector<platform::Bytes> labels{"", "ABCDEFGHIJKLMNOPQRST", "AB", "ABCDEFG", "X"};
  DrawMenuBar(r.g, labels, 2);
  EXPECT_EQ(cells(r.m, 1, 3, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(cells(r.m, 1, 19, 2), "f2");
  EXPECT_EQ(cells(r.m, 1, 21, 16), "AB         #####") << "2 + 9 bytes only";
  EXPECT_EQ(attrAt(r.m, 1, 21), platform::Platform::attributeOf(0, 3)) << "the active entry";
  EXPECT_EQ(attrAt(r.m, 1, 3), platform::Platform::attributeOf(7, 0));
  EXPECT_EQ(cells(r.m, 1, 39, 16), "ABCDEFG         ");
}

TEST(MenuBar, ClearsTheGraphicsUnderTheBarAndLeavesThePointerShown) {
  Rig r;
  r.withMouse();
  r.p.GfxFill(0, 0, 639, 20, 12);
  DrawMenuBar(r.g, topMenu(), 0);
  EXPECT_EQ(r.p.GfxPoint(0, 0), 0);
  EXPECT_EQ(r.p.GfxPoint(639, 15), 0);
  EXPECT_EQ(r.p.GfxPoint(639, 16), 12);
  EXPECT_TRUE(r.mouse.shown()) << "shown even though it was hidden before";
  EXPECT_EQ(r.mouse.level, 0);
}

}  // namespace
}  // namespace tx::game
