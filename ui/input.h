#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "shell/state/ui-state.h"

namespace tx::game {

struct Game;

// Key texts of the special keys the toolkit reads: byte 0 followed by the code.
namespace keycode {
inline constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr uint8_t kF1 = 59;  // f1..f10 are 59..68
inline constexpr char kReturn = 13, kEsc = 27;
}  // namespace keycode

// Polls mouse and keyboard once. The pointer values are written only when a mouse is
// present. Returns -1 when a key was read or a button is down, else 0; a held button
// and a held RETURN are waited out and the type-ahead buffer emptied.
int16_t PollInput(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right,
                  platform::Bytes& key);
// Polls once and turns function keys f1..f10 and a left click on a menu-bar entry into
// a command number 1..10 (0 for none). Nothing is waited out.
int16_t ReadCommandKey(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right,
                       platform::Bytes& key);
// Waits until neither mouse button is down, then puts the pointer back where it was
// when the wait began. Returns at once without a mouse.
void WaitButtonsUp(Game& g);
// Waits until RETURN is released, then empties the DOS type-ahead buffer.
void WaitReturnUp(Game& g);
// Stores an ordered rectangle (the smaller values as top and left).
void SetBoxRect(MarchRect& rect, int top, int bottom, int left, int right);
// Draws the outline of g.ui.march with the dash pattern of phase (0..39, a new pattern
// every 10 steps): first in colour 0 with the complement, then in colour with the
// pattern.
void DrawMarchingBox(Game& g, int phase, int colour);

}  // namespace tx::game
