/*
 * Spreads the panel images over three word arrays by thirds of the panel number and copies one
 * image at a time to or from g.panelWork. SizePanelWork has to run after PanelWords changes,
 * because a copy takes no more words than the work array holds.
 */
#include "puzzle/panel-bank.h"

#include <algorithm>

#include "shell/state/game.h"

namespace tx::game {

// With n = 4, panel 5 lies in bank 1 at 5 * panelWords, while panels 6 and 11 are the first of
// banks 2 and 3, both at element 0.
PanelPlace PanelPlaceOf(int n, int panelWords, int p) {
  const int area = n * n;
  // p <= area/3 and p - area/3, kept in thirds so nothing is rounded before the floor.
  if (3 * p <= area) return {1, panelWords * p};
  if (p <= 2 * area / 3) return {2, panelWords * ((3 * p - area) / 3)};
  return {3, panelWords * ((3 * p - 2 * area) / 3)};
}

void SizePanelWork(Game& g) {
  if (g.panelWork.size() != size_t(g.gs.PanelWords)) g.p.Redim(g.panelWork, size_t(g.gs.PanelWords));
}

void StorePanelImage(Game& g, int panel) {
  const PanelPlace place = PanelPlaceOf(g.gs.GridSize, g.gs.PanelWords, panel);
  platform::WordArray& bank = g.PanelBank[place.bank - 1];
  const size_t words = std::min(g.panelWork.size(), size_t(g.gs.PanelWords));
  if (size_t(place.first) + words > bank.size()) return;
  std::copy_n(g.panelWork.data(), words, bank.data() + place.first);
}

void FetchPanelImage(Game& g, int panel) {
  const PanelPlace place = PanelPlaceOf(g.gs.GridSize, g.gs.PanelWords, panel);
  const platform::WordArray& bank = g.PanelBank[place.bank - 1];
  const size_t words = std::min(g.panelWork.size(), size_t(g.gs.PanelWords));
  if (size_t(place.first) + words > bank.size()) return;
  std::copy_n(bank.data() + place.first, words, g.panelWork.data());
}

}  // namespace tx::game
