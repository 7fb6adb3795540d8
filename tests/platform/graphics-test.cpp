/*
 * Checks the drawing primitives on the pages' pixels and bytes: saving and putting rectangle
 * images, fills, styled lines and boxes, page selection and argument errors. Most tests paint a
 * known picture, draw over it and compare the result with a formula, a count or an earlier copy of
 * the page. Drawing, clearing and saving work on the drawn page, so a test that needs the other
 * page has to select it first.
 */
#include <algorithm>
#include <cstdlib>

#include "support/platform-fixture.h"

namespace tx::platform::testing {
namespace {

using GraphicsTest = PlatformTest;

// An image is two 16-bit size words and then four planes per line, each rounded up to whole bytes.
// For 40 by 40 that is 4 + 5 * 4 * 40 = 804 bytes, or 402 words; for 9 by 2 it is 4 + 2 * 4 * 2 =
// 20 bytes, or 10 words.
TEST_F(GraphicsTest, SaveSizesFollowTheRectangleFormula) {
  struct Case {
    int w, h, words;
  } cases[] = {{40, 40, 402}, {360, 120, 10802}, {240, 100, 6002}, {1, 1, 4}, {8, 1, 4}, {9, 2, 10}};
  for (const auto& c : cases)
    EXPECT_EQ(Platform::GraphicsSaveWords(c.w, c.h), c.words) << c.w << "x" << c.h;
}

// Each put action against a per-pixel model of it, at byte-aligned and unaligned x,
// with widths that end inside a byte.
TEST_F(GraphicsTest, PutActionsCombineEveryPixelAtAnyX) {
  patternPage(0);
  // The image: a 13 by 5 block of its own colours from page 1.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) setPixel(1, 100 + x, 50 + y, (x * 5 + y * 11 + 3) & 15);
  WordArray image;
  p.Redim(image, size_t(Platform::GraphicsSaveWords(13, 5)));
  // GfxSave reads the drawn page, so page 1 is selected for the save and page 0 again for the
  // puts.
  p.SelectPages(1, Platform::kKeep);
  p.GfxSave(100, 50, 112, 54, image);
  p.SelectPages(0, Platform::kKeep);
  // The same colours as painted on page 1 above, counted from the image's own corner; the two
  // formulas must stay alike.
  auto src = [](int x, int y) { return (x * 5 + y * 11 + 3) & 15; };
  auto combine = [](int action, int under, int img) {
    switch (action) {
      case 0: return under | img;
      case 1: return under & img;
      // NOT ignores what lies underneath; the mask keeps the four plane bits, so colour 3 gives
      // 12.
      case 2: return ~img & 15;
      case 3: return img;
      default: return under ^ img;
    }
  };
  const char* names[] = {"OR", "AND", "NOT", "PSET", "XOR"};
  for (int action = 0; action < 5; ++action) {
    // 627 is the last x at which all 13 columns fit on the screen, so nothing is clipped here.
    for (int x0 : {0, 3, 7, 8, 13, 100, 627}) {
      // Each put needs a fresh background, because the expected value is worked out from the
      // untouched pattern.
      patternPage(0);
      auto before = [&](int x, int y) { return (x * 7 + y * 3 + x / 5) & 15; };
      int y0 = 200 + x0 % 9;
      p.GfxPut(x0, y0, image, action);
      for (int y = y0 - 1; y <= y0 + 5; ++y) {
        // Nine pixels on either side are checked too, more than a byte's width, so a put that
        // spills into a neighbouring byte is noticed.
        for (int x = std::max(0, x0 - 9); x <= std::min(639, x0 + 21); ++x) {
          bool inside = x >= x0 && x < x0 + 13 && y >= y0 && y < y0 + 5;
          int want = inside ? combine(action, before(x, y), src(x - x0, y - y0)) : before(x, y);
          ASSERT_EQ(pixel(0, x, y), want) << names[action] << " at x " << x0 << ", pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(GraphicsTest, TwoExclusiveOrPutsLeaveTheScreenAsItWas) {
  patternPage(0);
  auto before = pageBytes(0);
  WordArray image;
  p.Redim(image, size_t(Platform::GraphicsSaveWords(37, 21)));
  p.GfxSave(200, 100, 236, 120, image);
  // At 620 only 20 of the 37 columns are on the screen, so undoing must work for a clipped put as
  // well.
  for (int x : {0, 5, 301, 620}) {
    p.GfxPut(x, 33, image, 4);
    // Without this check a put that draws nothing would pass the test.
    EXPECT_NE(pageBytes(0), before) << "x " << x;
    p.GfxPut(x, 33, image, 4);
    EXPECT_EQ(pageBytes(0), before) << "x " << x;
  }
}

TEST_F(GraphicsTest, RectangleImageRoundTripsBetweenUnalignedPositions) {
  patternPage(0);
  WordArray image;
  p.Redim(image, size_t(Platform::GraphicsSaveWords(45, 17)));
  p.GfxSave(13, 7, 57, 23, image);
  EXPECT_EQ(image[0], 45);
  EXPECT_EQ(image[1], 17);
  p.SelectPages(1, Platform::kKeep);
  p.GfxPut(301, 250, image, 3);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 45; ++x) ASSERT_EQ(pixel(1, 301 + x, 250 + y), pixel(0, 13 + x, 7 + y)) << x << "," << y;
  // Saving the copy again gives the same bytes.
  WordArray again;
  p.Redim(again, image.size());
  p.GfxSave(301, 250, 345, 266, again);
  // A line of 45 pixels takes 6 bytes and leaves 3 bits over. They are compared as well, so they
  // must not depend on where the image was saved from.
  EXPECT_TRUE(std::equal(image.data(), image.data() + image.size(), again.data()));
}

// Per line: planes B, R, G, E, (w+7)/8 bytes each, leftmost pixel in bit 7.
TEST_F(GraphicsTest, ImageBytesAreLinesOfFourPlanes) {
  setPixel(0, 9, 1, 6);    // R and G
  setPixel(0, 23, 0, 9);   // B and E
  WordArray image;
  p.Redim(image, size_t(Platform::GraphicsSaveWords(16, 2)));
  p.GfxSave(8, 0, 23, 1, image);
  auto b = image.bytes();
  std::vector<uint8_t> want(4 + 16, 0);
  // The sizes are stored low byte first. A plane byte lies at 4 + (line * 4 + plane) * 2 + byte,
  // as 16 pixels take 2 bytes.
  want[0] = 16, want[2] = 2;
  want[4 + 0 * 2 + 1] = 0x01;           // line 0, plane B, pixel 15
  want[4 + 3 * 2 + 1] = 0x01;           // line 0, plane E
  want[4 + (4 + 1) * 2 + 0] = 0x40;     // line 1, plane R, pixel 1
  want[4 + (4 + 2) * 2 + 0] = 0x40;     // line 1, plane G
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 20), want);
}

TEST_F(GraphicsTest, SaveIntoTooSmallArrayRaisesIllegalFunctionCall) {
  recordErrors();
  WordArray image;
  // One word short of the 402 that a 40 by 40 image needs.
  p.Redim(image, 401);
  p.GfxSave(0, 0, 39, 39, image);
  EXPECT_EQ(errors, std::vector<int>{5});
  EXPECT_EQ(image[0], 0);  // nothing written
}

TEST_F(GraphicsTest, PutIsClippedAtTheScreenEdges) {
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) setPixel(1, x, y, 15);
  WordArray image;
  p.Redim(image, size_t(Platform::GraphicsSaveWords(30, 10)));
  p.SelectPages(1, Platform::kKeep);
  p.GfxSave(0, 0, 29, 9, image);
  p.SelectPages(0, Platform::kKeep);
  p.GfxPut(625, 395, image, 3);
  p.GfxPut(-20, -5, image, 3);
  int lit = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) lit += pixel(0, x, y) != 0;
  // The first put keeps columns 625 to 639 and rows 395 to 399. The second shows only the image's
  // last 10 columns and last 5 rows, in the top left corner.
  EXPECT_EQ(lit, 15 * 5 + 10 * 5);
  EXPECT_EQ(pixel(0, 639, 399), 15);
  EXPECT_EQ(pixel(0, 9, 4), 15);
  EXPECT_EQ(pixel(0, 10, 4), 0);
  EXPECT_EQ(pixel(0, 0, 5), 0);

