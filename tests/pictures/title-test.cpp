/*
 * Runs ShowTitlePicture on a simulated machine and checks the title sequence from what the display
 * showed while it ran. The fixture puts a background on page 0 and hooks the host's poll, where it
 * records palette changes and looks for the picture on page 1; the tests then search that record
 * in time order. Whether the title file is good, oversized, damaged or absent, the run must end
 * with page 0 drawn and shown, the default palette set and the image buffer released. The
 * damaged-file test builds its own rigs, since each case needs a fresh machine.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "machine/dos/host-files.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/palette.h"
#include "pictures/title-picture.h"
#include "support/shell-fixture.h"
#include "ui/error-traps.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

using Palette = std::array<uint16_t, 16>;

// The title image: stripes of colours 1..6 and 9..15 so the cycled entries show.
PlaneImage titleImage() {
  // Colours step every 10 pixels across and every 25 down: pixel (35, 50) gets 3 + 2 = 5. The
  // stripes thus use the cycled entries and the fixed ones.
  PlaneImage img = PlaneImage::blank(kTitleWidth, kTitleHeight);
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kTitleWidth; ++x) img.setPixel(x, y, (x / 10 + y / 25) % 16);
  return img;
}

// A claimed size above the real one pads the rectangle with 0xEE before the header is made, so the
// file is really that long; a smaller value, such as the default 0, changes nothing.
std::vector<uint8_t> titleFile(const PlaneImage& img, size_t claimed = 0) {
  std::vector<uint8_t> rect = encodeRectImage(img);
  if (claimed > rect.size()) rect.resize(claimed, 0xEE);
  return encodeMemoryImage(0x1234, 0, rect);
}

struct TitleTest : ::testing::Test {
  GameRig rig;
  Game& g = rig.g;
  std::vector<Palette> palettes;  // the hardware palette at each poll, when it changed
  bool sawPictureOnPage1 = false;
  PlaneImage image = titleImage();

  TitleTest() {
    rig.p.InitScreen();
    rig.p.SelectPages(0, 1);
    rig.patternPage(0);  // stands for the background already loaded into page 0
    // Only changes are recorded, so neighbouring entries differ and the list keeps their order.
    // The page comparison runs only while page 1 is shown, and stops once it has succeeded.
    rig.host.watch = [this](bool) {
      if (palettes.empty() || palettes.back() != rig.m.display.palette) palettes.push_back(rig.m.display.palette);
      if (rig.m.display.shownPage == 1 && !sawPictureOnPage1 && pictureOnPage1()) sawPictureOnPage1 = true;
    };
  }
  // Samples every third pixel in both directions, because this runs inside the poll. The picture
  // without its frames does not count.
  bool pictureOnPage1() {
    for (int y = 0; y < kTitleHeight; y += 3)
      for (int x = 0; x < kTitleWidth; x += 3)
        if (rig.pixel(1, kTitleX + x, kTitleY + y) != image.pixel(x, y)) return false;
    // The six dotted frames: every other pixel of their top edges in colour 7.
    for (int q = 0; q <= 10; q += 2) {
      // Each frame lies 2 pixels outside the one before. For q = 0 the edge spans 251 pixels, 205
      // to 455, and needs at least 124 dots; the 1 taken off allows for either starting phase.
      int dots = 0;
      for (int x = 205 - q; x <= 455 + q; ++x) dots += rig.pixel(1, x, 145 - q) == 7;
      if (dots < (251 + 2 * q) / 2 - 1) return false;
    }
    return true;
  }
  // Static, so that the damaged-file test can use it without the fixture.
  static Palette defaultCodes() {
    Palette p{};
    for (int i = 0; i < 16; ++i) p[size_t(i)] = uint16_t(defaultPalette().colourCode(i));
    return p;
  }
  bool pageBlank(int page) {
    // A plane holds 80 bytes for each of 400 lines, 32000 in all.
    for (int pl = 0; pl < 4; ++pl) {
      const uint8_t* d = rig.m.display.plane(page, pl);
      for (int i = 0; i < 32000; ++i)
        if (d[i]) return false;
    }
    return true;
  }
  void expectEndState() {
    EXPECT_EQ(rig.m.display.palette, defaultCodes());
    EXPECT_EQ(g.CurrentPalette, defaultPalette());
    EXPECT_EQ(rig.p.drawnPage(), 0);
    EXPECT_EQ(rig.p.shownPage(), 0);
    EXPECT_LE(g.titleImage.size(), 1u);
  }
};

TEST_F(TitleTest, WithoutTheFileOnlyTheScreenBlanksAndFadesIn) {
  // The simulated clock counts microseconds, so the time bounds do not depend on the speed of the
  // host.
  const uint64_t start = rig.m.clock.now();
  ShowTitlePicture(g);
  const double took = double(rig.m.clock.now() - start) / 1e6;
  EXPECT_GE(took, 0.32);
  EXPECT_LT(took, 0.34);
  expectEndState();
  // Blanked completely before the game screen fades in.
  EXPECT_NE(std::find(palettes.begin(), palettes.end(), Palette{}), palettes.end());
  EXPECT_FALSE(sawPictureOnPage1);
  // Page 0 keeps its background.
  GameRig reference;
  reference.patternPage(0);
  EXPECT_EQ(rig.pixel(0, 300, 200), reference.pixel(0, 300, 200));
}

TEST_F(TitleTest, PictureFadesInCyclesAndFadesOut) {
  rig.writeFile(kTitleFile, titleFile(image));
  const uint64_t start = rig.m.clock.now();
  ShowTitlePicture(g);
  // The lower bound adds up to 2.88 s: 64 palette steps of 10 ms, then 105 and 7 steps of 20 ms.
  const double took = double(rig.m.clock.now() - start) / 1e6;
  // 16 + 16 entries blanked and applied twice, 105 cycling and 7 fading steps.
  EXPECT_GE(took, 0.64 + 2.1 + 0.14);
  EXPECT_LT(took, 3.0);
  EXPECT_TRUE(sawPictureOnPage1);
  expectEndState();
  EXPECT_TRUE(pageBlank(1));

  const Palette def = defaultCodes();
  // After the blanking, the fade-in completes with the default palette on page 1, then
  // the cycling starts.
  auto blank = std::find(palettes.begin(), palettes.end(), Palette{});
  ASSERT_NE(blank, palettes.end());
  // The search starts at the blanking because the default palette may also have been recorded
  // before it.
  auto full = std::find(blank, palettes.end(), def);
  ASSERT_NE(full, palettes.end());
  // The last palette before entry 7 goes dark is the end of the cycling.
  auto fade = std::find_if(full, palettes.end(), [](const Palette& p) { return p[7] == 0; });
  ASSERT_NE(fade, palettes.end());
  // Entries may change one at a time, so a recorded palette can mix two passes. The loop therefore
  // asks only that each cycled entry holds one of the default colours 1 to 6.
  for (auto it = full; it != fade; ++it) {
    EXPECT_EQ((*it)[4], def[4]) << "entry 4 is never cycled";
    for (int q : {1, 2, 3, 5, 6}) {
      bool fromCycle = false;
      for (int k = 1; k <= 6; ++k) fromCycle |= (*it)[size_t(q)] == def[size_t(k)];
      EXPECT_TRUE(fromCycle) << "entry " << q;
    }
  }
  // Entry 7 is not cycled, so its going dark marks the fade-out and the palette just before is the
  // final cycling state. For entry 6, (20 + 6) mod 6 is 2, plus 1 gives 3.
  const Palette& last = *(fade - 1);
  // Pass 20: entry q shows entry ((20 + q) mod 6) + 1.
  for (auto [q, shows] : {std::pair{6, 3}, {5, 2}, {3, 6}, {2, 5}, {1, 4}})
    EXPECT_EQ(last[size_t(q)], def[size_t(shows)]) << "entry " << q;
  // The fade-out darkens 7 down to 1.
  auto dark = std::find_if(fade, palettes.end(), [](const Palette& p) {
    for (int q = 1; q <= 7; ++q)
      if (p[size_t(q)]) return false;
    return true;
  });
  EXPECT_NE(dark, palettes.end());
}

// The surplus lies behind a complete rectangle, so cutting the load at the buffer's end must still
// leave the picture intact.
TEST_F(TitleTest, AFileClaimingMoreThanTheBufferLoadsOnlyWhatFits) {
  rig.writeFile(kTitleFile, titleFile(image, 30000));
  ShowTitlePicture(g);
  EXPECT_TRUE(sawPictureOnPage1);
  expectEndState();
}

TEST(TitleFile, ADamagedOrUnreadableTitleIsPassedOverAndTheGameGoesOn) {
  const std::vector<uint8_t> good = titleFile(titleImage());
  std::vector<uint8_t> noMark = good;
  noMark[0] = 0;
  std::vector<uint8_t> noRectangle = good;
  // The rectangle follows the 7-byte file header: bytes 7 and 8 are its width, 9 and 10 its
  // height, low byte first. Setting byte 10 to 0x7F claims at least 32512 lines.
  noRectangle[7] = noRectangle[8] = 0;  // a rectangle 0 pixels wide
  std::vector<uint8_t> tooTall = good;
  tooTall[10] = 0x7F;  // taller than the buffer holds
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    std::function<void(GameRig&)> also;
  } cases[] = {
      {"empty", {}, {}},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 4), {}},
      {"no memory-image mark", noMark, {}},
      {"a rectangle of no width", noRectangle, {}},
      {"a rectangle taller than the buffer", tooTall, {}},
      {"a read error at its start", good, [](GameRig& r) { r.m.dos.hostFiles().faults.readErrorAt = 0; }},
      {"a read error inside", good, [](GameRig& r) { r.m.dos.hostFiles().faults.readErrorAt = 3000; }},
  };
  for (const Case& c : cases) {
    GameRig rig;
    rig.p.InitScreen();
    rig.p.SelectPages(0, 1);
    rig.patternPage(0);
    GameRig reference;
    reference.patternPage(0);
    rig.writeFile(kTitleFile, c.bytes);
    if (c.also) c.also(rig);
    ArmErrorTrap(rig.g);  // as start-up has it
    EXPECT_NO_THROW(ShowTitlePicture(rig.g)) << c.label;
    // The fault goes before the checks; the end state must match that of a run without the file.
    rig.m.dos.hostFiles().faults = {};
    EXPECT_TRUE(rig.p.trapArmed()) << c.label << ": start-up's trap is back in force";
    EXPECT_EQ(rig.m.display.palette, TitleTest::defaultCodes()) << c.label;
    EXPECT_EQ(rig.p.drawnPage(), 0) << c.label;
    EXPECT_EQ(rig.p.shownPage(), 0) << c.label;
    EXPECT_LE(rig.g.titleImage.size(), 1u) << c.label;
    EXPECT_EQ(rig.pixel(0, 300, 200), reference.pixel(0, 300, 200)) << c.label << ": page 0 keeps its background";
  }
}

// Mouse function 2 hides the pointer. The driver counts hide calls, so exactly one is expected.
TEST_F(TitleTest, HidesAShownPointer) {
  rig.withMouse();
  g.mouse.PointerShown = -1;
  ShowTitlePicture(g);
  EXPECT_EQ(rig.mouse.callsOf(2).size(), 1u);
  EXPECT_EQ(g.mouse.PointerShown, 0);
}

}  // namespace
}  // namespace tx::game
