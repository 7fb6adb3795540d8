/*
 * Brings a fresh Game to a usable state, then keeps the menus open. StartUp makes the tables
 * before SetDefaults fills the state, and loads the menu texts before the bar is drawn. MainLoop
 * relies on the MousePresent flag set there. RunTesserix calls StartUp once, but enters MainLoop
 * anew after each PlaySignal or MainLoopSignal.
 */
#include "shell/start-up.h"

#include "mouse/mouse.h"
#include "pictures/pause.h"
#include "pictures/screen-files.h"
#include "pictures/title-picture.h"
#include "puzzle/board.h"
#include "puzzle/panel-bank.h"
#include "puzzle/status-panel.h"
#include "shell/exit.h"
#include "shell/state/game.h"
#include "shell/menu-dispatch.h"
#include "shell/menu-texts.h"
#include "ui/error-traps.h"
#include "ui/file-list.h"
#include "ui/input.h"
#include "ui/menu-bar.h"
#include "ui/menu-window.h"
#include "ui/sound-effects.h"

namespace tx::game {

namespace {
// Elements of the tables start-up makes (element 0 included).
constexpr int kPickedItems = 2;
constexpr int kIntroLines = 4;
constexpr int kPixelLineShort = 95, kPixelLineLong = 727;
constexpr int kStripWidth = 360, kStripHeight = 120;
// Where the pointer waits at start-up: over the first menu-bar entry.
constexpr int kPointerStartY = 8, kPointerStartX = 40;
}  // namespace

void AllocateTables(Game& g) {
  platform::Platform& p = g.p;
  g.Board = {};
  g.SolvedBoard = {};
  g.StartBoard = {};
  for (auto& bank : g.PanelBank) p.Redim(bank, kPanelBankWords);
  g.ui.DashPatterns = {0x0F0F, 0x3C3C, 0xF0F0, 0xC3C3};
  g.PickedItems.assign(kPickedItems, 0);
  g.CurrentPalette = {};
  g.SourcePalette = {};
  g.IntroLines.assign(kIntroLines, platform::Bytes());
  g.FileList.assign(1, platform::Bytes());
  p.Redim(g.PixelLineShort, kPixelLineShort);
  p.Redim(g.PixelLineLong, kPixelLineLong);
  InitToolkitBuffers(g);
  // Only the size is worked out here; StripBuffers stay empty until picture creation runs.
  g.StripWords = GraphicsSaveWords(kStripWidth, kStripHeight);
}

void SetDefaults(Game& g) {
  GameState& gs = g.gs;
  gs.Level = 2;
  SetGridGeometry(gs, 9);  // ShuffleSteps 18, PanelSize 40, PanelWords 402
  // An index into SizeList, which must agree with the grid size above: its items run 2, 3, 4, 5,
  // 6, 8, 9, so item 7 is size 9.
  gs.SizeChoice = 7;
  gs.PuzzleName.clear();
  gs.GameDate = g.p.TodayText();
  // DriveList counts from 1, where item 1 is drive A.
  gs.DriveChoice = int16_t(CurrentDrive(g) + 1);
  gs.MoveCount = gs.TargetCount = gs.MatchCount = 0;
  gs.GameRunning = gs.InMoveMode = gs.PointerInPlay = gs.HintShown = 0;
  gs.MoveAxis = 0;
  gs.BoxColour = gs.ColourPhase = 0;
}

void StartUp(Game& g) {
  platform::Platform& p = g.p;
  ArmErrorTrap(g);
  p.InitScreen();
  p.DisarmTrap();

  if (MouseDetect(g)) {
    p.RunProgram("AUXPREP.EXE");  // its outcome is not used
    g.gs.MousePresent = -1;
  } else {
    g.gs.MousePresent = 0;
  }

  AllocateTables(g);
  CalibratePause(g);

  p.SelectPages(0, 1);
  LoadScreenFiles(g, "GAMEN");
  ShowTitlePicture(g);

  SetDefaults(g);
  p.SeedRandom(p.ClockSeconds());  // the only seeding

  // g.language must be set by now, since the texts are copied into g.menus in that language.
  ReadMenuTexts(g);
  BuildDriveList(g, DriveCount(g));

  p.SelectPages(0, 0);
  p.ClearText();
  p.GfxFill(kAreaLeft, kAreaTop, kAreaLeft + kAreaSide - 1, kAreaTop + kAreaSide - 1, 0);
  DrawStatusPanel(g);

  g.gs.PointerInPlay = 0;
  g.gs.GameRunning = 0;
  PlaySound(g, 5);
  DrawMenuBar(g, g.menus.TopMenu, 0);
  if (g.gs.MousePresent) {
    MouseHide(g);
    // The vertical position goes first.
    MouseSetPos(g, kPointerStartY, kPointerStartX);
  }
}

void MainLoop(Game& g) {
  for (;;) {
    WaitReturnUp(g);
    if (g.gs.MousePresent) MouseHide(g);
    // MenuDispatch handles an escape differently during a game, so the flag is cleared before the
    // menus open.
    g.gs.GameRunning = 0;
    MenuDispatch(g, 1);
  }
}

}  // namespace tx::game
