/*
 * Keeps text as character and attribute cells in the machine's video memory, with no copy of its
 * own, so scrolling moves whatever is there now. consoleWrite is a byte-by-byte state machine on
 * top of the cell routines: it takes its position from the display cursor, works on a local row
 * and column, and stores the cursor back at the end. Escape state, a pending lead byte and the
 * current attribute live in the object, so a sequence or a two-byte character may be split between
 * calls.
 */
#include "machine/devices/text-screen.h"

#include <algorithm>

#include "machine/charset/jis.h"
#include "machine/machine.h"

namespace tx::machine {
namespace {
constexpr uint16_t kSpace = 0x0020;
// A cell takes two bytes in both the text and the attribute segment: row 1, column 0 is at offset
// 160.
constexpr uint16_t cellOffset(int row, int col) { return uint16_t(2 * (row * TextScreen::kCols + col)); }

// ESC[...m colours in the console's order (30 black, 31 red, 32 green, 33 yellow, 34 blue,
// 35 magenta, 36 cyan, 37 white) as attribute bits G R B (7 6 5).
constexpr uint8_t kSgrColour[8] = {0x00, 0x40, 0x80, 0xC0, 0x20, 0x60, 0xA0, 0xE0};
}  // namespace

TextScreen::TextScreen(Machine& m) : m_(m) {}

uint16_t TextScreen::word(int row, int col) const {
  return m_.memory.read16(Memory::kTextSeg, cellOffset(row, col));
}

uint8_t TextScreen::attr(int row, int col) const { return m_.memory.read8(Memory::kAttrSeg, cellOffset(row, col)); }

void TextScreen::setCell(int row, int col, uint16_t w, uint8_t a) {
  // Cells off the screen are dropped silently; putChar relies on this when it puts a second byte
  // at col + 1 in the last column.
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  m_.memory.write16(Memory::kTextSeg, cellOffset(row, col), w);
  m_.memory.write8(Memory::kAttrSeg, cellOffset(row, col), a);
}

int TextScreen::putChar(int row, int col, uint16_t sjis, uint8_t a) {
  if (sjis < 0x100) {
    setCell(row, col, sjis, a);
    return 1;
  }
  uint8_t lead = uint8_t(sjis >> 8), trail = uint8_t(sjis);
  if (!isSjisLead(lead) || !isSjisTrail(trail)) {
    // Not a two-byte character: its bytes are shown as two one-byte characters.
    setCell(row, col, lead, a);
    setCell(row, col + 1, trail, a);
    return 2;
  }
  uint16_t w = vramWordOfSjis(sjis);
  if (isSingleCellWord(w)) {
    setCell(row, col, w, a);
    return 1;
  }
  if (col >= kCols - 1) {
    // No room for the right half: the last column shows a space instead of half a
    // character.
    setCell(row, col, kSpace, a);
    return 1;
  }
  setCell(row, col, w, a);
  setCell(row, col + 1, uint16_t(w | 0x0080), a);
  return 2;
}

void TextScreen::clear() {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) setCell(r, c, kSpace, kDefaultAttr);
}

void TextScreen::scrollUp(int topRow, int bottomRow) {
  if (topRow < 0) topRow = 0;
  if (bottomRow >= kRows) bottomRow = kRows - 1;
  if (topRow > bottomRow) return;
  // Going downwards copies each row before it is overwritten; the other direction would smear the
  // bottom row over the region.
  for (int r = topRow; r < bottomRow; ++r)
    for (int c = 0; c < kCols; ++c) setCell(r, c, word(r + 1, c), attr(r + 1, c));
  for (int c = 0; c < kCols; ++c) setCell(bottomRow, c, kSpace, kDefaultAttr);
}

// ---- The console -------------------------------------------------------------------

int TextScreen::consoleRow() const {
  // The offset counts bytes, two a cell. One past the last cell is taken as the bottom right
  // corner, so the row and column stay valid.
  int cell = m_.display.cursor.offset / 2;
  return cell >= kRows * kCols ? kRows - 1 : cell / kCols;
}

int TextScreen::consoleCol() const {
  int cell = m_.display.cursor.offset / 2;
  return cell >= kRows * kCols ? kCols - 1 : cell % kCols;
}

void TextScreen::setConsoleCursor(int row, int col) {
  row = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
  col = col < 0 ? 0 : (col >= kCols ? kCols - 1 : col);
  m_.display.cursor.offset = cellOffset(row, col);
}

