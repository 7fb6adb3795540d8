/*
 * Draws one framed box over the text and graphics screens and later puts back what lay beneath.
 * The calls share g.ui: SetBox only fills the box record, OpenBox fits it to the screen, saves the
 * area and paints, BoxText writes relative to the fitted record, and CloseBox restores from the
 * saved buffers. The size of the graphics buffer doubles as the open flag. The record must stay
 * unchanged while a box is open, since CloseBox takes the place to restore from it.
 */
#include "ui/message-box.h"

#include <string>

#include "mouse/mouse.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/state/game.h"
#include "ui/menu-window.h"
#include "ui/text-store.h"

namespace tx::game {

namespace {

// Each string is one two-byte character that fills two text cells; vertical serves both the left
// and the right side.
struct Glyphs {
  const char* topLeft;
  const char* horizontal;
  const char* topRight;
  const char* vertical;
  const char* bottomLeft;
  const char* bottomRight;
};

// The machine's full-width box-drawing characters (Shift-JIS 86A2h and up).
constexpr Glyphs kThin{"\x86\xAE", "\x86\xA2", "\x86\xB2", "\x86\xA4", "\x86\xB6", "\x86\xBA"};
constexpr Glyphs kThick{"\x86\xB1", "\x86\xA3", "\x86\xB5", "\x86\xA5", "\x86\xB9", "\x86\xBD"};

// A zero or negative n gives an empty string, which OpenBox relies on for boxes narrower than four
// columns.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

void SetBox(Game& g, int16_t row, int16_t column, int16_t height, int16_t width,
            int16_t foreColour, int16_t backColour, int16_t frameStyle) {
  g.ui.box = BoxRecord{row, column, height, width, foreColour, backColour, frameStyle};
}

// OpenBox sizes the buffer to more than one element, and CloseBox or a failed opening shrinks it
// to one.
bool BoxOpen(const Game& g) { return g.ui.boxGfxSave.size() > 1; }

void OpenBox(Game& g) {
  platform::Platform& p = g.p;
  BoxRecord& b = g.ui.box;
  const int shadowColour = 0;
  int px, pw, py, ph;
  for (;;) {
    // The fitted position is written back to the record, so BoxText and CloseBox follow it. With
    // width 40, column 50 becomes 39 and the last column used is 78.
    if (b.column + b.width >= 79) b.column = int16_t(79 - b.width);
    if (b.row + b.height >= 24) b.row = int16_t(24 - b.height);
    px = 8 * (b.column - 1), pw = 8 * b.width, py = 16 * (b.row - 1), ph = 16 * b.height;
    if (g.gs.MousePresent) MouseHide(g);
    g.ui.AllocFailed = 0;
    // While the trap is armed, a failed allocation only sets the flag, and the loop tries again
    // one column narrower.
    p.ArmTrap([&g](int) { g.ui.AllocFailed = -1; });
    p.Redim(g.ui.boxTextSave, size_t(TextSaveWords(b.width, b.height + 1)) + 1);
    p.Redim(g.ui.boxGfxSave, size_t(GraphicsSaveWords(pw + 5, ph + 5)) + 1);
    p.DisarmTrap();
    if (!g.ui.AllocFailed) break;
    if (b.width <= 1) {
      // Not even one column fits: give the memory back and report it.
      p.Redim(g.ui.boxTextSave, 1);
      p.Redim(g.ui.boxGfxSave, 1);
      p.RaiseError(platform::err::kOutOfMemory);
      return;
    }
    b.width = int16_t(b.width - 1);
  }
  // Five extra pixels to the right and below are saved because the shadow reaches there. A
  // 10-column box is 80 pixels wide and saves 85.
  p.GfxSave(px, py, px + pw + 4, py + ph + 4, g.ui.boxGfxSave);
  SaveTextRect(g, b.column - 1, b.row - 1, b.column + b.width - 2, b.row + b.height - 2,
               g.ui.boxTextSave, 0);
  // Must run before anything is drawn, as it reads the characters still on the screen.
  g.ui.boxCutCells = FindCutCells(g, b.column - 1, b.row - 1, b.column + b.width - 2, b.row + b.height - 2);
  p.GfxFill(px + 5, py + 5, px + pw + 4, py + ph + 4, shadowColour);
  p.GfxFill(px, py, px + pw - 1, py + ph - 1, 0);

  // Full-width characters between the two frame sides, which take two cells each: width 20 gives
  // 8, and 2 * 8 + 4 fills all 20 cells.
  const int n = (b.width - 4) / 2;
  // Any other style draws blanks in the frame colours, and the thick set chosen below then goes
  // unused.
  const bool framed = b.frameStyle == 1 || b.frameStyle == 2;
  const Glyphs& gl = b.frameStyle == 1 ? kThin : kThick;
  auto frameColours = [&] {
    if (b.backColour != 0) p.TextColour(b.backColour, 0);
    else p.TextColour(0, b.foreColour);
  };
  auto insideColours = [&] {
    if (b.foreColour != 0) p.TextColour(0, b.foreColour);
    else p.TextColour(0, 0);
  };
  const std::string blankLine = repeat(" ", 2 * n + 4);

  p.TextLocate(b.row, b.column);
  frameColours();
  p.TextPrint(framed ? std::string(gl.topLeft) + repeat(gl.horizontal, n) + gl.topRight : blankLine, true);
  int r = b.row + 1;
  for (; r < b.row + b.height - 1; ++r) {
    p.TextLocate(r, b.column);
    frameColours();
    p.TextPrint(framed ? gl.vertical : "  ", false);
    insideColours();
    p.TextPrint(repeat(" ", 2 * n), false);
    frameColours();
    p.TextPrint(framed ? gl.vertical : "  ", true);
  }
  // For a height of at least 2, r has stopped on the bottom row: row 3 and height 5 give 7.
  p.TextLocate(r, b.column);
  frameColours();
  p.TextPrint(framed ? std::string(gl.bottomLeft) + repeat(gl.horizontal, n) + gl.bottomRight : blankLine, true);
  p.TextLocate(b.row, b.column);
  p.TextColour(7, 0);
}

void BoxText(Game& g, int rowOffset, int columnOffset, std::string_view text, int foreground,
             int background) {
  platform::Platform& p = g.p;
  const BoxRecord& b = g.ui.box;
  int column;
  if (columnOffset >= 1) {
    column = b.column + columnOffset + 1;
  } else {
    // The byte count stands for the cell count, as a full-width character has two bytes and two
    // cells. Width 20 and 7 bytes give 13 / 2 = 6; text too long to centre starts at the first
    // cell inside the frame.
    const int diff = b.width - int(text.size());
    const int half = diff >= 0 ? diff / 2 : -((-diff + 1) / 2);  // floor
    column = b.column + half;
    if (column < b.column + 2) column = b.column + 2;
  }
  p.TextLocate(b.row + rowOffset, column);
  p.TextColour(foreground, background);
  p.TextPrint(text, false);
  p.TextColour(7, 0);
}

void CloseBox(Game& g) {
  if (!BoxOpen(g)) return;
  platform::Platform& p = g.p;
  const BoxRecord& b = g.ui.box;
  if (g.gs.MousePresent) MouseHide(g);
  p.TextColour(7, 0);
  const int px = 8 * (b.column - 1), py = 16 * (b.row - 1);
  p.GfxPut(px, py, g.ui.boxGfxSave, 3);
  const std::string spaces(size_t(b.width > 0 ? b.width : 0), ' ');
  for (int r = b.row; r <= b.row + b.height - 1; ++r) {
    p.TextLocate(r, b.column);
    p.TextPrint(spaces, false);
  }
  // Cut cells come after the rectangle, which puts spaces where they belong.
  RestoreTextRect(g, b.column - 1, b.row - 1, g.ui.boxTextSave, 0);
  RestoreCutCells(g, g.ui.boxCutCells);
  g.ui.boxCutCells.clear();
  p.Redim(g.ui.boxGfxSave, 1);
  p.Redim(g.ui.boxTextSave, 1);
}

}  // namespace tx::game
