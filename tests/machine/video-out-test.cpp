// The composed monitor picture: graphics through the palette, the text layer over it.
#include <gtest/gtest.h>

#include <vector>

#include "support/machine-fixture.h"
#include "machine/charset/char-rom.h"
#include "machine/video-out.h"

namespace tx::machine::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;
constexpr uint64_t kFrameUs = 100'000'000 / 5642;  // a little under one frame at 56.42 Hz

class VideoOutTest : public MachineTest {
 protected:
  VideoOutTest() : frame(640 * 400, 0xDEADBEEF) {
    // Graphics: every pixel colour 1 (plane B set), palette entry 1 a dark blue.
    for (int i = 0; i < Display::kPlaneBytes; ++i) m->display.plane(0, 0)[i] = 0xFF;
    m->display.palette[1] = 0x003;
    m->display.palette[5] = 0xF81;
    m->text.clear();
  }
  void compose(uint64_t us) { composeFrame(*m, us, frame); }
  uint32_t px(int x, int y) const { return frame[size_t(y) * 640 + size_t(x)]; }
  // Checks every pixel of a text cell against its 16 pattern rows: 1 = colour, 0 = the
  // graphics underneath.
  void expectCell(int row, int col, const uint8_t* pattern, uint32_t colour, const char* what) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = pattern[y] & (0x80 >> x);
        ASSERT_EQ(px(col * 8 + x, row * 16 + y), on ? colour : kBlueGraphics)
            << what << " at pixel (" << x << ", " << y << ") of the cell";
      }
  }
  static constexpr uint32_t kBlueGraphics = 0x000033;
  std::vector<uint32_t> frame;
};

TEST_F(VideoOutTest, GraphicsShowTheShownPageThroughThePalette) {
  m->display.plane(0, 0)[80 * 3 + 1] = 0xFF & ~0x20;  // pixel (10, 3): B clear ...
  m->display.plane(0, 2)[80 * 3 + 1] = 0x20;          // ... G set: colour 4
  m->display.palette[4] = 0x5A3;                      // G 5, R 10, B 3
  compose(0);
  EXPECT_EQ(px(10, 3), 0xAA5533u);
  EXPECT_EQ(px(9, 3), kBlueGraphics);
  EXPECT_EQ(px(639, 399), kBlueGraphics);

  m->display.plane(1, 3)[0] = 0x80;  // page 1, pixel (0, 0): plane E, colour 8
  m->display.palette[8] = 0xFFF;
  compose(0);
  EXPECT_EQ(px(0, 0), kBlueGraphics) << "page 1 is not shown";
  m->display.shownPage = 1;
  compose(0);
  EXPECT_EQ(px(0, 0), 0xFFFFFFu);
  EXPECT_EQ(px(1, 0), 0x000000u) << "page 1 elsewhere: colour 0, black";

  m->display.graphicsOn = false;
  compose(0);
  EXPECT_EQ(px(0, 0), 0u);
}

TEST_F(VideoOutTest, TextPixelsCoverTheGraphicsOnlyWhereTheGlyphIsSet) {
  m->text.setCell(2, 3, 'A', 0xE1);
  compose(0);
  expectCell(2, 3, charrom::ank('A'), kWhite, "white A");
  m->display.textOn = false;
  compose(0);
  const uint8_t blank[16] = {};
  expectCell(2, 3, blank, kWhite, "text layer off");
}

TEST_F(VideoOutTest, ReverseCellIsFilledExceptTheGlyph) {
  m->text.setCell(0, 0, 'A', 0x45);  // red, reverse
  compose(0);
  uint8_t inverted[16];
  for (int y = 0; y < 16; ++y) inverted[y] = uint8_t(~charrom::ank('A')[y]);
  expectCell(0, 0, inverted, kRed, "reverse red A");
}

TEST_F(VideoOutTest, BlinkingCellShowsSeventyTwoFramesAndHidesTwentyFour) {
  m->text.setCell(4, 10, 'A', 0xE3);  // white, blinking
  const uint8_t blank[16] = {};
  struct Case {
    uint64_t frameNo;
    bool shown;
  } cases[] = {{0, true}, {71, true}, {73, false}, {95, false}, {97, true}, {167, true}, {168, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameNo);
    // The middle of the frame, away from rounding at its edges.
    compose(c.frameNo * 1'000'000'000 / 56420 + kFrameUs / 2);
    expectCell(4, 10, c.shown ? charrom::ank('A') : blank, kWhite, c.shown ? "blink shown" : "blink hidden");
  }
}

TEST_F(VideoOutTest, SecretUnderlineAndVerticalLineAttributes) {
  m->text.setCell(1, 0, 'A', 0xE0);  // not shown
  m->text.setCell(1, 1, ' ', 0xE9);  // underline
  m->text.setCell(1, 2, ' ', 0xF1);  // vertical line
  compose(0);
  const uint8_t blank[16] = {};
  uint8_t underline[16] = {};
  underline[15] = 0xFF;
  uint8_t vline[16];
  for (auto& b : vline) b = 0x80;
  expectCell(1, 0, blank, kWhite, "secret");
  expectCell(1, 1, underline, kWhite, "underline");
  expectCell(1, 2, vline, kWhite, "vertical line");
}

TEST_F(VideoOutTest, TwoCellCharacterDrawsEachHalfInItsCell) {
  m->text.putChar(6, 20, 0x8341, 0xC1);  // yellow katakana a
  compose(0);
  const uint8_t* g = charrom::jis(0x2522);
  expectCell(6, 20, g, 0xFFFF00, "left half");
  expectCell(6, 21, g + 16, 0xFFFF00, "right half");
}

TEST_F(VideoOutTest, BiosCursorCoversItsScanLinesAndBlinks) {
  Display& d = m->display;
  d.cursor.offset = uint16_t(2 * (5 * 80 + 6));
  d.cursor.firstLine = 12;
  d.cursor.lastLine = 15;
  uint8_t bar[16] = {};
  for (int y = 12; y < 16; ++y) bar[y] = 0xFF;
  const uint8_t blank[16] = {};
  struct Case {
    const char* name;
    bool shown, blink;
    uint64_t frameNo;
    bool visible;
  } cases[] = {
      {"hidden", false, true, 0, false},   {"blinking, first half", true, true, 1, true},
      {"blinking, off", true, true, 30, false}, {"blinking, on again", true, true, 50, true},
      {"steady", true, false, 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d.cursor.shown = c.shown;
    d.cursor.blink = c.blink;
    compose(c.frameNo * 1'000'000'000 / 56420 + kFrameUs / 2);
    expectCell(5, 6, c.visible ? bar : blank, kWhite, c.name);
  }
}

TEST_F(VideoOutTest, TooSmallABufferIsLeftAlone) {
  std::vector<uint32_t> small(100, 7);
  composeFrame(*m, 0, small);
  EXPECT_EQ(small[0], 7u);
}

}  // namespace
}  // namespace tx::machine::testing
