#pragma once
#include <cstdint>

namespace tx::game {

// State of the game's module MOUSE.
struct MouseState {
  int16_t detectCache = 0;
  int16_t detectResult = 0;
  int16_t MouseButtons = 0;
  int16_t PointerShown = 0;
};

}  // namespace tx::game
