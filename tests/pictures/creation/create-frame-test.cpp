// The frame of picture creation: its clamps, its keys and the drag, the line that shows
// its position, the blink that leaves no trace, and the move of the framed block into
// the picture area.
#include <gtest/gtest.h>

#include "support/create-fixture.h"
#include "pictures/creation/picture-creation.h"

namespace tx::game {
namespace {

using namespace createtest;

TEST(CreateFrame, ClampKeepsTheOutlineOnTheScreen) {
  struct Case {
    int16_t x, y, wantX, wantY;
  } cases[] = {
      {16, 16, 16, 16}, {1, 1, 1, 1},        {0, 0, 1, 1},     {-7, -8, 1, 1},   {279, 39, 279, 39},
      {280, 40, 279, 39}, {400, 300, 279, 39}, {-5, 50, 1, 39}, {300, -3, 279, 1}, {140, 20, 140, 20},
  };
  for (const Case& c : cases) {
    int16_t x = c.x, y = c.y;
    ClampFrame(x, y);
    EXPECT_EQ(x, c.wantX) << "from " << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << "from " << c.x << "," << c.y;
  }
}

// Page 1 drawn and shown, holding the source picture.
void ShowSourceOnPageOne(CreateRig& r) {
  const PlaneImage src = sourceScreen();
  for (int pl = 0; pl < 4; ++pl) std::copy(src.plane[size_t(pl)].begin(), src.plane[size_t(pl)].end(), r.m.display.plane(1, pl));
  r.p.SelectPages(1, 1);
}

TEST(CreateFrame, TheBlockMovesIntactFromEveryFramePosition) {
  struct Case {
    int x, y, lines;
  } cases[] = {
      {1, 1, 120},   {16, 16, 120},  {140, 20, 120}, {32, 28, 120}, {279, 29, 120},
      {279, 39, 120}, {1, 39, 120},  {137, 33, 120}, {5, 39, 1},    {200, 3, 1},
  };
  for (const Case& c : cases) {
    CreateRig r;
    ShowSourceOnPageOne(r);
    platform::WordArray buffer;
    r.p.Redim(buffer, size_t(platform::Platform::GraphicsSaveWords(kPictureSize, c.lines) + 1));
    MoveBlockToPictureArea(r.g, c.x, c.y, buffer, c.lines);
    const PlaneImage got = r.pictureArea(1);
    const PlaneImage want = sourceBlock(c.x, c.y);
    int wrongLines = 0, firstWrong = -1;
    for (int j = 0; j < kPictureSize; ++j) {
      bool same = true;
      for (int i = 0; i < kPictureSize && same; ++i) same = got.pixel(i, j) == want.pixel(i, j);
      if (!same && wrongLines++ == 0) firstWrong = j;
    }
    EXPECT_EQ(wrongLines, 0) << "block at " << c.x << "," << c.y << " in strips of " << c.lines
                             << ": first wrong picture line " << firstWrong;
  }
}

struct Positioned {
  std::string line;  // the "X=### Y=###" line just before RETURN
  CreationResult result;
  std::optional<PuzzleData> file;
};

Positioned Position(CreateRig& r, const std::vector<std::string>& keys) {
  Positioned out;
  r.frameKeys(keys);
  r.then([] {});  // a pass after the last key, which writes the line
  r.then([&] { out.line = rowText(r.m, 1, 1, 11); });
  r.press(scan::kReturn);
  out.result = ComposePicture(r.g, "SRC.B1", "OUT");
  if (r.exists("OUT.GR4")) out.file = decodePuzzleRecords(r.fileBytes("OUT.GR4"));
  return out;
}

TEST(CreateFrame, KeysMoveTheFrameAndTheLineShowsWhere) {
  const std::vector<std::string> right40(40, "right"), down10(10, "down"), two30(30, "2");
  std::vector<std::string> centreThenRight18AndSix{"5"};
  for (int i = 0; i < 18; ++i) centreThenRight18AndSix.push_back("right");  // 284, clamped to 279
  centreThenRight18AndSix.push_back("6");
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int x, y;
  } cases[] = {
      {"the first pass shows the start", {}, 16, 16},
      {"5 centres the frame", {"5"}, 140, 20},
      {"4", {"4"}, 15, 16},
      {"6", {"6"}, 17, 16},
      {"8", {"8"}, 16, 15},
      {"2", {"2"}, 16, 17},
      {"7", {"7"}, 15, 15},
      {"9", {"9"}, 17, 15},
      {"1", {"1"}, 15, 17},
      {"3", {"3"}, 17, 17},
      {"cursor left steps 8", {"left"}, 8, 16},
      {"cursor left stops at 1", {"left", "left", "left"}, 1, 16},
      {"cursor right steps 8", {"right"}, 24, 16},
      {"cursor up stops at 1", {"up", "up", "up"}, 16, 1},
      {"cursor down steps 8", {"down"}, 16, 24},
      {"cursor right stops at 279", right40, 279, 16},
      {"6 at 279 is clamped back in the same pass", centreThenRight18AndSix, 279, 20},
      {"cursor down stops at 39", down10, 16, 39},
      {"2 stops at 39", two30, 16, 39},
      {"other keys do nothing", {"a", "0", "*"}, 16, 16},
  };
  for (const Case& c : cases) {
    CreateRig r;
    const Positioned got = Position(r, c.keys);
    char want[16];
    std::snprintf(want, sizeof want, "X=%3d Y=%3d", c.x, c.y);
    EXPECT_EQ(got.line, want) << c.name;
    EXPECT_EQ(got.result.outcome, CreationOutcome::kWritten) << c.name;
    ASSERT_TRUE(got.file) << c.name;
    EXPECT_TRUE(got.file->picture == sourceBlock(c.x, c.y)) << c.name << ": the file holds the framed block";
    EXPECT_EQ(got.file->palette, sourcePalette()) << c.name;
  }
}

TEST(CreateFrame, TheLowestFramePositionYieldsSourceLines39To398) {
  CreateRig r;
  const Positioned got = Position(r, std::vector<std::string>(6, "down"));
  EXPECT_EQ(got.line, "X= 16 Y= 39");
  ASSERT_TRUE(got.file);
  for (int j : {0, 119, 120, 239, 240, 250, 359}) {
    bool same = true;
    for (int i = 0; i < kPictureSize && same; ++i) same = got.file->picture.pixel(i, j) == sourceColour(16 + i, 39 + j);
    EXPECT_TRUE(same) << "picture line " << j << " is source line " << 39 + j;
  }
}

TEST(CreateFrame, TheBlinkingFrameLeavesNoTrace) {
  CreateRig r;
  std::vector<uint8_t> during;
  r.frameKeys({"5", "3", "left"});
  // A pass of the phase in which the frame is away.
  for (int i = 0; i < kFrameBlinkPasses; ++i) r.then([] {});
  r.then([&] { during = r.page(1); });
  r.press(scan::kEsc);
  const CreationResult res = ComposePicture(r.g, "SRC.B1", "OUT");
  EXPECT_EQ(res.outcome, CreationOutcome::kCancelled);
  const PlaneImage src = sourceScreen();
  std::vector<uint8_t> source;
  for (int pl = 0; pl < 4; ++pl) source.insert(source.end(), src.plane[size_t(pl)].begin(), src.plane[size_t(pl)].end());
  ASSERT_EQ(during.size(), source.size());
  // The page shows the source exactly, after passes that drew and erased the frame.
  size_t diff = 0;
  while (diff < source.size() && during[diff] == source[diff]) ++diff;
  EXPECT_EQ(diff, source.size()) << "first difference at plane " << diff / kPlaneBytes << " byte "
                                 << diff % kPlaneBytes;
  EXPECT_FALSE(r.exists("OUT.GR4")) << "ESC writes nothing";
}

// At the loop's pace: the frame is there while the loop waits for input for a number of
// passes, then away for as many; a key starts a drawn phase at once.
TEST(CreateFrame, TheFrameBlinksAtTheLoopsPace) {
  CreateRig r;
  // The outline one pixel outside the block at (140, 20): a dashed line from (139, 19)
  // to (500, 380).
  const std::vector<std::pair<int, int>> outline = {{139, 19}, {140, 19}, {139, 20}, {500, 380}, {139, 380},
                                                    {500, 19}, {200, 19}, {139, 200}};
  auto framed = [&] {
    for (auto [x, y] : outline)
      if (r.pixel(1, x, y) != sourceColour(x, y)) return true;
    return false;
  };
  std::string seen, want;
  r.typeText("5");
  const int passes = 2 * kFrameBlinkPasses + 4;
  for (int i = 0; i < passes; ++i) {
    r.then([&] { seen += framed() ? '#' : '.'; });
    want += i % (2 * kFrameBlinkPasses) < kFrameBlinkPasses ? '#' : '.';
  }
  r.typeText("5");  // input starts a drawn phase: a moved frame shows at once
  r.then([&] { seen += framed() ? '#' : '.'; });
  want += '#';
  r.press(scan::kEsc);
  ComposePicture(r.g, "SRC.B1", "OUT");
  EXPECT_EQ(seen, want) << "one mark an idle poll: # the frame drawn, . away";
}

TEST(CreateFrame, TheEdgeImagesAreDashedLinesInColourSeven) {
  CreateRig r;
  r.press(scan::kEsc);
  ComposePicture(r.g, "SRC.B1", "OUT");
  struct Edge {
    const char* name;
    const platform::WordArray& image;
    int w, h;
  } edges[] = {{"horizontal", r.g.PixelLineShort, 362, 1}, {"vertical", r.g.PixelLineLong, 1, 362}};
  for (const Edge& e : edges) {
    ASSERT_GE(e.image.size(), 2u) << e.name;
    EXPECT_EQ(e.image[0], e.w) << e.name;
    EXPECT_EQ(e.image[1], e.h) << e.name;
    // Pixels along the edge, in the order of the rectangle image: B, R, G, E per line.
    const auto bytes = e.image.bytes().subspan(4);
    const int per = (e.w + 7) / 8;
    std::vector<int> colours;
    for (int j = 0; j < e.h; ++j)
      for (int i = 0; i < e.w; ++i) {
        int c = 0;
        for (int pl = 0; pl < 4; ++pl) c |= (bytes[size_t((j * 4 + pl) * per + i / 8)] >> (7 - i % 8) & 1) << pl;
        colours.push_back(c);
      }
    // Runs of 8 set and 8 clear pixels, all set ones colour 7; the corner pixel at the
    // far end belongs to the next side of the outline, so the last two runs may be
    // shorter.
    std::vector<int> runs;
    for (size_t i = 0; i < colours.size(); ++i) {
      EXPECT_TRUE(colours[i] == 0 || colours[i] == 7) << e.name << " pixel " << i;
      if (i == 0 || (colours[i] != 0) != (colours[i - 1] != 0)) runs.push_back(0);
      ++runs.back();
    }
    ASSERT_GE(runs.size(), 40u) << e.name;
    for (size_t k = 0; k + 2 < runs.size(); ++k) EXPECT_EQ(runs[k], 8) << e.name << " run " << k << " of " << ::testing::PrintToString(runs);
  }
}

TEST(CreateFrame, DraggingWithTheLeftButtonMovesTheFrame) {
  CreateRig r;
  r.withMouse();
  std::string line;
  r.then([&] { r.mouse.buttons = 1; });   // pressed: the first dragging pass
  r.then([&] { r.mouse.x += 30, r.mouse.y += 4; });
  r.then([&] { r.mouse.x += 25, r.mouse.y -= 1; });
  r.then([&] { r.mouse.buttons = 0; });   // released
  r.then([&] { r.mouse.x += 100; });      // moving without a button does nothing
  r.then([] {});
  r.then([&] { line = rowText(r.m, 1, 1, 11); });
  r.then([&] { r.mouse.buttons = 2; });   // the right button accepts
  r.then([&] { r.mouse.buttons = 0; });
  const CreationResult res = ComposePicture(r.g, "SRC.B1", "OUT");
  EXPECT_EQ(line, "X= 71 Y= 19");
  EXPECT_EQ(res.outcome, CreationOutcome::kWritten);
  const auto file = decodePuzzleRecords(r.fileBytes("OUT.GR4"));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->picture == sourceBlock(71, 19));
}

TEST(CreateFrame, DraggingIsClampedLikeKeys) {
  CreateRig r;
  r.withMouse();
  std::string line;
  r.then([&] { r.mouse.buttons = 1; });
  r.then([&] { r.mouse.x -= 100, r.mouse.y += 100; });
  r.then([] {});  // the pass that sees the move
  r.then([&] { line = rowText(r.m, 1, 1, 11); });
  r.then([&] { r.mouse.buttons = 0; });
  r.press(scan::kEsc);
  ComposePicture(r.g, "SRC.B1", "OUT");
  EXPECT_EQ(line, "X=  1 Y= 39");
}

}  // namespace
}  // namespace tx::game
