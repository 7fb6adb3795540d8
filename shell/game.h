#pragma once
#include <string>
#include <vector>

#include "mouse/mouse-state.h"
#include "platform/platform.h"
#include "shell/game-state.h"
#include "ui/ui-state.h"

namespace tx::game {

// One running game program: the platform it runs on and everything it owns. Every
// procedure of the game takes it by reference; nothing is process-wide.
struct Game {
  explicit Game(platform::Platform& platform) : p(platform) {}
  platform::Platform& p;
  GameState gs;
  BoardTable Board, SolvedBoard, StartBoard;
  UiState ui;
  MouseState mouse;
};

}  // namespace tx::game
