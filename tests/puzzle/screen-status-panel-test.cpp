/*
 * Checks the text and colours that the status panel writes to the text screen, and the helpers
 * that bring its fields to a fixed width. StatusPanelTest fills the game state with one set of
 * values; a test changes some of them, draws the panel or a single field, and reads characters and
 * attributes back from the machine. The state must be set before the call, as the drawing shows
 * the values it finds then. The fixed widths let a short value cover a longer one drawn earlier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/status-panel.h"
#include "support/shell-fixture.h"
#include "platform/sjis.h"
#include "shell/menu-texts.h"

namespace tx::game {
namespace {

using shelltest::attrAt;
using shelltest::GameRig;
using shelltest::rowText;
using platform::Platform;

TEST(StatusFields, NumbersAreZeroFilledToTheirWidth) {
  struct Case {
    int32_t value;
    int width;
    std::string expected;
  };
  // A value with too many digits loses its leading ones: 123456789 in a width of 8 becomes
  // 23456789.
  const std::vector<Case> cases = {{123, 8, "00000123"}, {99'999'999, 8, "99999999"}, {0, 8, "00000000"},
                                   {5, 3, "005"},        {576, 3, "576"},             {123456789, 8, "23456789"}};
  for (const auto& c : cases) EXPECT_EQ(ZeroFilled(c.value, c.width), c.expected) << c.value;
}

TEST(StatusFields, SizeMatchAndNameFields) {
  EXPECT_EQ(SizeField(9), "9 X 9  ");
  EXPECT_EQ(SizeField(24), "24 X 24");
  EXPECT_EQ(SizeField(2), "2 X 2  ");
  // The second argument is the grid's side and the total shown is its square: 9 gives 081, 24
  // gives 576.
  EXPECT_EQ(MatchField(5, 9), "005/081");
  EXPECT_EQ(MatchField(5, 24), "005/576");
  EXPECT_EQ(MatchField(12, 9), "012/081");
  EXPECT_EQ(NameField("CAT.GR4"), "CAT.GR4            ");
  // Names fill exactly 19 columns, so the alphabet is cut after S and shorter names are padded
  // with spaces.
  EXPECT_EQ(NameField("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(NameField(""), std::string(19, ' '));
}

struct StatusPanelTest : ::testing::Test {
  GameRig rig;
  Game& g = rig.g;
  StatusPanelTest() {
    rig.p.InitScreen();
    BuildDriveList(g, 3);
    // Choice 2 is the drive the panel must show as B.
    g.gs.DriveChoice = 2;
    g.gs.GameDate = "2026-12-23";
    g.gs.PuzzleName = "FLOWERS.GR4";
    g.gs.GridSize = 9;
    g.gs.Level = 4;
    g.gs.TargetCount = 36;
    g.gs.MoveCount = 123;
    g.gs.MatchCount = 5;
  }
};

TEST_F(StatusPanelTest, DrawsEveryFieldInItsPlaceAndColour) {
  DrawStatusPanel(g);
  const machine::Machine& m = rig.m;
  struct Field {
    int row, column;
    std::string text;
    int fg, bg;
  };
  const std::vector<Field> fields = {
      {15, 57, "B", 0, 6},
      {15, 60, "FLOWERS.GR4        ", 6, 0},
      {16, 57, "DATE:2026-12-23", 6, 0},
      {17, 57, "分割数  = ", 2, 0},
      {18, 57, "レベル  = ", 2, 0},
      {19, 57, "目標値  = ", 2, 0},
      {20, 57, "カウント= ", 2, 0},
      {21, 57, "合致数  = ", 2, 0},
      {17, 68, "9 X 9  ", 7, 0},
      {18, 68, "4", 7, 0},
      {19, 68, "00000036", 7, 0},
      {20, 68, "00000123", 7, 0},
      {21, 68, "005/081", 7, 0},
      {23, 57, "Tesserix Ver.3.00", 3, 0},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.text);
    const std::string sjis = platform::sj(f.text);
    // The width is counted in Shift-JIS bytes, because a Japanese character takes two bytes and
    // two screen columns. A label of three such characters and four single ones covers 10 columns,
    // 57 to 66, just short of the values at 68.
    EXPECT_EQ(rowText(m, f.row, f.column, int(sjis.size())), f.text);
    EXPECT_EQ(attrAt(m, f.row, f.column), Platform::attributeOf(f.fg, f.bg));
    // Looking at the last cell as well shows that the colour reaches to the end of the field,
    // padding included.
    EXPECT_EQ(attrAt(m, f.row, f.column + int(sjis.size()) - 1), Platform::attributeOf(f.fg, f.bg));
  }
}

TEST_F(StatusPanelTest, ModeLineFollowsThePlayState) {
  struct Case {
    int16_t running, moveMode;
    std::string text;
    int fg;
  };
  // The move mode counts only while a game is running: the third case has it set, yet the version
  // line appears.
  const std::vector<Case> cases = {{-1, 0, "  SELECT A PANEL     ", 19},
                                   {-1, -1, "  MOVE YOUR PANEL    ", 19},
                                   {0, -1, "Tesserix Ver.3.00", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    g.gs.GameRunning = c.running;
    g.gs.InMoveMode = c.moveMode;
    DrawStatusPanel(g);
    EXPECT_EQ(rowText(rig.m, 23, 57, int(c.text.size())), c.text);
    EXPECT_EQ(attrAt(rig.m, 23, 57), Platform::attributeOf(c.fg, 0));
  }
}

TEST_F(StatusPanelTest, ShorterValuesLeaveNothingOfLongerOnesBehind) {
  g.gs.GridSize = 24;
  g.gs.PuzzleName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  g.gs.MatchCount = 300;
  DrawStatusPanel(g);
  EXPECT_EQ(rowText(rig.m, 17, 68, 7), "24 X 24");
  EXPECT_EQ(rowText(rig.m, 15, 60, 21), "ABCDEFGHIJKLMNOPQRS  ");
  EXPECT_EQ(rowText(rig.m, 21, 68, 7), "300/576");
  g.gs.GridSize = 9;
  g.gs.PuzzleName = "A.GR4";
  g.gs.MatchCount = 5;
  DrawStatusPanel(g);
  // Reads one column more than the field is wide, so a character left just behind it would show.
  EXPECT_EQ(rowText(rig.m, 17, 68, 8), "9 X 9   ");
  EXPECT_EQ(rowText(rig.m, 15, 60, 21), "A.GR4                ");
  EXPECT_EQ(rowText(rig.m, 21, 68, 7), "005/081");
}

TEST_F(StatusPanelTest, PositionAndCountsRewriteOnlyTheirFields) {
  DrawStatusPanel(g);
  // The cursor counts from 0 and is shown from 1, so 4 and 11 appear as 5 and 12.
  g.gs.CursorX = 4;
  g.gs.CursorY = 11;
  ShowPosition(g);
  EXPECT_EQ(rowText(rig.m, 22, 57, 16), "LOCATE X= 5 Y=12");
  EXPECT_EQ(attrAt(rig.m, 22, 57), Platform::attributeOf(7, 0));
  g.gs.MoveCount = 99'999'999;
  g.gs.MatchCount = 81;
  g.gs.GridSize = 24;  // not redrawn by the single fields
  ShowMoveCount(g);
  ShowMatchCount(g);
  EXPECT_EQ(rowText(rig.m, 20, 68, 8), "99999999");
  // The total stays at 081 although the grid size is now 24, so ShowMatchCount must write just the
  // count in front of the slash.
  EXPECT_EQ(rowText(rig.m, 21, 68, 7), "081/081");
  EXPECT_EQ(rowText(rig.m, 17, 68, 7), "9 X 9  ");
  EXPECT_EQ(attrAt(rig.m, 20, 68), Platform::attributeOf(7, 0));
}

}  // namespace
}  // namespace tx::game