  // Saving across the right and bottom edges: what lies off the screen saves as 0.
  p.GfxSave(630, 395, 649, 404, image);
  // The stored size is that of the whole rectangle asked for, not of its visible part. The array,
  // sized for 30 by 10, has room to spare.
  EXPECT_EQ(image[0], 20);
  EXPECT_EQ(image[1], 10);
  p.SelectPages(1, Platform::kKeep);
  p.ClearGraphics();
  p.GfxPut(100, 100, image, 3);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(pixel(1, 100 + x, 100 + y), (x < 10 && y < 5) ? pixel(0, 630 + x, 395 + y) : 0) << x << "," << y;
}

TEST_F(GraphicsTest, FillOfThePictureAreaClearsExactlyIt) {
  p.GfxFill(0, 0, 639, 399, 15);
  p.GfxFill(32, 28, 391, 387, 0);
  int cleared = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inside = x >= 32 && x <= 391 && y >= 28 && y <= 387;
      int c = pixel(0, x, y);
      ASSERT_EQ(c, inside ? 0 : 15) << x << "," << y;
      cleared += c == 0;
    }
  // Both corners belong to a fill: 391 - 32 + 1 = 360, and the same for the rows.
  EXPECT_EQ(cleared, 360 * 360);
}

// The line patterns of the marching box: a pattern and then its complement over the
// same line or outline give the solid figure, so both visit the same pixels.
TEST_F(GraphicsTest, StyleAndItsComplementMakeTheSolidFigure) {
  struct Seg {
    int x1, y1, x2, y2;
  } segs[] = {{10, 10, 300, 10}, {5, 390, 5, 3}, {0, 0, 639, 399}, {600, 20, 17, 311}, {50, 50, 51, 200}, {7, 7, 7, 7}};
  for (uint16_t style : {0xFF00, 0x5555, 0x0F0F, 0x3C3C, 0xF0F0, 0xC3C3}) {
    for (const auto& s : segs) {
      p.SelectPages(1, Platform::kKeep);
      p.ClearGraphics();
      p.GfxLine(s.x1, s.y1, s.x2, s.y2, 9);
      auto solid = pageBytes(1);
      p.ClearGraphics();
      p.GfxLine(s.x1, s.y1, s.x2, s.y2, 9, style);
      auto half = pageBytes(1);
      // A single point uses only the style's top bit, so with 0xFF00 it is already the solid
      // figure.
      if (s.x1 != s.x2 || s.y1 != s.y2) {
        EXPECT_NE(half, solid) << std::hex << style;
      }
      p.GfxLine(s.x1, s.y1, s.x2, s.y2, 9, uint16_t(~style));
      EXPECT_EQ(pageBytes(1), solid) << std::hex << style << " line " << s.x1 << "," << s.y1;
      // Drawing the complement in colour 0 over the pattern leaves exactly the pattern.
      p.GfxLine(s.x1, s.y1, s.x2, s.y2, 0, uint16_t(~style));
      EXPECT_EQ(pageBytes(1), half) << std::hex << style;

      p.ClearGraphics();
      p.GfxBox(s.x1, s.y1, s.x2, s.y2, 9);
      auto box = pageBytes(1);
      p.ClearGraphics();
      // The corners are swapped for one of the two boxes, so the outlines complete each other only
      // if the style runs the same way whichever corner comes first.
      p.GfxBox(s.x2, s.y2, s.x1, s.y1, 9, style);
      p.GfxBox(s.x1, s.y1, s.x2, s.y2, 9, uint16_t(~style));
      EXPECT_EQ(pageBytes(1), box) << std::hex << style << " box " << s.x1 << "," << s.y1;
    }
  }
}

