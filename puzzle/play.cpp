/*
 * Drives a game as an endless series of passes, each handled by SELECT or MOVE mode, with the
 * pass's return value choosing the mode of the next one. A pass reads input first, then updates
 * the cursor or the target cell in GameState, and redraws what changed. In MOVE mode the target is
 * only a wish: the panel follows it one cell per pass. The loop has no exit of its own, so control
 * leaves it by an exception or by the end of the program.
 */
#include "puzzle/play.h"

#include <algorithm>

#include "mouse/mouse.h"
#include "puzzle/board.h"
#include "puzzle/complete.h"
#include "puzzle/game-screen.h"
#include "puzzle/hint-view.h"
#include "puzzle/play-keys.h"
#include "puzzle/status-panel.h"
#include "shell/state/control.h"
#include "shell/state/game.h"
#include "ui/input.h"
#include "ui/menu-bar.h"
#include "ui/sound-effects.h"

namespace tx::game {

CellPair CellAtPixel(const GameState& gs, int x, int y) {
  return {int16_t(PixelToColumn(gs, x)), int16_t(PixelToRow(gs, y))};
}

namespace {

constexpr int kVertical = 1, kHorizontal = 0;
constexpr int kSoundPick = 2, kSoundPutDown = 3, kSoundStart = 5;

class Play {
 public:
  explicit Play(Game& g) : g_(g), p_(g.p), gs_(g.gs) {}

  [[noreturn]] void Run() {
    Begin();
    bool move = false;
    EnterSelect();
    for (;;) move = move ? MovePass() : SelectPass();
  }

 private:
  // ---- pointer helpers: every mouse call is skipped without a driver ----
  void Show() {
    if (gs_.MousePresent) MouseShow(g_);
  }
  void Hide() {
    if (gs_.MousePresent) MouseHide(g_);
  }
  CellPair Cursor() const { return {gs_.CursorX, gs_.CursorY}; }
  void CursorPointer() { PointerToCell(g_, gs_.CursorY, gs_.CursorX); }
  void TargetPointer() { PointerToCell(g_, gs_.TargetCell.y, gs_.TargetCell.x); }
  // Cells count from 0 here: with a PanelSize of 40, cell (2, 1) starts 80 pixels right of
  // kAreaLeft and 40 below kAreaTop.
  CellPair CellOrigin(CellPair c) const {
    return {int16_t(c.x * gs_.PanelSize + kAreaLeft), int16_t(c.y * gs_.PanelSize + kAreaTop)};
  }
  void EraseOutline(CellPair origin) {
    p_.GfxBox(origin.x, origin.y, origin.x + gs_.PanelSize, origin.y + gs_.PanelSize, 0);
  }

  // Waiting for RETURN first keeps a key still held from the menu from picking up a panel at once.
  void Begin() {
    WaitReturnUp(g_);
    DrawMenuBar(g_, g_.menus.TopMenu, 0);
    Hide();
    PlaySound(g_, kSoundStart);
    const int n = gs_.GridSize;
    // Copied before the first pass, so StartBoard holds the arrangement that play begins with.
    for (int y = 1; y <= n; ++y)
      for (int x = 1; x <= n; ++x) g_.StartBoard(x, y) = g_.Board(x, y);
    gs_.GameRunning = -1;
    p_.SelectPages(0, 0);
    DrawStatusPanel(g_);
    gs_.PointerInPlay = -1;
    Show();
    gs_.CursorX = gs_.CursorY = int16_t(n / 2);
    CheckSolved(g_);
    // These limits are themselves outside the click test in SelectPass: 9 panels of 40 pixels give
    // boardRight 391, so x = 390 is the last column accepted.
    s_.boardRight = n * gs_.PanelSize + 31;
    s_.boardBottom = n * gs_.PanelSize + 27;
    s_.prevCursor = Cursor();
    CursorPointer();
  }

  // ---- SELECT mode ----
  void EnterSelect() {
    // Undoes the narrower range set by EnterMove, so the pointer can reach the menu bar again.
    // Rows come before columns in these arguments.
    if (gs_.MousePresent) MouseSetRanges(g_, 0, 0, 399, 639);
    WaitReturnUp(g_);
    gs_.InMoveMode = 0;
    gs_.PointerInPlay = -1;
    Show();
    Hide();
    DrawCellBox(g_, gs_.CursorY, gs_.CursorX, gs_.BoxColour);
    Show();
    DrawStatusPanel(g_);
  }

