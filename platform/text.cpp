/*
 * Prints on the 80 x 25 text screen by writing a character word and an attribute byte per cell, at
 * the same offset in two memory segments. Numbers and formatted values are first turned into
 * strings, then take the same path as plain text through putText. The cursor position is 1-based,
 * and its column may rest at 81 after a full row: the wrap waits for the next character. Whatever
 * shows or reports the column must therefore clamp it to 80.
 */
#include <algorithm>

#include "machine/core/cost.h"
#include "machine/charset/jis.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::Memory;
using machine::cost::kTextCall;
using machine::cost::kTextPerChar;

namespace {

constexpr int kCols = 80, kRows = 25;

// Two bytes per cell, from 1-based positions: (1, 1) is 0, (2, 1) is 160 and (25, 80) is 3998.
uint16_t cellOffset(int row, int col) { return uint16_t(((row - 1) * kCols + (col - 1)) * 2); }

// Shift-JIS 8540h-869Eh (JIS rows 29h-2Bh) are the machine's one-cell characters.
bool singleCell(uint16_t sjis) { return sjis >= 0x8540 && sjis <= 0x869E; }

}  // namespace

// Colour numbers 0..7 carry (green, red, blue) in bits 2, 1, 0 as (G R B) = 000, 001,
// 100, 101, 010, 011, 110, 111; the attribute keeps G, R, B in bits 7, 6, 5.
uint8_t Platform::attributeOf(int foreground, int background) {
  // A background counts only under a foreground whose low four bits are 0; its colour then goes
  // into the colour bits with the reverse bit set. Under another foreground it is ignored.
  // Foreground 7 gives E1h; foreground 0 on background 2 gives 85h.
  bool reverse = background != 0 && (foreground & 15) == 0;
  int colour = (reverse ? background : foreground) & 7;
  uint8_t a = 0x01;
  if (foreground >= 16) a |= 0x02;
  if (reverse) a |= 0x04;
  if (colour & 1) a |= 0x20;  // blue
  if (colour & 4) a |= 0x40;  // red
  if (colour & 2) a |= 0x80;  // green
  return a;
}

uint8_t Platform::textAttribute() const { return impl_->attribute; }

void Platform::TextColour(int foreground, int background) {
  impl_->spend(machine::cost::kStatement);
  if (impl_->outOfRange(foreground, 0, 31) || impl_->outOfRange(background, 0, 7)) return;
  impl_->foreground = foreground;
  impl_->background = background;
  impl_->attribute = attributeOf(foreground, background);
}

// Every argument is checked before the first one is stored, so a bad one leaves the cursor as it
// was. Omitted options keep their present setting.
void Platform::TextLocate(int row, int column, std::optional<int> cursorShown, std::optional<int> firstLine,
                          std::optional<int> lastLine) {
  impl_->spend(machine::cost::kStatement);
  if (impl_->outOfRange(row, 1, kRows) || impl_->outOfRange(column, 1, kCols)) return;
  if (cursorShown && impl_->outOfRange(*cursorShown, 0, 1)) return;
  if (firstLine && impl_->outOfRange(*firstLine, 0, 15)) return;
  if (lastLine && impl_->outOfRange(*lastLine, 0, 15)) return;
  auto& c = m_.display.cursor;
  if (cursorShown) c.shown = *cursorShown == 1;
  if (firstLine) c.firstLine = uint8_t(*firstLine);
  if (lastLine) c.lastLine = uint8_t(*lastLine);
  impl_->row = row;
  impl_->column = column;
  impl_->syncCursor();
}

int Platform::cursorRow() const { return impl_->row; }
int Platform::cursorColumn() const { return std::min(impl_->column, kCols); }

// Without the clamp, column 81 would point at the first cell of the next row, and in row 25 past
// the last cell of the screen.
void Platform::Impl::syncCursor() { m.display.cursor.offset = cellOffset(row, std::min(column, kCols)); }

// The text area (all 25 rows) moves up one row; the bottom row becomes empty.
void Platform::Impl::scrollText() {
  // Rows are copied from the top down, so each is read before it is overwritten.
  for (int r = 1; r < kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      uint16_t from = cellOffset(r + 1, c), to = cellOffset(r, c);
      m.memory.write16(Memory::kTextSeg, to, m.memory.read16(Memory::kTextSeg, from));
      m.memory.write8(Memory::kAttrSeg, to, m.memory.read8(Memory::kAttrSeg, from));
    }
  }
  for (int c = 1; c <= kCols; ++c) {
    m.memory.write16(Memory::kTextSeg, cellOffset(kRows, c), 0x0020);
    m.memory.write8(Memory::kAttrSeg, cellOffset(kRows, c), machine::TextScreen::kDefaultAttr);
  }
}