TEST_F(GraphicsTest, StyleBitsRunFromTheMostSignificantAlongTheLine) {
  // The 32 points go through the 16 style bits twice, which lights x 100, 101, 116 and 117.
  p.GfxLine(100, 5, 131, 5, 3, 0xC000);  // two on, fourteen off, repeating
  std::string seen;
  for (int x = 98; x <= 133; ++x) seen += pixel(0, x, 5) ? '#' : '.';
  EXPECT_EQ(seen, "..##..............##................");
  // The style starts at the first point given, so 131, 130, 115 and 114 are lit this time.
  p.GfxLine(131, 9, 100, 9, 3, 0xC000);  // drawn from the right end
  seen.clear();
  for (int x = 98; x <= 133; ++x) seen += pixel(0, x, 9) ? '#' : '.';
  EXPECT_EQ(seen, "................##..............##..");
}

TEST_F(GraphicsTest, LinesIncludeBothEndsAndBoxesTheirCornersOnly) {
  struct Seg {
    int x1, y1, x2, y2;
  } lines[] = {{3, 4, 3, 4}, {10, 10, 20, 13}, {20, 13, 10, 10}, {600, 399, 639, 0}, {0, 5, 639, 5}};
  for (const auto& l : lines) {
    p.ClearGraphics();
    p.GfxLine(l.x1, l.y1, l.x2, l.y2, 12);
    EXPECT_EQ(pixel(0, l.x1, l.y1), 12);
    EXPECT_EQ(pixel(0, l.x2, l.y2), 12);
    int lit = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) lit += pixel(0, x, y) != 0;
    // A line has one pixel for each step along its longer axis, plus the starting one: from 10,10
    // to 20,13 that makes 11.
    EXPECT_EQ(lit, std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1) << l.x1 << "," << l.y1;
  }
  p.ClearGraphics();
  p.GfxBox(205, 145, 455, 255, 7);
  int lit = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      bool edge = (x == 205 || x == 455) && y >= 145 && y <= 255;
      edge = edge || ((y == 145 || y == 255) && x >= 205 && x <= 455);
      ASSERT_EQ(pixel(0, x, y), edge ? 7 : 0) << x << "," << y;
      lit += edge;
    }
  // The two rows are 455 - 205 + 1 = 251 long and include the corners; the columns add 111 - 2 =
  // 109 each.
  EXPECT_EQ(lit, 2 * 251 + 2 * 109);
}

