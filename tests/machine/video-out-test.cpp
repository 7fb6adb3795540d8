// The composed monitor picture: graphics through the palette, the text layer over it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "support/machine-fixture.h"
#include "machine/charset/char-rom.h"
#include "machine/video-out.h"

namespace tx::machine::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;
// Comes to 17,724 us after truncation. Tests add half of it to a frame's start to land in the
// middle of that frame.
constexpr uint64_t kFrameUs = 100'000'000 / 5642;  // a little under one frame at 56.42 Hz

// Fixture with a known background: all of page 0 is colour 1 and the text layer is empty, so any
// other pixel comes from what a test adds. Tests change the machine, call compose() for a moment
// in microseconds and read the result from frame.
class VideoOutTest : public MachineTest {
 protected:
  // The fill value is no colour the tests expect, so a pixel that composing fails to write shows
  // up as a mismatch.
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
    // The assertion leaves this helper at the first wrong pixel, which avoids 128 messages for one
    // bad cell, but the calling test goes on.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        // Bit 7 is the leftmost pixel of the cell.
        bool on = pattern[y] & (0x80 >> x);
        ASSERT_EQ(px(col * 8 + x, row * 16 + y), on ? colour : kBlueGraphics)
            << what << " at pixel (" << x << ", " << y << ") of the cell";
      }
  }
  // Palette entry 0x003 as it appears on the monitor: blue level 3 becomes 0x33, green and red
  // stay 0.
  static constexpr uint32_t kBlueGraphics = 0x000033;
  std::vector<uint32_t> frame;
};

TEST_F(VideoOutTest, GraphicsShowTheShownPageThroughThePalette) {
  m->display.plane(0, 0)[80 * 3 + 1] = 0xFF & ~0x20;  // pixel (10, 3): B clear ...
  m->display.plane(0, 2)[80 * 3 + 1] = 0x20;          // ... G set: colour 4
  m->display.palette[4] = 0x5A3;                      // G 5, R 10, B 3
  compose(0);
  // The palette keeps green, red, blue while the frame is red, green, blue, and each 4-bit level
  // is doubled into a byte: 10, 5, 3 give AA, 55, 33.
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

  // Pixel (0, 0) was white just before, so black here shows that the graphics are really left out.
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
  // An empty pattern makes expectCell ask for the graphics at every pixel; the colour passed with
  // it plays no part.
  const uint8_t blank[16] = {};
  expectCell(2, 3, blank, kWhite, "text layer off");
}

TEST_F(VideoOutTest, ReverseCellIsFilledExceptTheGlyph) {
  // 0x45 is red (0x40), reverse (0x04) and shown (0x01).
  m->text.setCell(0, 0, 'A', 0x45);  // red, reverse
  compose(0);
  uint8_t inverted[16];
  // The complement is taken as an int and cut back to a byte. With it expectCell wants red around
  // the letter and the graphics showing through the letter itself.
  for (int y = 0; y < 16; ++y) inverted[y] = uint8_t(~charrom::ank('A')[y]);
  expectCell(0, 0, inverted, kRed, "reverse red A");
}

TEST_F(VideoOutTest, BlinkingCellShowsSeventyTwoFramesAndHidesTwentyFour) {
  m->text.setCell(4, 10, 'A', 0xE3);  // white, blinking
  const uint8_t blank[16] = {};
  struct Case {
    // Must be 64 bits wide: the time is worked out as frame * 1,000,000,000 / 56420, and the
    // product passes 32 bits from frame 5 on. Multiplying first keeps the rounding error from
    // growing with the frame number.
    uint64_t frameNo;
    bool shown;
  } cases[] = {{0, true}, {71, true}, {73, false}, {95, false}, {97, true}, {167, true}, {168, false}};
  // The cycle is 96 frames long. Frame 97 is frame 1 of the second cycle and shown, 167 is its
  // frame 71 and still shown, 168 its frame 72 and hidden.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameNo);
    // The middle of the frame, away from rounding at its edges.
    compose(c.frameNo * 1'000'000'000 / 56420 + kFrameUs / 2);
    expectCell(4, 10, c.shown ? charrom::ank('A') : blank, kWhite, c.shown ? "blink shown" : "blink hidden");
  }
}

