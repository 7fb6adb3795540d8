/*
 * Takes over input while page 1 is on screen: each pass polls keys and pointer, steps the box
 * colours and redraws the box, until a closing input breaks the loop. Everything after the loop
 * restores what play expects, namely page 0, the menu bar and the pointer state that PointerInPlay
 * records.
 */
#include "puzzle/hint-view.h"

#include "mouse/mouse.h"
#include "puzzle/board.h"
#include "puzzle/play-keys.h"
#include "shell/state/game.h"
#include "ui/input.h"
#include "ui/menu-bar.h"

namespace tx::game {

void HintView(Game& g) {
  platform::Platform& p = g.p;
  GameState& gs = g.gs;
  const int size = gs.PanelSize;
  gs.HintShown = -1;
  DrawMenuBar(g, g.menus.TopMenu, 0);
  if (gs.MousePresent) MouseHide(g);
  p.SelectPages(1, 1);
  int16_t y = 0, x = 0, left = 0, right = 0;
  platform::Bytes key;
  // The click that opened the view may still be held; only a new one closes it.
  bool freshClick = false;
  for (;;) {
    PollInput(g, y, x, left, right, key);
    if (key == "*") gs.BoxColour = NextBoxColour(gs.BoxColour);
    const bool labelClick = left && freshClick && OnHelpLabel(y, x);
    if (!left) freshClick = true;
    if (IsHelpKey(key) || key == kKeyEsc || key == kKeyReturn || right || labelClick) break;
    // HintHome counts cells from 1: with a PanelSize of 40, column 3 starts 80 pixels right of
    // kAreaLeft.
    const int x0 = (gs.HintHome.x - 1) * size + kAreaLeft;
    const int y0 = (gs.HintHome.y - 1) * size + kAreaTop;
    SetBoxRect(g.ui.march, y0, y0 + size, x0, x0 + size);
    DrawMarchingBox(g, gs.ColourPhase, gs.BoxColour);
    gs.ColourPhase = NextColourPhase(gs.ColourPhase);
  }
  gs.HintShown = 0;
  // Page 1 keeps no trace of the box.
  const MarchRect& m = g.ui.march;
  // The erase must come before page 0 is selected again.
  p.GfxBox(m.left, m.top, m.right, m.bottom, 0);
  p.SelectPages(0, 0);
  DrawMenuBar(g, g.menus.TopMenu, 0);
  if (gs.MousePresent) {
    if (gs.PointerInPlay) {
      MouseShow(g);
    } else {
      MouseHide(g);
    }
  }
  WaitButtonsUp(g);
  WaitReturnUp(g);
}

}  // namespace tx::game
