/*
 * Checks the two ways a program run ends here, the farewell screen of ExitGame and the message of
 * the error trap. Both endings arrive as a thrown platform::ProgramEnd, so the test can catch it
 * and still read the rig's screen afterwards. Each case gets a fresh GameRig with its screen
 * initialised first, and the trap tests arm the trap before raising an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "support/shell-fixture.h"
#include "shell/exit.h"
#include "shell/start-up.h"
#include "ui/error-traps.h"

namespace tx::game {
namespace {

using shelltest::attrAt;
using shelltest::GameRig;
using shelltest::rowText;

// True when all four 32000-byte planes of both pages hold only zero bytes; text is not looked at.
bool pagesBlank(const machine::Machine& m) {
  for (int page = 0; page < 2; ++page)
    for (int pl = 0; pl < 4; ++pl) {
      const uint8_t* d = m.display.plane(page, pl);
      for (int i = 0; i < 32000; ++i)
        if (d[i]) return false;
    }
  return true;
}

// Strips trailing spaces only, so the indent of a centred line still counts in a comparison.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ExitGame, FarewellScreenWithTheBackupLineOnlyWhereItBelongs) {
  struct Case {
    const char* name;
    int16_t entry, item, running;
    bool backupLine;
  };
  // Item 2 alone does not bring the backup line: with GameRunning at -1 the same choice must leave
  // it out.
  const std::vector<Case> cases = {
      {"forced exit at the menu", 4, 1, 0, false},
      {"forced exit during a game", 4, 1, -1, false},
      {"exit after backup at the menu", 4, 2, 0, true},
      {"exit after backup during a game", 4, 2, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    rig.p.InitScreen();
    // Both pages and a text row are dirtied first, otherwise the blank checks would pass even if
    // nothing were cleared.
    rig.patternPage(0);
    rig.patternPage(1);
    rig.p.TextLocate(10, 10);
    rig.p.TextPrint("LEFT OVER", false);
    rig.g.gs.MenuEntry = c.entry;
    rig.g.gs.LastMenuResult = c.item;
    rig.g.gs.GameRunning = c.running;
    try {
      ExitGame(rig.g);
      ADD_FAILURE() << "ExitGame returned";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.code, 0);
    }
    EXPECT_TRUE(pagesBlank(rig.m));
    std::vector<std::string> lines;
    for (int r = 1; r <= 25; ++r) lines.push_back(trimmed(rowText(rig.m, r)));
    std::vector<std::string> expected;
    if (c.backupLine) expected.push_back("バックアップは保存しません。");
    expected.insert(expected.end(), {"お疲れ様でしたァ～。(^o^)", "", "       Presented By R.KAZEHARA"});
    // Padding with empty strings to 25 rows makes any leftover text, such as the one at row 10,
    // fail the comparison.
    expected.resize(25);
    EXPECT_EQ(lines, expected);
    const int farewellRow = c.backupLine ? 2 : 1;
    EXPECT_EQ(attrAt(rig.m, farewellRow, 1), platform::Platform::attributeOf(7, 0));
  }
}

TEST(ExitGame, HidesAShownPointer) {
  GameRig rig;
  rig.p.InitScreen();
  rig.withMouse();
  rig.g.mouse.PointerShown = -1;
  EXPECT_THROW(ExitGame(rig.g), platform::ProgramEnd);
  EXPECT_EQ(rig.mouse.callsOf(2).size(), 1u);
}

TEST(ErrorTrap, DeviceErrorsResumeAndSetTheFlag) {
  for (int error : {68, 71, 76}) {
    SCOPED_TRACE(error);
    GameRig rig;
    rig.p.InitScreen();
    ArmErrorTrap(rig.g);
    rig.g.gs.DeviceErrorFlag = 0;
    rig.p.RaiseError(error);
    EXPECT_EQ(rig.g.gs.DeviceErrorFlag, 1);
    EXPECT_TRUE(rig.p.trapArmed());
    // Still armed: a second device error takes the same path.
    rig.g.gs.DeviceErrorFlag = 0;
    // The flag was zeroed again just before, so the 1 expected next can only come from this second
    // error.
    rig.p.RaiseError(error);
    EXPECT_EQ(rig.g.gs.DeviceErrorFlag, 1);
  }
}

TEST(ErrorTrap, OtherErrorsEndTheProgramWithTheirNumber) {
  struct Case {
    int error;
    std::string shown;
  };
  for (const Case& c : {Case{53, "予期せぬエラーが発生しました 53"}, Case{7, "予期せぬエラーが発生しました 7"},
                        Case{5, "予期せぬエラーが発生しました 5"}}) {
    SCOPED_TRACE(c.error);
    GameRig rig;
    rig.p.InitScreen();
    rig.p.TextPrint("BEFORE", true);
    ArmErrorTrap(rig.g);
    EXPECT_THROW(rig.p.RaiseError(c.error), platform::ProgramEnd);
    // The flag is set on the fatal path too; the exception is what tells it from a device error.
    EXPECT_EQ(rig.g.gs.DeviceErrorFlag, 1);
    // The text screen is cleared first; the number as printed numbers appear.
    EXPECT_EQ(rowText(rig.m, 1, 1, int(platform::sj(c.shown).size()) + 1), c.shown + " ");
    EXPECT_EQ(trimmed(rowText(rig.m, 2)), "");
  }
}

TEST(ErrorTrap, AFailingServiceTakesTheSamePath) {
  GameRig rig;
  rig.p.InitScreen();
  ArmErrorTrap(rig.g);
  EXPECT_THROW(rig.p.OpenTextIn("NOFILE.TXT"), platform::ProgramEnd);
  // The 14 double-byte characters fill 28 columns; a space, the two digits and a closing space
  // make 32.
  EXPECT_EQ(rowText(rig.m, 1, 1, 32), "予期せぬエラーが発生しました 53 ");
}

}  // namespace
}  // namespace tx::game
