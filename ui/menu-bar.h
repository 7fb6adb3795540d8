#pragma once
#include <vector>

#include "platform/platform.h"

namespace tx::game {

struct Game;

// Draws the menu bar on text row 1: "f1".."f4" with the labels (labels[1..m]), entry
// `active` highlighted (0 for none), and "f10" with "Help On " or "Help Off" as
// g.gs.HintShown says. Leaves the pointer shown when a mouse is present.
void DrawMenuBar(Game& g, const std::vector<platform::Bytes>& labels, int active);

}  // namespace tx::game