  // One pass; true when MOVE mode begins.
  bool SelectPass() {
    const int n = gs_.GridSize;
    const int16_t command = ReadCommandKey(g_, y_, x_, left_, right_, key_);
    if (key_ == kKeyLeft) gs_.CursorX = int16_t(std::max(gs_.CursorX - 1, 0));
    if (key_ == kKeyRight) gs_.CursorX = int16_t(std::min(gs_.CursorX + 1, n - 1));
    if (key_ == kKeyUp) gs_.CursorY = int16_t(std::max(gs_.CursorY - 1, 0));
    if (key_ == kKeyDown) gs_.CursorY = int16_t(std::min(gs_.CursorY + 1, n - 1));
    if (key_ == kKeyLeft || key_ == kKeyRight || key_ == kKeyUp || key_ == kKeyDown) CursorPointer();
    if (key_ == "*") {
      gs_.BoxColour = NextBoxColour(gs_.BoxColour);
      Hide();
      // prevCursor is where the box stands on screen, so the new colour covers the old one there.
      DrawCellBox(g_, s_.prevCursor.y, s_.prevCursor.x, gs_.BoxColour);
      Show();
    }
    if (IsHelpKey(key_) || (left_ && OnHelpLabel(y_, x_))) {
      HintView(g_);
      CursorPointer();
      EnterSelect();
      return false;
    }
    // Reached with a normal return only when the command leaves this game in play; a command that
    // calls JumpToPlay throws past this point. The menu may have drawn over the screen, so the
    // mode is entered afresh.
    if (command >= 1 && command <= kMenuBarEntries) {
      g_.commands.openMenu(g_, command);
      CursorPointer();
      EnterSelect();
      return false;
    }
    if (!left_) {
      if (key_ == kKeyReturn) {
        // Picking by RETURN pins the pointer to the cell's corner, whereas a click below pins it
        // to the pixel clicked.
        s_.pinPoint = CellOrigin(Cursor());
        PlaySound(g_, kSoundPick);
        EnterMove();
        return true;
      }
      // Comparing with the last drawn cell limits the erase and redraw to passes in which the
      // cursor changed.
      if (Cursor() != s_.prevCursor) {
        CheckSolved(g_);
        Hide();
        DrawCellBox(g_, s_.prevCursor.y, s_.prevCursor.x, 0);
        DrawCellBox(g_, gs_.CursorY, gs_.CursorX, gs_.BoxColour);
        Show();
      }
      ShowPosition(g_);
      s_.prevCursor = Cursor();
      return false;
    }
    // A click below the menu bar: the panel is the one the pointer first reaches inside
    // the board.
    Hide();
    DrawCellBox(g_, s_.prevCursor.y, s_.prevCursor.x, 0);
    Show();
    for (;;) {
      MouseStatus(g_, y_, x_, left_, right_);
      // The strict limits make sure that CellAtPixel gets a pixel inside the board and not one on
      // its frame.
      if (x_ > kAreaLeft && x_ < s_.boardRight && y_ > kAreaTop && y_ < s_.boardBottom) break;
    }
    const CellPair cell = CellAtPixel(gs_, x_, y_);
    gs_.CursorX = cell.x;
    gs_.CursorY = cell.y;
    s_.pinPoint = {x_, y_};
    PlaySound(g_, kSoundPick);
    EnterMove();
    return true;
  }

  // ---- MOVE mode ----
  void EnterMove() {
    // InMoveMode is set before DrawStatusPanel, which reads it to choose the prompt. Starting the
    // target on the cursor means no direction is found until the player steers.
    gs_.InMoveMode = -1;
    gs_.PointerInPlay = 0;
    Hide();
    if (gs_.MousePresent) MouseSetRanges(g_, kAreaTop, kAreaLeft, kAreaTop + kAreaSide - 1, kAreaLeft + kAreaSide - 1);
    gs_.TargetCell = Cursor();
    gs_.PrevTarget = gs_.TargetCell;
    DrawStatusPanel(g_);
    s_.boxOrigin = CellOrigin(Cursor());
  }

