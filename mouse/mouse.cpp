/*
 * Reaches the mouse driver through one interrupt call, with the detection result and pointer state
 * held in g.mouse. Each operation first passes driverAnswers, which detects the driver or raises
 * an error, and then issues its function number through MouseCall.
 */
#include "mouse/mouse.h"

#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {

constexpr int kMouseInt = 0x33;

// Every service but the call itself and detection needs an answering driver.
bool driverAnswers(Game& g) {
  if (MouseDetect(g) != 0) return true;
  g.p.RaiseError(platform::err::kDeviceUnavailable);
  return false;
}

// Takes the registers by value, so what the driver returns is dropped.
void call(Game& g, int16_t ax, int16_t bx, int16_t cx, int16_t dx) { MouseCall(g, ax, bx, cx, dx); }

}  // namespace

void MouseCall(Game& g, int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  platform::RegBlock r;
  r.ax = uint16_t(ax);
  r.bx = uint16_t(bx);
  r.cx = uint16_t(cx);
  r.dx = uint16_t(dx);
  g.p.CallInterrupt(kMouseInt, r);
  ax = int16_t(r.ax);
  bx = int16_t(r.bx);
  cx = int16_t(r.cx);
  dx = int16_t(r.dx);
}

int16_t MouseDetect(Game& g) {
  MouseState& s = g.mouse;
  // Only success is cached. Function 0 also resets the driver, so repeating it would undo the
  // pointer and range settings.
  if (s.detectCache != 0) return s.detectCache;
  // BX goes in as the previous detection left it.
  int16_t ax = 0, bx = s.MouseButtons, cx = 0, dx = 0;
  MouseCall(g, ax, bx, cx, dx);
  s.MouseButtons = bx;
  s.detectResult = ax != 0 ? -1 : 0;
  s.detectCache = s.detectResult;
  return s.detectResult;
}

void MouseShow(Game& g) {
  if (!driverAnswers(g)) return;
  // The driver counts hides against shows, so a repeated call is stopped here to keep one show
  // enough to undo one hide.
  if (g.mouse.PointerShown != 0) return;
  call(g, 1, 0, 0, 0);
  g.mouse.PointerShown = -1;
}

void MouseHide(Game& g) {
  if (!driverAnswers(g)) return;
  if (g.mouse.PointerShown == 0) return;
  call(g, 2, 0, 0, 0);
  g.mouse.PointerShown = 0;
}

void MouseStatus(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right) {
  // Without a driver the four outputs keep the caller's values.
  if (!driverAnswers(g)) return;
  int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(g, ax, bx, cx, dx);
  y = dx;
  x = cx;
  // Bit 0 is the left button and bit 1 the right: BX = 2 gives left 0, right -1.
  left = (bx & 1) ? -1 : 0;
  right = (bx & 2) ? -1 : 0;
}

void MouseSetPos(Game& g, int y, int x) {
  if (!driverAnswers(g)) return;
  call(g, 4, 0, int16_t(x), int16_t(y));
}

void MouseSetRanges(Game& g, int ymin, int xmin, int ymax, int xmax) {
  if (!driverAnswers(g)) return;
  call(g, 7, 0, int16_t(xmin), int16_t(xmax));
  call(g, 8, 0, int16_t(ymin), int16_t(ymax));
}

}  // namespace tx::game