// From column 81 this still advances a single row, so a line of exactly 80 cells leaves no empty
// row behind it.
void Platform::Impl::lineEnd() {
  column = 1;
  if (row == kRows)
    scrollText();
  else
    ++row;
  syncCursor();
}

// Writes characters from the cursor. A row that is full wraps to the next only when
// another character follows, so text may end in the last cell of row 25 without a
// scroll; a two-cell character that would not fit in the row wraps before it.
void Platform::Impl::putText(std::string_view text) {
  auto put = [&](int col, uint16_t word) {
    m.memory.write16(Memory::kTextSeg, cellOffset(row, col), word);
    m.memory.write8(Memory::kAttrSeg, cellOffset(row, col), attribute);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = uint8_t(text[i]);
    uint16_t code = b;
    // A lead byte at the end of the text, or one without a valid trail byte, is written alone as a
    // one-byte code; the byte after it is then looked at afresh.
    if (machine::isSjisLead(b) && i + 1 < text.size() && machine::isSjisTrail(uint8_t(text[i + 1]))) {
      code = uint16_t(b << 8 | uint8_t(text[i + 1]));
      ++i;
    }
    int cells = (code > 0xFF && !singleCell(code)) ? 2 : 1;
    // At column 80 a one-cell character gives 80 and stays, while a two-cell one gives 81 and
    // wraps, leaving cell 80 untouched. At column 81 both wrap.
    if (column + cells - 1 > kCols) lineEnd();
    if (code <= 0xFF) {
      put(column, code);
    } else {
      uint16_t word = machine::vramWordOfSjis(code);
      put(column, word);
      // The right half is the same word with bit 7 set, the mark by which TextCellCode knows it.
      if (cells == 2) put(column + 1, uint16_t(word | 0x0080));
    }
    column += cells;
  }
  syncCursor();
}

void Platform::TextPrint(std::string_view text, bool lineEnd) {
  // The charge is per byte, so a two-byte character costs twice as much as a one-byte one.
  impl_->spend(kTextCall + text.size() * kTextPerChar);
  impl_->putText(text);
  if (lineEnd) impl_->lineEnd();
}

namespace {
std::string numberText(int32_t value) {
  // Widened first, because negating the lowest 32-bit value would overflow.
  int64_t v = value;
  std::string s = v < 0 ? "-" : " ";
  s += std::to_string(v < 0 ? -v : v);
  return s + " ";
}
}  // namespace

void Platform::TextPrintNumber(int32_t value, bool lineEnd) { TextPrint(numberText(value), lineEnd); }

// Each run of "#" takes the next value, right-aligned: "##:##" with 5 and 12 gives " 5:12". Runs
// left without a value stay as "#", and surplus values are ignored. The byte test is sound for
// Shift-JIS, whose trail bytes start at 40h, above "#".
void Platform::TextPrintFormatted(std::string_view format, std::span<const int32_t> values, bool lineEnd) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size();) {
    if (format[i] != '#') {
      out += format[i++];
      continue;
    }
    size_t k = 0;
    while (i + k < format.size() && format[i + k] == '#') ++k;
    if (next < values.size()) {
      std::string digits = std::to_string(int64_t(values[next++]));
      // A number wider than its field is written whole.
      if (digits.size() < k) out.append(k - digits.size(), ' ');
      out += digits;
    } else {
      out.append(k, '#');
    }
    i += k;
  }
  TextPrint(out, lineEnd);
}

int Platform::TextCellCode(int row, int column) const {
  impl_->spend(machine::cost::kStatement);
  if (row < 1 || row > kRows || column < 1 || column > kCols) {
    impl_->fail(err::kIllegalFunctionCall);
    return 0;
  }
  uint16_t word = m_.memory.read16(Memory::kTextSeg, cellOffset(row, column));
  if ((word >> 8) == 0) return word;
  // The low byte holds the JIS row less 20h and the high byte the JIS column. Word 2110h is JIS
  // 3021h and returns 889Fh; its right half, 2190h, returns the same code negated. A word with a
  // zero high byte was returned above as a plain one-byte code.
  if (word & 0x8080) return -int(machine::jisToSjis(uint16_t(((word & 0x7F) + 0x20) << 8 | (word >> 8 & 0x7F))));
  return machine::jisToSjis(uint16_t(((word & 0xFF) + 0x20) << 8 | (word >> 8)));
}

}  // namespace tx::platform
