/*
 * Checks the data that start-up prepares: the menu texts, the drive list, the link between size
 * items and grid sizes, the default state and the table sizes. In the lists, slot 0 holds a
 * heading or an empty string, so an item's number is also its index. Texts are kept as Shift-JIS
 * and turned into UTF-8 just for comparing. The functions under test fill the shared Game of a
 * rig, so each must be called before its results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "puzzle/board.h"
#include "support/shell-fixture.h"
#include "shell/menu-texts.h"
#include "shell/start-up.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

// Converts a whole list so that a mismatch prints as readable text and the expected values can be
// written as plain literals.
std::vector<std::string> utf8(const std::vector<platform::Bytes>& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(platform::toUtf8(s));
  return out;
}

TEST(MenuTexts, EveryListHoldsItsTextsInItsPlaces) {
  GameRig rig;
  ReadMenuTexts(rig.g);
  const MenuLists& m = rig.g.menus;
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    // A reference, so the comparison reads the game's own list and not a copy.
    const std::vector<platform::Bytes>& list;
    V expected;
  };
  const std::vector<Case> cases = {
      {"TopMenu", m.TopMenu, {"", "ゲーム開始", "バックアップ", "ユーティリティ", "ゲーム終了"}},
      {"StartMenu", m.StartMenu, {"", "新規ゲームの開始", "練習用ゲームの開始", "ゲームのやり直し"}},
      {"BackupMenu", m.BackupMenu, {"", "バックアップのロード", "バックアップのセーブ", "バックアップの内容"}},
      {"UtilityMenu", m.UtilityMenu, {"", "パズルデータ作成", "パズルデータの消去", "ドライブ変更", "画像の紹介"}},
      {"EndMenu", m.EndMenu, {"", "強制終了", "バックアップ後終了"}},
      {"SizeList",
       m.SizeList,
       {"パズル分割数", " ２ × ２ ", " ３ × ３ ", " ４ × ４ ", " ５ × ５ ", " ６ × ６ ", " ８ × ８ ", " ９ × ９ ",
        "１０×１０", "１２×１２", "１５×１５", "１８×１８", "２０×２０", "２４×２４"}},
      {"LevelList",
       m.LevelList,
       {"ゲームレベル", "1: 子供向き", "2: 初心者向き", "3: 中級者向き", "4: 上級者向き", "5: 達人向き"}},
      {"ConfirmList", m.ConfirmList, {"ARE YOU SURE ?", "ＯＫ", "ＣＡＮＣＥＬ"}},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(c.list), c.expected) << c.name;
  // TopMenu has five slots, but the empty slot 0 is not an entry.
  EXPECT_EQ(rig.g.ui.MenuBarEntries, 4);
  // Held as Shift-JIS: the size items are ten bytes wide, as the window lays them out.
  for (size_t i = 1; i < m.SizeList.size(); ++i) EXPECT_EQ(m.SizeList[i].size(), 10u) << i;
  // Compares the stored bytes themselves, two for each of the five characters. The UTF-8
  // comparison above could not show which encoding is held.
  EXPECT_EQ(m.TopMenu[1], "\x83\x51\x81\x5B\x83\x80\x8A\x4A\x8E\x6E");
}

TEST(MenuTexts, DriveListNamesEveryDrive) {
  struct Case {
    int count;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {{1, {"", "A DRIVE"}},
                                   {4, {"", "A DRIVE", "B DRIVE", "C DRIVE", "D DRIVE"}},
                                   {0, {""}}};
  // One rig serves all cases, so going from four drives to none also shows that the list is
  // rebuilt and not added to.
  GameRig rig;
  for (const auto& c : cases) {
    BuildDriveList(rig.g, c.count);
    EXPECT_EQ(utf8(rig.g.menus.DriveList), c.expected) << c.count;
  }
}

// Items count from 1 and kGridSizes from 0, hence the minus one. The two functions must undo each
// other for all 13 items.
TEST(MenuTexts, SizeItemsAndGridSizesCorrespond) {
  for (int item = 1; item <= 13; ++item) {
    EXPECT_EQ(SizeOfChoice(item), kGridSizes[item - 1]);
    EXPECT_EQ(ChoiceOfSize(kGridSizes[item - 1]), item);
  }
  // Sizes skip 7, so item 7 is the 9 x 9 grid while size 7 has no item. Item numbers outside 1 to
  // 13 and sizes that are not offered give 0.
  EXPECT_EQ(SizeOfChoice(7), 9);
  EXPECT_EQ(SizeOfChoice(0), 0);
  EXPECT_EQ(SizeOfChoice(14), 0);
  EXPECT_EQ(ChoiceOfSize(7), 0);
}

// Every field set here gets a value different from its default, so one that SetDefaults forgets
// keeps the old value and fails.
TEST(StartUpState, DefaultsReplaceWhateverWasThere) {
  GameRig rig;
  GameState& gs = rig.g.gs;
  gs.GridSize = 24;
  gs.Level = 5;
  gs.SizeChoice = 13;
  gs.PuzzleName = "OLD.GR4";
  gs.MoveCount = 55;
  gs.TargetCount = 66;
  gs.MatchCount = 77;
  gs.GameRunning = gs.InMoveMode = gs.PointerInPlay = gs.HintShown = -1;
  gs.MoveAxis = 1;
  gs.BoxColour = 7;
  gs.ColourPhase = 12;
  SetDefaults(rig.g);
  EXPECT_EQ(gs.GridSize, 9);
  EXPECT_EQ(gs.Level, 2);
  // Matches the grid size above: item 7 of the size list is 9 x 9.
  EXPECT_EQ(gs.SizeChoice, 7);
  EXPECT_EQ(gs.PuzzleName, "");
  EXPECT_EQ(gs.ShuffleSteps, 18);
  // The picture is 360 pixels square, and 360 / 9 gives panels of 40.
  EXPECT_EQ(gs.PanelSize, 40);
  // A panel of 40 x 40 pixels in four planes takes 800 bytes, or 400 words; the count has two
  // words more.
  EXPECT_EQ(gs.PanelWords, 402);
  EXPECT_EQ(gs.GameDate, "2026-12-23");
  EXPECT_EQ(gs.DriveChoice, 1);
  EXPECT_EQ(gs.MoveCount + gs.TargetCount + gs.MatchCount, 0);
  // The combined value is 0 only if each of the four flags is 0.
  EXPECT_EQ(gs.GameRunning | gs.InMoveMode | gs.PointerInPlay | gs.HintShown, 0);
  EXPECT_EQ(gs.MoveAxis, 0);
  EXPECT_EQ(gs.BoxColour, 0);
  EXPECT_EQ(gs.ColourPhase, 0);
}

TEST(StartUpState, TablesHaveTheirSizes) {
  GameRig rig;
  Game& g = rig.g;
  // Measured before the tables exist, so the last check sees only what they add. Three banks of
  // 16601 two-byte words come to 99606 bytes, and the check is a lower bound because other tables
  // may be charged too.
  const size_t before = rig.p.heapUsed();
  AllocateTables(g);
  for (const auto& bank : g.PanelBank) EXPECT_EQ(bank.size(), 16601u);
  EXPECT_EQ(g.PixelLineShort.size(), 95u);
  EXPECT_EQ(g.PixelLineLong.size(), 727u);
  EXPECT_EQ(g.StripWords, 10802);
  EXPECT_EQ(g.PickedItems.size(), 2u);
  EXPECT_EQ(g.IntroLines.size(), 4u);
  EXPECT_EQ(g.FileList.size(), 1u);
  EXPECT_EQ(g.ui.DashPatterns, (std::array<uint16_t, 4>{0x0F0F, 0x3C3C, 0xF0F0, 0xC3C3}));
  // The stores are charged to the heap budget.
  EXPECT_GE(rig.p.heapUsed() - before, size_t(3 * 16601 * 2));
}

}  // namespace
}  // namespace tx::game
