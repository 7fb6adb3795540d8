/*
 * Calls the pointer driver's numbered functions on an emulated machine and compares what the
 * screen memory then holds with a picture worked out independently. For graphics, a fixture resets
 * the driver, paints a background and keeps a copy; a test then shows, moves or hides the cursor
 * and compares whole planes with that copy, with or without an arrow drawn into it. The background
 * has to be painted before the cursor is shown, because hiding puts back what lay under it. The
 * text cursor tests work in the same way on character cells and their attributes.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/driver-fixture.h"

namespace tx::driver::testing {
namespace {

using namespace layout;

// The index is also the bit number in a plane mask: 0 to 2 are B, R and G, which the cursor is
// drawn in, and 3 is E, which it must leave alone.
constexpr uint16_t kPlaneSeg[4] = {0xA800, 0xB000, 0xB800, 0xE000};

// The built-in arrow, 16 screen-mask words then 16 cursor-mask words.
constexpr std::array<uint16_t, 32> kArrow = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
    0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
    0x7E00, 0x7F00, 0x7F80, 0x7FC0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

using Planes = std::array<std::vector<uint8_t>, 4>;

// Copies 32768 bytes per plane although the 640 x 400 picture needs 80 * 400 = 32000, so a stray
// write just past the last row is noticed as well.
Planes snapshot(machine::Machine& m) {
  Planes p;
  for (int i = 0; i < 4; ++i) {
    p[i].resize(0x8000);
    for (int o = 0; o < 0x8000; ++o) p[i][size_t(o)] = m.memory.read8(kPlaneSeg[i], uint16_t(o));
  }
  return p;
}

// A row is 80 bytes and the highest bit is the leftmost pixel: (321, 201) is bit 0x40 of byte 201
// * 80 + 40 = 16120.
bool pixel(const Planes& p, int plane, int x, int y) {
  return p[size_t(plane)][size_t(y * 80 + x / 8)] & (0x80 >> (x % 8));
}

void setPixel(Planes& p, int plane, int x, int y, bool on) {
  uint8_t& b = p[size_t(plane)][size_t(y * 80 + x / 8)];
  b = on ? uint8_t(b | (0x80 >> (x % 8))) : uint8_t(b & ~(0x80 >> (x % 8)));
}

// A background that shows whether anything was written: a different pattern per plane.
void paintBackground(machine::Machine& m) {
  // The factor 7 changes the pattern from byte to byte, so an image restored at the wrong offset
  // shows; the term with i separates the planes, whose first bytes are 5A, 69, 3C and C3.
  for (int i = 0; i < 4; ++i)
    for (int o = 0; o < 0x8000; ++o) m.memory.write8(kPlaneSeg[i], uint16_t(o), uint8_t(0x5A ^ (i * 0x33) ^ (o * 7)));
}

// What the screen must show: the background with the arrow's top-left at (left, top),
// cut at the screen's edges, in the planes of `planeMask`.
Planes withArrow(Planes p, int left, int top, uint8_t planeMask = 7) {
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      int x = left + c, y = top + r;
      if (x < 0 || x >= 640 || y < 0 || y >= 400) continue;
      bool scr = kArrow[size_t(r)] & (0x8000 >> c), cur = kArrow[size_t(16 + r)] & (0x8000 >> c);
      for (int plane = 0; plane < 3; ++plane) {
        if (!(planeMask & (1 << plane))) continue;
        // The screen mask is ANDed and the cursor mask XORed. Mask bits 0 and 0 give black, 0 and
        // 1 set the pixel, 1 and 0 keep the background, and 1 and 1 would invert it.
        setPixel(p, plane, x, y, (pixel(p, plane, x, y) && scr) != cur);
      }
    }
  return p;
}

// The copy is taken while the cursor is still hidden after the reset, so background holds no trace
// of an arrow.
struct CursorFixture : DriverFixture {
  CursorFixture() {
    call(0);
    paintBackground(m);
    background = snapshot(m);
  }
  Planes background;
};

// Reset puts the pointer at (320, 200). The built-in arrow has its hot spot at (-1, -1), one pixel
// outside the image, so the image starts at (321, 201).
TEST(DriverCursor, ArrowAfterResetAndShowSitsAt321x201InAllPlanes) {
  CursorFixture f;
  f.call(1);
  Planes now = snapshot(f.m);
  EXPECT_EQ(now, withArrow(f.background, 321, 201));
  // Both mask bits 0 at the image's top-left pixel: black in B, R and G; E untouched.
  for (int plane = 0; plane < 3; ++plane) EXPECT_FALSE(pixel(now, plane, 321, 201)) << plane;
  EXPECT_EQ(now[3], f.background[3]);
  f.call(2);
  EXPECT_EQ(snapshot(f.m), f.background) << "hiding restores what lay under it";
}

TEST(DriverCursor, MovesCombineNearbyAreasAndSeparateFarOnes) {
  struct Case {
    const char* name;
    int dx, dy;
    bool combined;
  } cases[] = {
      {"8 right", 8, 0, true},      {"100 right", 100, 0, false}, {"15 down", 0, 15, true},
      {"16 down", 0, 16, false},    {"15 up", 0, -15, true},      {"3 left 2 up", -3, -2, true},
      {"15 right", 15, 0, true},    {"23 right: 28 from the byte edge", 23, 0, false},
  };
  for (const auto& c : cases) {
    CursorFixture f;
    f.call(4, 0, 300, 200);
    f.call(1);
    f.call(4, 0, uint16_t(300 + c.dx), uint16_t(200 + c.dy));
    Driver d = f.drv();
    // A redraw on its own leaves an area of 16 rows that starts at the new image's byte edge;
    // other values mean that old and new were joined. For 8 right the new image starts at 309,
    // whose edge is 304, but the joined area starts at the old edge, 296. For 23 right it starts
    // at 324, 28 pixels from 296, and is drawn separately.
    EXPECT_EQ(d.get(areaRows) != 16 || d.get(areaLeft) != ((301 + c.dx) & ~7), c.combined) << c.name;
    EXPECT_EQ(snapshot(f.m), withArrow(f.background, 301 + c.dx, 201 + c.dy)) << c.name;
    f.call(2);
    EXPECT_EQ(snapshot(f.m), f.background) << c.name;
  }
}

TEST(DriverCursor, ManyMovesLeaveNoTrail) {
  CursorFixture f;
  f.call(1);
  // Mixes short steps, long jumps and the screen's corners. At (639, 399) the image would start at
  // (640, 400), so the expected picture is the bare background.
  const int path[][2] = {{10, 10}, {13, 12}, {40, 11}, {41, 30}, {630, 390}, {639, 399}, {2, 395}, {0, 0}, {320, 200}};
  for (const auto& p : path) {
    f.call(4, 0, uint16_t(p[0]), uint16_t(p[1]));
    ASSERT_EQ(snapshot(f.m), withArrow(f.background, p[0] + 1, p[1] + 1)) << p[0] << "," << p[1];
  }
}

TEST(DriverCursor, ClippedAtTheEdges) {
  struct Case {
    const char* name;
    int x, y;
    int8_t hotX, hotY;
  } cases[] = {
      {"right edge", 636, 100, -1, -1},
      {"bottom edge", 100, 395, -1, -1},
      {"corner", 639, 399, -1, -1},
      {"negative left", 3, 100, 12, 0},
      {"negative top", 100, 2, 0, 10},
      {"negative both", 0, 0, 15, 15},
  };
  for (const auto& c : cases) {
    CursorFixture f;
    // The arrow's masks, with another hot spot.
    for (int i = 0; i < 32; ++i) f.m.memory.write16(0x7000, uint16_t(2 * i), kArrow[size_t(i)]);
    // The casts pass -1 as 00FFh, so the driver has to take the hot spot as a signed byte; read as
    // a word it would be 255.
    f.call(9, uint16_t(uint8_t(c.hotX)), uint16_t(uint8_t(c.hotY)), 0, 0, 0, 0x7000);
    f.call(4, 0, uint16_t(c.x), uint16_t(c.y));
    f.call(1);
    // Right edge: the image starts at 637 and three columns remain. Negative left: 3 - 12 = -9, so
    // the first nine columns are cut off. Negative both: it starts at (-15, -15) and a single
    // pixel is left.
    EXPECT_EQ(snapshot(f.m), withArrow(f.background, c.x - c.hotX, c.y - c.hotY)) << c.name;
    f.call(2);
    EXPECT_EQ(snapshot(f.m), f.background) << c.name;
  }
}

TEST(DriverCursor, PlaneMaskLimitsThePlanesDrawn) {
  struct Case {
    uint8_t mask;
  } cases[] = {{1}, {2}, {4}, {5}, {0}};
  for (const auto& c : cases) {
    CursorFixture f;
    f.call(1);
    // Changing the mask while the cursor is on screen must take it out of the planes that drop
    // out. With mask 0 nothing is drawn, yet the level stays 0, which means shown.
    f.call(0xFF, c.mask);
    EXPECT_EQ(snapshot(f.m), withArrow(f.background, 321, 201, c.mask)) << int(c.mask);
    EXPECT_EQ(f.drv().get(cursorLevel), 0);
  }
}

TEST(DriverCursor, ExclusionAreaHidesTheCursorUntilShown) {
  CursorFixture f;
  f.call(1);
  f.call(0x10, 0, 400, 100, 500, 150);
  EXPECT_EQ(f.drv().get(cursorLevel), 0) << "the cursor's box is outside the area";
  // Moving into the area takes the level from 0 to -1, as a hide call would. Leaving the area does
  // not undo that; it takes a show call, which then draws at the current position.
  f.call(4, 0, 420, 120);
  EXPECT_EQ(f.drv().get(cursorLevel), -1);
  EXPECT_EQ(snapshot(f.m), f.background);
  f.call(4, 0, 100, 100);
  EXPECT_EQ(snapshot(f.m), f.background) << "stays hidden after leaving the area";
  f.call(1);
  EXPECT_EQ(f.drv().get(cursorLevel), 0);
  EXPECT_EQ(snapshot(f.m), withArrow(f.background, 101, 101));

  // An area set over a shown cursor hides it at once.
  f.call(0x10, 0, 90, 90, 110, 110);
  EXPECT_EQ(f.drv().get(cursorLevel), -1);
  EXPECT_EQ(snapshot(f.m), f.background);
}

TEST(DriverCursor, MovementFromTheMouseRedrawsAShownCursor) {
  CursorFixture f;
  // Sets a speed threshold of 10000, too high for the sample below to be doubled, so 6 counts move
  // the arrow 6 pixels, from 321 to 327.
  f.call(0x13, 0, 0, 10000);
  f.call(1);
  f.busSample(6, 0);
  EXPECT_EQ(snapshot(f.m), withArrow(f.background, 327, 201));
}

TEST(DriverCursor, LargeShapesAreRefused) {
  struct Case {
    uint8_t width, rows;
    bool taken;
  } cases[] = {{1, 16, true}, {4, 16, true}, {2, 8, true}, {5, 16, false}, {4, 17, false}, {0, 16, false}};
  for (const auto& c : cases) {
    CursorFixture f;
    // Fills both masks for 4 words by 17 rows, the tallest shape offered.
    for (int i = 0; i < 2 * 4 * 17; ++i) f.m.memory.write16(0x7000, uint16_t(2 * i), 0x0F0F);
    Regs r = f.call(0x12, uint16_t(c.width << 8), uint16_t(c.rows << 8), 0, 0, 0, 0x7000);
    EXPECT_EQ(r.ax, c.taken ? 0xFFFF : 0x0012) << "a refused shape leaves AX as it came";
    Driver d = f.drv();
    // One byte more than the image's own width leaves room for an image that starts inside a byte:
    // 4 words need 9 bytes. After a refusal the arrow's values remain, 3 bytes and 16 rows.
    EXPECT_EQ(d.get(rowBytes), c.taken ? 2 * c.width + 1 : 3) << int(c.width) << "x" << int(c.rows);
    EXPECT_EQ(d.get(imageRows), c.taken ? c.rows : 16) << int(c.width) << "x" << int(c.rows);
  }
}

TEST(DriverCursor, WideCursorDrawsAndErases) {
  CursorFixture f;
  // 3 words by 10 rows: screen mask 0 everywhere, cursor mask a pattern.
  for (int i = 0; i < 30; ++i) f.m.memory.write16(0x7000, uint16_t(2 * i), 0x0000);
  // The cursor mask follows the 30 words of the screen mask, at byte 60. With a screen mask of 0
  // the background drops out, so the three planes show the bare pattern.
  for (int i = 0; i < 30; ++i) f.m.memory.write16(0x7000, uint16_t(60 + 2 * i), 0xA5C3);
  f.call(0x12, 0x0300, 0x0A00, 0, 0, 0, 0x7000);
  // The hot spot is (0, 0) here, so the image starts exactly at the pointer. 203 lies inside a
  // byte, which makes the driver shift the rows.
  f.call(4, 0, 203, 50);
  f.call(1);
  Planes now = snapshot(f.m);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 48; ++c)
      for (int plane = 0; plane < 3; ++plane)
        ASSERT_EQ(pixel(now, plane, 203 + c, 50 + r), bool(0xA5C3 & (0x8000 >> (c % 16)))) << r << "," << c;
  EXPECT_EQ(f.drv().get(maxAreaRows), 24);
  f.call(4, 0, 210, 60);
  f.call(2);
  EXPECT_EQ(snapshot(f.m), f.background);
}

TEST(DriverCursor, RestoredStateRedrawsWithoutATrail) {
  CursorFixture f;
  f.call(4, 0, 100, 120);
  f.call(1);
  // Saves the state with the cursor shown at (100, 120). Restoring it after the move must first
  // erase the arrow at its later place; loading the saved values alone would leave that arrow
  // behind.
  f.call(0x16, 0, 0, 0, 0, 0, 0x7000);
  f.call(4, 0, 400, 300);
  f.call(0x17, 0, 0, 0, 0, 0, 0x7000);
  EXPECT_EQ(snapshot(f.m), withArrow(f.background, 101, 121));
  f.call(2);
  f.call(0x17, 0, 0, 0, 0, 0, 0x7000);
  EXPECT_EQ(f.drv().get(cursorLevel), 0) << "the saved level comes back";
  EXPECT_EQ(snapshot(f.m), withArrow(f.background, 101, 121));
}

// ---- Text cursors ----

struct TextFixture : DriverFixture {
  // Every cell gets the attribute E1h, so a cell that the cursor touched is told apart by its
  // attribute alone.
  TextFixture() {
    call(0);
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) m.text.setCell(row, col, uint16_t('A' + col % 26), 0xE1);
  }
};

// Cells are 8 x 16 pixels: x = 80 is column 10, x = 88 column 11, and y = 83 row 5. The two halves
// of a two-cell character differ by 8080h, and pointing at either must change both. A low byte of
// 09h marks a one-cell character even though its high byte is not 0.
TEST(DriverCursor, SoftwareTextCursorChangesOneOrBothCells) {
  struct Case {
    const char* name;
    uint16_t left, right;  // words at columns 10 and 11
    int x;                 // pointer x
    std::vector<int> changed;
  } cases[] = {
      {"single width", 0x0041, 0x0042, 80, {10}},
      {"left half of a two-cell character", 0x2430, 0xA4B0, 80, {10, 11}},
      {"right half", 0x2430, 0xA4B0, 88, {10, 11}},
      {"one-cell row 09h", 0x2109, 0x2209, 80, {10}},
  };
  for (const auto& c : cases) {
    TextFixture f;
    f.m.text.setCell(5, 10, c.left, 0xE1);
    f.m.text.setCell(5, 11, c.right, 0xE1);
    f.call(4, 0, uint16_t(c.x), 5 * 16 + 3);
    f.call(0x0A, 0, 0x00FF, 0x2200);  // char AND FFh XOR 00h, attribute AND 00h XOR 22h
    f.call(1);
    for (int col = 9; col <= 12; ++col) {
      bool expect = std::find(c.changed.begin(), c.changed.end(), col) != c.changed.end();
      EXPECT_EQ(f.m.text.attr(5, col) == 0x22, expect) << c.name << " col " << col;
    }
    f.call(2);
    EXPECT_EQ(f.m.text.word(5, 10), c.left) << c.name;
    EXPECT_EQ(f.m.text.word(5, 11), c.right) << c.name;
    for (int col = 9; col <= 12; ++col) EXPECT_EQ(f.m.text.attr(5, col), 0xE1) << c.name << " col " << col;
  }
}

TEST(DriverCursor, SoftwareTextCursorClipsToTheScreen) {
  TextFixture f;
  f.call(0x0A, 0, 0x00FF, 0x2200);
  // The ranges are widened before the move, since the driver would otherwise hold the pointer on
  // the screen. (1500, 900) would be column 187 of row 56; the cursor is expected in the last
  // cell, row 24, column 79.
  f.call(7, 0, 0, 2000);
  f.call(8, 0, 0, 1000);
  f.call(4, 0, 1500, 900);
  f.call(1);
  EXPECT_EQ(f.m.text.attr(24, 79), 0x22);
  f.call(2);
  EXPECT_EQ(f.m.text.attr(24, 79), 0xE1);
}

TEST(DriverCursor, HardwareTextCursorStaysOnWhenHidden) {
  TextFixture f;
  f.call(0x0A, 1);
  // Column 7 of row 3, two bytes per cell, gives the offset 2 * 247 = 494. Hiding must leave both
  // the offset and the shown state as they are.
  f.call(4, 0, 8 * 7, 16 * 3);
  f.call(1);
  EXPECT_TRUE(f.m.display.cursor.shown);
  EXPECT_EQ(f.m.display.cursor.offset, 2 * (3 * 80 + 7));
  f.call(2);
  EXPECT_TRUE(f.m.display.cursor.shown);
  EXPECT_EQ(f.m.display.cursor.offset, 2 * (3 * 80 + 7));
}

}  // namespace
}  // namespace tx::driver::testing
