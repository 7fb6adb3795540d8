/*
 * Checks how picture files in the host folder reach the display planes of page 0, as two-file
 * screens, single plane files and four-plane pictures with a palette. The tests write their files
 * through the rig, call a loader, then read pixels or raw plane bytes back. The fixture selects
 * page 0 for drawing and page 1 for showing before a test starts, so a loader that writes to the
 * shown page can be told from one that writes to the drawn page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/formats/screen-files.h"
#include "pictures/palettes.h"
#include "pictures/screen-files.h"
#include "support/shell-fixture.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

struct ScreenFilesTest : ::testing::Test {
  GameRig rig;
  Game& g = rig.g;
  ScreenFilesTest() {
    rig.p.InitScreen();
    rig.p.SelectPages(0, 1);
  }
  // By default the whole plane window is copied and not just the 32000 picture bytes, so a write
  // past the picture is seen too.
  std::vector<uint8_t> plane(int page, int pl, size_t bytes = machine::Display::kPlaneWindow) {
    const uint8_t* d = rig.m.display.plane(page, pl);
    return {d, d + bytes};
  }
  static std::vector<uint8_t> pattern(size_t n, int salt) {
    std::vector<uint8_t> v(n);
    // The i / 80 term shifts the pattern by one per 80-byte line, which makes a misplaced line
    // visible. With salt 1, byte 0 is 1 and byte 80 is 1042 mod 256 = 18.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 13 + size_t(salt) + i / 80);
    return v;
  }
};

TEST_F(ScreenFilesTest, LightFileAllOnesGivesColourSevenEverywhere) {
  rig.writeFile("GAMEN2.DAT", std::vector<uint8_t>(32000, 0xFF));
  rig.writeFile("GAMEN1.DAT", std::vector<uint8_t>(32000, 0x00));
  // Page 0 starts with a pattern, so the loader has to clear old bits as well as set new ones.
  rig.patternPage(0);
  LoadScreenFiles(g, "GAMEN");
  for (int y = 0; y < 400; y += 3)
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(rig.pixel(0, x, y), 7) << x << "," << y;
  // The page shown meanwhile is not touched.
  EXPECT_EQ(plane(1, 0, 32000), std::vector<uint8_t>(32000, 0));
}

TEST_F(ScreenFilesTest, BackgroundMadeByTheCodecLoadsPixelForPixel) {
  PlaneImage screen = PlaneImage::blank(640, 400);
  // Two files with one bit per pixel can tell only four colours apart, so the picture keeps to
  // colours the encoder accepts.
  const int colours[4] = {0, 7, 8, 15};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) screen.setPixel(x, y, colours[(x / 3 + y / 7 + x * y) % 4]);
  ScreenFiles files;
  ASSERT_TRUE(encodeScreenFiles(screen, files));
  rig.writeFile("BACK1.DAT", files.file1);
  rig.writeFile("BACK2.DAT", files.file2);
  LoadScreenFiles(g, "BACK");
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(rig.pixel(0, x, y), screen.pixel(x, y)) << x << "," << y;
}

TEST_F(ScreenFilesTest, PlaneFilesOfEveryLengthStayInTheirPlane) {
  struct Case {
    const char* name;
    size_t length;  // 0: no file
  };
  const std::vector<Case> cases = {{"missing", 0}, {"short", 1000}, {"exact", 32000}, {"long", 40000}, {"huge", 65535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int page = 0; page < 2; ++page)
      for (int pl = 0; pl < 4; ++pl) {
        auto* d = rig.m.display.plane(page, pl);
        // The fill differs by plane and page, for example 0x34 for plane 2 of page 1, so bytes
        // that land in the wrong plane stand out.
        for (int i = 0; i < machine::Display::kPlaneWindow; ++i) d[i] = uint8_t(0x11 * (pl + 1) + page);
      }
    std::vector<std::vector<uint8_t>> before;
    for (int page = 0; page < 2; ++page)
      for (int pl = 0; pl < 4; ++pl) before.push_back(plane(page, pl));
    const auto bytes = pattern(c.length, 1);
    std::filesystem::remove(rig.folder / "SRC.B1");
    if (c.length) rig.writeFile("SRC.B1", bytes);
    LoadPlaneFile(g, "SRC.B1", kPlaneB);
    for (int page = 0; page < 2; ++page) {
      for (int pl = 0; pl < 4; ++pl) {
        std::vector<uint8_t> expected = before[size_t(page * 4 + pl)];
        if (page == 0 && pl == kPlaneB) {
          // A short file replaces only the beginning and the rest of the plane keeps its old
          // bytes. A file of 40000 bytes is cut at 32000, the size of a 640 by 400 plane.
          const size_t n = std::min<size_t>(c.length, 32000);
          std::copy_n(bytes.begin(), n, expected.begin());
        }
        EXPECT_EQ(plane(page, pl), expected) << "page " << page << " plane " << pl;
      }
    }
  }
}

TEST_F(ScreenFilesTest, SourcePictureLoadsFourPlanesAndItsPalette) {
  // The extensions are listed in plane order, 0 to 3.
  const char* extensions[4] = {".B1", ".R1", ".G1", ".E1"};
  std::vector<std::vector<uint8_t>> files;
  for (int pl = 0; pl < 4; ++pl) {
    files.push_back(pattern(32000, 40 * pl));
    rig.writeFile(std::string("SCENE") + extensions[pl], files.back());
  }
  std::vector<uint8_t> rgb(48);
  // Three bytes make one palette entry, so entry 2 comes from bytes 6 to 8, which hold 9, 8 and 7.
  for (size_t i = 0; i < 48; ++i) rgb[i] = uint8_t(15 - i % 16);
  rig.writeFile("SCENE.RGB", rgb);
  LoadSourcePicture(g, "SCENE");
  for (int pl = 0; pl < 4; ++pl) EXPECT_EQ(plane(0, pl, 32000), files[size_t(pl)]) << "plane " << pl;
  EXPECT_EQ(g.SourcePalette.entry[2], (PaletteEntry{rgb[6], rgb[7], rgb[8]}));
  EXPECT_EQ(rig.m.display.palette[2], g.SourcePalette.colourCode(2));
}

}  // namespace
}  // namespace tx::game
