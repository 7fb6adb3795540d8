/*
 * Polls mouse and keyboard, waits for buttons and RETURN to come up, and draws the dashed box.
 * PollInput reads both devices and then waits out what is held, so one press is reported once;
 * ReadCommandKey only reads, leaving any waiting to its caller. SetBoxRect orders the corners of a
 * rectangle such as the one DrawMarchingBox draws.
 */
#include "ui/input.h"

#include <algorithm>

#include "mouse/mouse.h"
#include "platform/platform.h"
#include "shell/state/game.h"

namespace tx::game {

int16_t PollInput(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right,
                  platform::Bytes& key) {
  // Without a mouse, left and right still hold the caller's old values, so only l and r decide
  // whether a button is down.
  bool l = false, r = false;
  if (g.gs.MousePresent) {
    MouseStatus(g, y, x, left, right);
    l = left != 0, r = right != 0;
  }
  key = g.p.ReadKey();
  const int16_t result = (!key.empty() || l || r) ? -1 : 0;
  if (l || r) WaitButtonsUp(g);
  // The key is already out of the buffer here, so emptying the buffer does not lose it. This
  // follows any key, not just RETURN.
  if (!key.empty()) WaitReturnUp(g);
  return result;
}

int16_t ReadCommandKey(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right,
                       platform::Bytes& key) {
  int16_t command = 0;
  bool click = false;
  int band = 0;
  if (g.gs.MousePresent) MouseStatus(g, y, x, left, right);
  key = g.p.ReadKey();
  if (g.gs.MousePresent && y < 16 && left != 0) {
    click = true;
    // An entry is 144 pixels wide, 18 text columns: x = 300 gives band 3.
    band = x / 144 + 1;
    if (band >= 1 && band <= 4) command = int16_t(band);
  }
  if (key.size() == 2 && key[0] == '\0') {
    // f1 has code 59 and gives 1; f10 has 68 and gives 10. A function key replaces the number of a
    // click read in the same poll.
    const int k = uint8_t(key[1]) - 58;
    if (k >= 1 && k <= 10) command = int16_t(k);
  }
  // A click right of the last menu-bar entry opens nothing, whatever the key said.
  if (click && band > g.ui.MenuBarEntries) command = 0;
  return command;
}

void WaitButtonsUp(Game& g) {
  if (!g.gs.MousePresent) return;
  int16_t y0 = 0, x0 = 0, left = 0, right = 0;
  MouseStatus(g, y0, x0, left, right);
  int16_t y = y0, x = x0;
  while (left != 0 || right != 0) MouseStatus(g, y, x, left, right);
  MouseSetPos(g, y0, x0);
}

void WaitReturnUp(Game& g) {
  // INT 18h AH=04h: the state of key group 3 (scan codes 18h-1Fh); bit 4 is RETURN.
  for (;;) {
    platform::RegBlock r;
    r.ax = 0x0403;
    g.p.CallInterrupt(0x18, r);
    if (((r.ax >> 8) & 0x10) == 0) break;
  }
  // Emptied only after the release, since a held RETURN goes on repeating into the buffer.
  platform::RegBlock flush;
  flush.ax = 0x0C00;
  g.p.CallInterrupt(0x21, flush);
}

void SetBoxRect(MarchRect& rect, int top, int bottom, int left, int right) {
  rect.top = int16_t(std::min(top, bottom));
  rect.bottom = int16_t(std::max(top, bottom));
  rect.left = int16_t(std::min(left, right));
  rect.right = int16_t(std::max(left, right));
}

void DrawMarchingBox(Game& g, int phase, int colour) {
  // Phase 25 takes pattern 2; from 40 on the patterns start again at 0.
  const uint16_t pattern = g.ui.DashPatterns[size_t((phase / 10) & 3)];
  const MarchRect& m = g.ui.march;
  g.p.GfxBox(m.left, m.top, m.right, m.bottom, 0, uint16_t(~pattern));
  g.p.GfxBox(m.left, m.top, m.right, m.bottom, colour, pattern);
}

}  // namespace tx::game