TEST_F(VideoOutTest, SecretUnderlineAndVerticalLineAttributes) {
  // The top three attribute bits are green, red and blue, so 0xE0 is white. Bit 0 makes the cell
  // visible; without it the letter must leave no pixel. The next two cells hold spaces, so the
  // line is all they draw.
  m->text.setCell(1, 0, 'A', 0xE0);  // not shown
  m->text.setCell(1, 1, ' ', 0xE9);  // underline
  m->text.setCell(1, 2, ' ', 0xF1);  // vertical line
  compose(0);
  const uint8_t blank[16] = {};
  uint8_t underline[16] = {};
  // The underline takes the cell's bottom row, the vertical line below its leftmost column.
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
  // 0x8341 is the Shift JIS code and 0x2522 the JIS code of the same character. The pattern is 16
  // bytes for the left half followed by 16 for the right.
  const uint8_t* g = charrom::jis(0x2522);
  expectCell(6, 20, g, 0xFFFF00, "left half");
  expectCell(6, 21, g + 16, 0xFFFF00, "right half");
}

TEST_F(VideoOutTest, BiosCursorCoversItsScanLinesAndBlinks) {
  Display& d = m->display;
  // The offset counts bytes at two per cell, so row 5, column 6 is 2 * 406 = 812.
  d.cursor.offset = uint16_t(2 * (5 * 80 + 6));
  d.cursor.firstLine = 12;
  d.cursor.lastLine = 15;
  uint8_t bar[16] = {};
  for (int y = 12; y < 16; ++y) bar[y] = 0xFF;
  const uint8_t blank[16] = {};
  struct Case {
    const char* name;
    bool shown, blink;
    // The cursor turns every 24 frames, faster than a blinking cell: frame 1 is in the first shown
    // stretch, 30 in the hidden one from 24 to 47, 50 in the next shown one.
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
  // 100 pixels against the 256,000 of a whole picture.
  std::vector<uint32_t> small(100, 7);
  composeFrame(*m, 0, small);
  EXPECT_EQ(small[0], 7u);
}


// A busy screen: every plane byte, palette entry and text cell set to something, with
// reverse, blinking, underlined and vertical-line cells, two-cell characters and the
// cursor.
void fillBusy(Machine& m, uint32_t seed) {
  // A fixed seed gives the same screen on every run, so a failure can be repeated.
  std::mt19937 rng(seed);
  for (int page = 0; page < 2; ++page)
    for (int p = 0; p < 4; ++p)
      for (int i = 0; i < Display::kPlaneBytes; ++i) m.display.plane(page, p)[i] = uint8_t(rng());
  for (auto& e : m.display.palette) e = uint16_t(rng() & 0xFFF);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      uint8_t attr = uint8_t(rng());
      // A two-cell character must not begin in column 79, where its right half would have no cell.
      // The extra step of c below keeps the next character from overwriting that half.
      if (c + 1 < 80 && rng() % 4 == 0) {
        m.text.putChar(r, c, 0x8341 + uint16_t(rng() % 80), attr);
        ++c;
      } else {
        m.text.setCell(r, c, uint16_t(0x20 + rng() % 0xC0), attr);
      }
    }
  m.display.cursor = {.offset = uint16_t(2 * (rng() % 2000)), .shown = true, .blink = true, .firstLine = 3, .lastLine = 9};
}

