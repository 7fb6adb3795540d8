#pragma once
#include <cstdint>

namespace tx::game {

struct Game;

// The game's module MOUSE: its only access to the mouse, INT 33h. Positions are the
// driver's pixels of the 640x400 screen, y before x.

// INT 33h with AX..DX as given (other registers 0); writes back what the driver left.
void MouseCall(Game& g, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
// -1 when a driver answers function 0 (cached once it has), else 0 (asked again next
// time). Sets MouseButtons.
int16_t MouseDetect(Game& g);
// The operations below raise "Device unavailable" (68) and call no driver when
// MouseDetect gives 0. Show and hide never nest the driver's count.
void MouseShow(Game& g);
void MouseHide(Game& g);
void MouseStatus(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right);
void MouseSetPos(Game& g, int y, int x);
void MouseSetRanges(Game& g, int ymin, int xmin, int ymax, int xmax);

}  // namespace tx::game