void TextScreen::consoleWrite(std::string_view bytes) {
  int row = consoleRow(), col = consoleCol();
  auto lineFeed = [&] {
    if (row == kRows - 1)
      scrollUp(0, kRows - 1);
    else
      ++row;
  };
  auto advance = [&](int cells) {
    col += cells;
    // The wrap happens as soon as the last column is filled, not when the next character arrives.
    if (col >= kCols) {
      col = 0;
      lineFeed();
    }
  };
  auto eraseLine = [&](int from, int to) {
    for (int c = from; c < to; ++c) setCell(row, c, kSpace, consoleAttr);
  };
  auto param = [&](int index, int dflt) {
    // Parameters of the collected escape sequence, separated by ';'.
    int n = 0, value = -1;
    // For "5;31" index 0 gives 5, index 1 gives 31 and index 2 the default. An empty parameter
    // also gives the default, and the cap at 999 keeps a long run of digits from overflowing.
    for (int i = 0; i < escLen_; ++i) {
      char ch = escBuf_[i];
      if (ch == ';') {
        if (n == index) return value < 0 ? dflt : value;
        ++n;
        value = -1;
      } else if (ch >= '0' && ch <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (ch - '0');
        if (value > 999) value = 999;
      }
    }
    return n == index && value >= 0 ? value : dflt;
  };
  auto selectGraphics = [&] {
    // There is one parameter more than there are separators, so a bare ESC[m still runs once, as
    // 0, and restores the default attribute.
    int count = 1;
    for (int i = 0; i < escLen_; ++i) count += escBuf_[i] == ';';
    for (int k = 0; k < count; ++k) {
      int p = param(k, 0);
      // The attribute holds a single colour, so a background is that colour with the reverse bit:
      // 41 on E1h gives 01h | 40h | 04h = 45h.
      if (p == 0) consoleAttr = kDefaultAttr;
      else if (p == 5) consoleAttr |= 0x02;
      else if (p == 7) consoleAttr |= 0x04;
      else if (p == 8) consoleAttr = uint8_t(consoleAttr & ~0x01);
      else if (p >= 30 && p <= 37) consoleAttr = uint8_t((consoleAttr & 0x1F) | kSgrColour[p - 30]);
      else if (p >= 40 && p <= 47) consoleAttr = uint8_t((consoleAttr & 0x1F) | kSgrColour[p - 40] | 0x04);
    }
  };
  auto finishCsi = [&](char final) {
    switch (final) {
      case 'J':
        if (param(0, 0) == 2) {
          clear();
          row = col = 0;
        }
        break;
      case 'K': {
        int mode = param(0, 0);
        // The end column is exclusive, so mode 0 includes the cursor's cell and mode 1 needs col +
        // 1 to include it.
        if (mode == 0) eraseLine(col, kCols);
        else if (mode == 1) eraseLine(0, col + 1);
        else if (mode == 2) eraseLine(0, kCols);
        break;
      }
      case 'H':
      case 'f':
        // Sequence positions count from 1 and cells from 0; with no parameters the cursor goes to
        // the top left.
        row = param(0, 1) - 1;
        col = param(1, 1) - 1;
        row = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
        col = col < 0 ? 0 : (col >= kCols ? kCols - 1 : col);
        break;
      // In the four cursor moves a count of 0 acts as 1, and the move stops at the screen's edge
      // without scrolling.
      case 'A': row = std::max(0, row - std::max(1, param(0, 1))); break;
      case 'B': row = std::min(kRows - 1, row + std::max(1, param(0, 1))); break;
      case 'C': col = std::min(kCols - 1, col + std::max(1, param(0, 1))); break;
      case 'D': col = std::max(0, col - std::max(1, param(0, 1))); break;
      case 'm': selectGraphics(); break;
      default: break;  // other sequences are swallowed
    }
  };

  for (char ch : bytes) {
    uint8_t b = uint8_t(ch);
    if (escState_ == 1) {  // after ESC
      escState_ = 0;
      if (b == '[') {
        escState_ = 2;
        escLen_ = 0;
      } else if (b == '*') {
        clear();
        row = col = 0;
      }
      continue;
    }
    if (escState_ == 2) {  // inside ESC[
      if ((b >= '0' && b <= '9') || b == ';' || b == '>' || b == '?' || b == '=') {
        // Characters that do not fit the buffer are dropped, but the sequence still runs on to its
        // final byte, so none of it is printed as text.
        if (escLen_ < int(sizeof escBuf_)) escBuf_[escLen_++] = char(b);
        continue;
      }
      escState_ = 0;
      finishCsi(char(b));
      continue;
    }
    if (pendingLead_) {
      uint8_t lead = pendingLead_;
      pendingLead_ = 0;
      if (isSjisTrail(b)) {
        uint16_t code = uint16_t(lead << 8 | b);
        int cells = isSingleCellWord(vramWordOfSjis(code)) ? 1 : 2;
        // At column 79 a two-cell character has 79 + 2 > 80, so it starts the next row and column
        // 79 is left as it was.
        if (col + cells > kCols) {  // a two-cell character never splits across rows
          col = 0;
          lineFeed();
        }
        advance(putChar(row, col, code, consoleAttr));
        continue;
      }
      advance(putChar(row, col, lead, consoleAttr));  // a lone lead byte, then this byte
    }
    switch (b) {
      case 0x1B: escState_ = 1; break;
      case '\r': col = 0; break;
      case '\n': lineFeed(); break;
      case 0x08:
        if (col > 0) --col;
        break;
      case 0x07: m_.beeper.bell(); break;
      case '\t': {
        // From column 10 the stop is 16; a tab always moves at least one cell and blanks what it
        // passes.
        int stop = (col / 8 + 1) * 8;
        while (col < stop && col < kCols) setCell(row, col++, kSpace, consoleAttr);
        // The loop has already moved col to 80; advancing by nothing runs just the wrap and line
        // feed.
        if (col >= kCols) advance(0);
        break;
      }
      default:
        if (isSjisLead(b)) {
          pendingLead_ = b;
          break;
        }
        advance(putChar(row, col, b, consoleAttr));
    }
  }
  setConsoleCursor(row, col);
}

}  // namespace tx::machine