// The vector path and the plain one give the same pixels, frame after frame (the blink
// and cursor phases change with time).
TEST_F(VideoOutTest, VectorAndPlainComposingAgree) {
  fillBusy(*m, 7);
  std::vector<uint32_t> plain(640 * 400);
  // These fall in frames 0, 28 and 78: cursor and blinking cells both shown, then the cursor
  // hidden, then both hidden.
  for (uint64_t t : {uint64_t(0), uint64_t(500'000), uint64_t(1'400'000)}) {
    for (bool graphics : {true, false}) {
      m->display.graphicsOn = graphics;
      allowVectorCompose(false);
      composeFrame(*m, t, plain);
      // Allowed again before the comparison, so a failed assertion doesn't leave the vector path
      // switched off for later tests.
      allowVectorCompose(true);
      compose(t);
      ASSERT_EQ(frame, plain) << "at " << t << " us, graphics " << graphics;
    }
  }
}

// Checks FrameComposer, which keeps a frame between updates and reports the bands of lines it
// composed anew, against composeFrame, which builds the whole picture each time.
class FrameComposerTest : public VideoOutTest {
 protected:
  // The composer's frame must be the full composition of the same moment.
  void expectCurrent(uint64_t t, const char* what) {
    compose(t);
    ASSERT_TRUE(std::equal(frame.begin(), frame.end(), composer.frame().begin())) << what;
  }
  int changedLines() const {
    int n = 0;
    for (const auto& b : bands) n += b.count;
    return n;
  }
  // Keeps the result for changedLines(). Calling composer.update directly leaves bands as they
  // were.
  std::vector<LineBand> update(uint64_t t) { return bands = composer.update(*m, t); }
  FrameComposer composer;
  std::vector<LineBand> bands;
};

// Each change shows on the lines it touches and on no others, and the kept frame is
// always the whole picture.
TEST_F(FrameComposerTest, ComposesOnlyTheLinesThatChanged) {
  fillBusy(*m, 11);
  m->display.cursor.blink = false;
  // Clears the blink bit in every cell's attribute, as fillBusy sets attributes at random and this
  // test is about changes other than time.
  for (int cell = 0; cell < 2000; ++cell) m->memory.write8(0xA200, uint16_t(2 * cell), m->memory.read8(0xA200, uint16_t(2 * cell)) & ~0x02);
  update(0);
  ASSERT_EQ(changedLines(), 400) << "the first update composes everything";
  expectCurrent(0, "first");
  struct Case {
    const char* what;
    std::function<void()> change;
    // Each band is a first line and a count: text row 3 is {48, 16}, as rows are 16 lines high.
    // Touching bands are joined, so rows 0 and 1 give {0, 32}.
    std::vector<LineBand> expected;
  };
  // The order matters, because every change stays in force for the cases after it. Page 1 is shown
  // from "the shown page" on, so the later plane byte is written there, and the cells and bytes
  // changed while a layer is off must appear when it comes back.
  const Case cases[] = {
      {"nothing", [] {}, {}},
      {"plain RAM", [&] { m->memory.write8(0x1000, 0, 0x55); }, {}},
      {"a plane byte of the other page", [&] { m->display.plane(1, 2)[100] ^= 0x80; }, {}},
      {"a plane byte of line 7", [&] { m->display.plane(0, 3)[7 * 80 + 5] ^= 0x01; }, {{7, 1}}},
      {"two lines apart", [&] { m->display.plane(0, 0)[0] ^= 1, m->display.plane(0, 1)[399 * 80 + 79] ^= 1; },
       {{0, 1}, {399, 1}}},
      {"a plane byte of line 9 through memory", [&] { m->memory.write8(0xB800, 9 * 80 + 3, uint8_t(~m->memory.read8(0xB800, 9 * 80 + 3))); },
       {{9, 1}}},
      {"a text cell of row 3", [&] { m->text.setCell(3, 40, 'Q', 0xE1); }, {{48, 16}}},
      {"a character of row 4 through memory", [&] { m->memory.write8(0xA000, 2 * (4 * 80 + 7), 'R'); }, {{64, 16}}},
      {"an attribute of row 24", [&] { m->memory.write8(0xA200, 2 * (24 * 80 + 1), 0x45); }, {{384, 16}}},
      {"the cursor from row 0 to row 1",
       [&] { m->display.cursor.offset = 0, composer.update(*m, 0), m->display.cursor.offset = 160; },
       {{0, 32}}},
      {"the cursor's lines", [&] { m->display.cursor.lastLine = 15; }, {{16, 16}}},
      {"a palette entry", [&] { m->display.palette[3] ^= 0x0F0; }, {{0, 400}}},
      {"the shown page", [&] { m->display.shownPage = 1; }, {{0, 400}}},
      {"text off", [&] { m->display.textOn = false; }, {{0, 400}}},
      {"a text cell while text is off", [&] { m->text.setCell(5, 5, 'Z', 0xE1); }, {}},
      {"text on again", [&] { m->display.textOn = true; }, {{0, 400}}},
      {"graphics off", [&] { m->display.graphicsOn = false; }, {{0, 400}}},
      {"a plane byte while graphics are off", [&] { m->display.plane(1, 0)[0] ^= 0xFF; }, {}},
      {"graphics on again", [&] { m->display.graphicsOn = true; }, {{0, 400}}},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(update(0), c.expected) << c.what;
    expectCurrent(0, c.what);
    // Asking again at the same moment must give nothing: the first update has to take note of what
    // it composed.
    EXPECT_TRUE(update(0).empty()) << c.what << ", asked again";
  }
}

// Time alone changes the picture only where something blinks: the rows of blinking
// cells when their phase turns, the cursor's row when it does.
TEST_F(FrameComposerTest, TimeRecomposesOnlyBlinkingRows) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    // Empty braces for a case mean no band at any of the three moments. A blinking cell turns only
    // at frame 72, the cursor at all three.
    std::vector<LineBand> expected[3];  // as frames 24, 48 and 72 begin
  };
  const Case cases[] = {
      {"nothing blinks", [] {}, {}},
      {"a steady cursor", [&] { m->display.cursor = {.offset = 160, .shown = true, .blink = false}; }, {}},
      {"a hidden blinking cursor", [&] { m->display.cursor = {.offset = 160, .shown = false, .blink = true}; }, {}},
      {"a shown blinking cursor on row 1", [&] { m->display.cursor = {.offset = 160, .shown = true, .blink = true}; },
       {{{16, 16}}, {{16, 16}}, {{16, 16}}}},
      {"a blinking cell on row 24", [&] { m->text.setCell(24, 79, 'B', 0xE3); }, {{}, {}, {{384, 16}}}},
      {"a blinking secret cell", [&] { m->text.setCell(24, 79, 'B', 0xE2); }, {}},
      {"a blinking cell, text off",
       [&] {
         m->text.setCell(24, 79, 'B', 0xE3);
         m->display.textOn = false;
       },
       {}},
  };
  // Frame 24 begins at 425,382 us, frame 48 at 850,763, frame 72 at 1,276,144 us.
  const uint64_t phase1 = 425'382, phase2 = 850'763, phase3 = 1'276'144;
  // The cases share one machine and one composer, so text, cursor and the text switch are put back
  // first. Invalidating then makes update(0) a fresh starting point, although the case before
  // ended at frame 72.
  for (const auto& c : cases) {
    m->text.clear();
    m->display.cursor = {};
    m->display.textOn = true;
    c.setUp();
    composer.invalidate();
    update(0);
    // One microsecond before frame 24 it is still frame 23, so nothing may have turned yet. The
    // phase times are rounded up to whole microseconds for this.
    EXPECT_TRUE(update(phase1 - 1).empty()) << c.what;
    const uint64_t at[] = {phase1, phase2, phase3};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(update(at[i]), c.expected[i]) << c.what << ", phase " << i + 1;
      expectCurrent(at[i], c.what);
    }
  }
}