TEST_F(GraphicsTest, DrawingGoesToTheDrawnPageAndCopyPageCopiesZeroToOne) {
  // The drawn page comes first, the shown page second.
  p.SelectPages(1, 0);
  p.GfxFill(0, 0, 9, 9, 4);
  EXPECT_EQ(pixel(1, 5, 5), 4);
  EXPECT_EQ(pixel(0, 5, 5), 0);
  EXPECT_EQ(p.GfxPoint(5, 5), 4);
  EXPECT_EQ(p.shownPage(), 0);
  p.SelectPages(Platform::kKeep, 1);
  EXPECT_EQ(p.drawnPage(), 1);
  EXPECT_EQ(p.shownPage(), 1);
  patternPage(0);
  p.CopyPage();
  EXPECT_EQ(pageBytes(1), pageBytes(0));
  // Off the screen the answer is -1, which no colour can be mistaken for.
  EXPECT_EQ(p.GfxPoint(-1, 0), -1);
}

TEST_F(GraphicsTest, ValuesOutOfRangeRaiseIllegalFunctionCallAndDrawNothing) {
  recordErrors();
  p.GfxFill(0, 0, 10, 10, 16);
  p.GfxLine(0, 0, 10, 10, -1);
  p.SelectPages(2, Platform::kKeep);
  p.SetPalette(16, 0);
  p.SetPalette(3, 0x1000);
  WordArray image;
  p.Redim(image, 4);
  p.GfxPut(0, 0, image, 3);  // width 0
  // With a valid size of 8 by 1, which just fits 4 words, only the action number is left to be
  // refused.
  image[0] = 8, image[1] = 1;
  p.GfxPut(0, 0, image, 5);
  // One error 5 for each of the seven calls above; the program goes on after each.
  EXPECT_EQ(errors, std::vector<int>(7, 5));
  // Four planes of 80 * 400 bytes, all still zero.
  EXPECT_EQ(pageBytes(0), std::vector<uint8_t>(4 * 32000, 0));
  EXPECT_EQ(p.drawnPage(), 0);
  p.SetPalette(15, 0xF0A);
  EXPECT_EQ(m.display.palette[15], 0xF0A);
}

}  // namespace
}  // namespace tx::platform::testing
