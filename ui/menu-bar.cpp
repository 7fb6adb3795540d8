/*
 * Paints the menu bar: it clears the top 16 pixel rows, prints the entries and then the help key
 * from column 70. The pointer is hidden first and shown last, so it is not on the screen while the
 * bar changes beneath it. Text colour is left at 7 on 0.
 */
#include "ui/menu-bar.h"

#include <string>

#include "mouse/mouse.h"
#include "platform/platform.h"
#include "shell/state/game.h"
#include "ui/texts.h"

namespace tx::game {

void DrawMenuBar(Game& g, const std::vector<platform::Bytes>& labels, int active) {
  platform::Platform& p = g.p;
  if (g.gs.MousePresent) MouseHide(g);
  p.GfxFill(0, 0, 639, 15, 0);
  const int m = labels.empty() ? 0 : int(labels.size()) - 1;
  for (int k = 1; k <= m; ++k) {
    // Entries start at columns 1, 19, 37 and 55, matching the 144-pixel bands by which
    // ReadCommandKey finds a clicked entry.
    p.TextLocate(1, 18 * k - 17, 0);
    p.TextColour(0, 6);
    p.TextPrint("f" + std::to_string(k), false);
    if (k == active) p.TextColour(0, 3);
    else p.TextColour(7, 0);
    const std::string label = (labels[size_t(k)] + "         ").substr(0, 16);
    p.TextPrint(label, false);
  }
  p.TextLocate(1, 70);
  p.TextColour(0, 6);
  p.TextPrint(GameText(g, Text::kHelpKey), false);
  p.TextColour(0, 2);
  p.TextPrint(GameText(g, g.gs.HintShown == 0 ? Text::kHelpOn : Text::kHelpOff), true);
  p.TextColour(7, 0);
  if (g.gs.MousePresent) MouseShow(g);
}

}  // namespace tx::game