// Random changes of everything the picture depends on, with time moving on: after every
// update the kept frame is exactly the full composition.
TEST_F(FrameComposerTest, KeptFrameIsAlwaysTheWholePicture) {
  fillBusy(*m, 3);
  std::mt19937 rng(5);
  uint64_t t = 0;
  for (int step = 0; step < 300; ++step) {
    // Case 8 falls to the default: nothing but the time changes in that step.
    switch (rng() % 9) {
      case 0: m->display.plane(int(rng() % 2), int(rng() % 4))[rng() % Display::kPlaneBytes] = uint8_t(rng()); break;
      case 1: m->text.setCell(int(rng() % 25), int(rng() % 80), uint16_t(0x20 + rng() % 0x60), uint8_t(rng())); break;
      case 2: m->display.palette[rng() % 16] = uint16_t(rng() & 0xFFF); break;
      // Offsets run up to 4198 while the last cell is at 3998, so a cursor beyond the screen is
      // tried as well.
      case 3: m->display.cursor.offset = uint16_t(2 * (rng() % 2100)); break;
      case 4: m->display.shownPage = int(rng() % 2); break;
      case 5: m->display.textOn = rng() % 4 != 0; break;
      case 6: m->display.graphicsOn = rng() % 4 != 0; break;
      case 7: m->display.cursor.shown = rng() % 2; break;
      default: break;
    }
    // A step is at most about 11 frames, less than the cursor's 24, so no phase is jumped over.
    // The 300 steps add up to some 30 seconds, many blink cycles.
    t += rng() % 200'000;
    // The returned bands are not looked at here. A line wrongly left out shows up as a difference
    // from the full composition at the same t.
    composer.update(*m, t);
    compose(t);
    ASSERT_TRUE(std::equal(frame.begin(), frame.end(), composer.frame().begin())) << "step " << step;
  }
}

}  // namespace
}  // namespace tx::machine::testing