  // One pass; false when SELECT mode begins again.
  bool MovePass() {
    const int n = gs_.GridSize;
    CellPair& target = gs_.TargetCell;
    const int16_t command = ReadCommandKey(g_, y_, x_, left_, right_, key_);
    if (gs_.MousePresent) {
      if (!left_) {
        // Holding the idle pointer on the panel makes the next drag start from the panel's own
        // cell.
        MouseSetPos(g_, s_.pinPoint.y, s_.pinPoint.x);
      } else {
        target = CellAtPixel(gs_, x_, y_);  // dragging steers the panel
      }
    }
    if (!key_.empty()) {
      if (IsHelpKey(key_)) HintView(g_);
      if (key_ == kKeyLeft) --target.x;
      if (key_ == kKeyRight) ++target.x;
      if (key_ == kKeyUp) --target.y;
      if (key_ == kKeyDown) ++target.y;
      if (key_ == "*") gs_.BoxColour = NextBoxColour(gs_.BoxColour);
      // An arrow at the edge has no effect: with n = 4, right from column 3 gives 4, which is cut
      // back to 3.
      target.x = int16_t(std::clamp<int>(target.x, 0, n - 1));
      target.y = int16_t(std::clamp<int>(target.y, 0, n - 1));
      TargetPointer();
    }
    if (command >= 1 && command <= kMenuBarEntries) {
      g_.commands.openMenu(g_, command);
      TargetPointer();
      // Entering the mode again puts the target back on the cursor, so steering left over from
      // before the menu is dropped.
      EnterMove();
      return true;
    }
    if (key_ == kKeyEsc || key_ == kKeyReturn || right_) {
      EraseOutline(s_.boxOrigin);
      PlaySound(g_, kSoundPutDown);
      CursorPointer();
      EnterSelect();
      return false;
    }
    // The axis follows the one coordinate that differs from PrevTarget. From (2, 2), a target of
    // (2, 3) selects vertical; a target of (3, 3) differs in both, so the axis in force stays.
    if (target.x == gs_.PrevTarget.x && target.y != gs_.PrevTarget.y) gs_.MoveAxis = kVertical;
    if (target.y == gs_.PrevTarget.y && target.x != gs_.PrevTarget.x) gs_.MoveAxis = kHorizontal;

    int direction = 0;
    if (gs_.MoveAxis == kVertical) {
      if (target.y < gs_.CursorY && gs_.CursorY >= 1) direction = kUp;
      else if (target.y > gs_.CursorY && gs_.CursorY <= n - 2) direction = kDown;
    } else {
      if (target.x < gs_.CursorX && gs_.CursorX >= 1) direction = kLeft;
      else if (target.x > gs_.CursorX && gs_.CursorX <= n - 2) direction = kRight;
    }
    // MovePanel is not called at all when no direction was found.
    const bool moved = direction != 0 && MovePanel(g_, direction);
    if (moved) {
      const bool column = direction == kUp || direction == kDown;
      // Lines count from 1 and the cursor from 0, hence the + 1; a vertical move redraws a column,
      // a horizontal one a row.
      DrawLine(g_, direction, column ? gs_.CursorX + 1 : gs_.CursorY + 1);
      ShowMoveCount(g_);
      // The pin travels with the panel, one PanelSize per move, so it keeps its place within the
      // panel.
      const int step = gs_.PanelSize;
      if (direction == kUp) s_.pinPoint.y = int16_t(s_.pinPoint.y - step);
      if (direction == kDown) s_.pinPoint.y = int16_t(s_.pinPoint.y + step);
      if (direction == kLeft) s_.pinPoint.x = int16_t(s_.pinPoint.x - step);
      if (direction == kRight) s_.pinPoint.x = int16_t(s_.pinPoint.x + step);
    }
    ShowPosition(g_);
    const bool solved = CheckSolved(g_);
    ShowMatchCount(g_);
    if (solved) {
      EraseOutline(s_.boxOrigin);
      CompleteGame(g_);
    }
    // After a move the outline is cleared at the old cell before boxOrigin changes. Returning here
    // leaves PrevTarget alone, so the axis holds while the panel is still travelling towards the
    // target.
    if (moved) {
      EraseOutline(s_.boxOrigin);
      s_.boxOrigin = CellOrigin(Cursor());
      return true;
    }
    SetBoxRect(g_.ui.march, s_.boxOrigin.y, s_.boxOrigin.y + gs_.PanelSize, s_.boxOrigin.x,
               s_.boxOrigin.x + gs_.PanelSize);
    DrawMarchingBox(g_, gs_.ColourPhase, gs_.BoxColour);
    gs_.ColourPhase = NextColourPhase(gs_.ColourPhase);
    gs_.PrevTarget = target;
    return true;
  }

  Game& g_;
  platform::Platform& p_;
  GameState& gs_;
  PlayState s_;
  // The pointer and key of the last read; the pointer values stay as they were without
  // a mouse, so no button is ever down then.
  int16_t y_ = 0, x_ = 0, left_ = 0, right_ = 0;
  platform::Bytes key_;
};

}  // namespace

// When an exception ends Run, the guard's destructor still lowers g.nesting.
void PlayStart(Game& g) {
  NestingGuard nesting(g);
  Play play(g);
  play.Run();
}

}  // namespace tx::game
