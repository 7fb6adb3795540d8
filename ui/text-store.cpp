/*
 * Moves rectangles of text VRAM to a byte buffer and back, and loads files into memory through DOS
 * calls. SaveTextRect turns each VRAM word into a Shift-JIS record and RestoreTextRect reverses
 * this, reading the bytes in the same order, so both need the same attribute choice. A two-cell
 * character split by the rectangle's edge cannot survive that trip; FindCutCells notes such cells
 * beforehand and RestoreCutCells writes them back last.
 */
#include "ui/text-store.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/sjis.h"
#include "platform/platform.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {

constexpr int kCols = 80, kRows = 25;

// The same offset serves the character and attribute segments; the last cell (79, 24) lies at
// 3998.
uint16_t cellOffset(int x, int y) { return uint16_t(160 * y + 2 * x); }

bool onScreen(int x, int y) { return x >= 0 && x < kCols && y >= 0 && y < kRows; }

// A byte writer that stops quietly at the end of its buffer.
struct Writer {
  std::span<uint8_t> out;
  size_t pos = 0;
  void put(uint8_t b) {
    if (pos < out.size()) out[pos] = b;
    ++pos;
  }
};

// A reader that gives 0 past the end of its buffer.
struct Reader {
  std::span<const uint8_t> in;
  size_t pos = 0;
  // An empty buffer thus reads as width and height 0, and nothing is restored.
  uint8_t get() { return pos < in.size() ? in[pos++] : (pos++, uint8_t(0)); }
};

constexpr bool isRightHalf(uint16_t word) { return (word & 0x0080) || (word & 0x8000); }

}  // namespace

void SaveTextRect(Game& g, int x1, int y1, int x2, int y2, platform::WordArray& buffer,
                  int withAttributes) {
  platform::Platform& p = g.p;
  // Coordinates are taken as bytes.
  x1 &= 0xFF, y1 &= 0xFF, x2 &= 0xFF, y2 &= 0xFF;
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  const int x0 = std::min(x1, x2), y0 = std::min(y1, y2);
  Writer out{buffer.bytes()};
  out.put(uint8_t(w));
  out.put(uint8_t(h));
  for (int r = 0; r < h; ++r) {
    const int y = y0 + r;
    int i = 0;
    while (i < w) {
      const int x = x0 + i;
      // Cells off the screen are recorded as spaces with attribute 0, so that each row still
      // covers the full width.
      const uint16_t word = onScreen(x, y) ? p.PeekWord(kTextVramSeg, cellOffset(x, y)) : 0x0020;
      const uint8_t attr = onScreen(x, y) ? p.Peek(kTextAttrSeg, cellOffset(x, y)) : 0;
      uint8_t first, second;
      int advance = 1;
      // Tested before isRightHalf, because a one-byte code of 80h or more has the same bit set as
      // a right half.
      if ((word >> 8) == 0) {
        first = uint8_t(word), second = 0;
      } else if (isRightHalf(word)) {
        // The left half lies outside the rectangle: keep a space in its place.
        first = 0x20, second = 0;
      } else {
        // VRAM holds the JIS row less 20h in the low byte and the second JIS byte in the high
        // byte: word 2110h is JIS 3021h, Shift-JIS 889Fh.
        const uint16_t jis = uint16_t(((uint8_t(word) + 0x20) << 8) | (word >> 8));
        const uint16_t sjis = platform::jisToSjis(jis);
        first = uint8_t(sjis >> 8), second = uint8_t(sjis);
        // The neighbour decides the width, since some two-byte characters fill one cell. In the
        // last column this looks one cell past the rectangle, so a row may cover w + 1 cells.
        if (onScreen(x + 1, y) && isRightHalf(p.PeekWord(kTextVramSeg, cellOffset(x + 1, y))))
          advance = 2;
      }
      out.put(first);
      out.put(second);
      // One attribute is kept per record, the left cell's; restoring gives it to both halves.
      if (withAttributes == 0) out.put(attr);
      i += advance;
    }
  }
}

void RestoreTextRect(Game& g, int x, int y, const platform::WordArray& buffer,
                     int withAttributes) {
  platform::Platform& p = g.p;
  Reader in{buffer.bytes()};
  const int w = in.get(), h = in.get();
  auto put = [&](int cx, int cy, uint16_t word, uint8_t attr) {
    if (!onScreen(cx, cy)) return;
    p.PokeWord(kTextVramSeg, cellOffset(cx, cy), word);
    if (withAttributes == 0) p.Poke(kTextAttrSeg, cellOffset(cx, cy), attr);
  };
  for (int r = 0; r < h; ++r) {
    const int cy = y + r;
    int i = 0;
    while (i < w) {
      const uint8_t first = in.get(), second = in.get();
      const uint8_t attr = withAttributes == 0 ? in.get() : 0;
      // A zero second byte marks a one-byte code, as no Shift-JIS trail byte is 0.
      if (second == 0) {
        put(x + i, cy, first, attr);
        i += 1;
        continue;
      }
      const uint16_t jis = platform::sjisToJis(uint16_t(first << 8 | second));
      // The reverse of the packing in SaveTextRect: 889Fh becomes JIS 3021h and then word 2110h.
      const uint16_t word = uint16_t(((jis & 0xFF) << 8) | uint8_t((jis >> 8) - 0x20));
      const uint8_t row = uint8_t(jis >> 8);
      // Characters of these JIS rows fill one cell, so no right half is written over the next one.
      if (row >= 0x29 && row <= 0x2B) {
        put(x + i, cy, word, attr);
        i += 1;
      } else if (i >= w - 1) {
        // No room for the right half: a space, keeping the attribute.
        put(x + i, cy, 0x0020, attr);
        i += 1;
      } else {
        put(x + i, cy, word, attr);
        put(x + i + 1, cy, uint16_t(word | 0x0080), attr);  // as the machine marks a right half
        i += 2;
      }
    }
  }
}

// Two cases are lost in a save: a right half whose left half lies outside, and a two-cell
// character starting in the last column. The steps must match SaveTextRect's, and the raw word is
// kept so that no conversion is needed on the way back.
std::vector<CutCell> FindCutCells(Game& g, int x1, int y1, int x2, int y2) {
  platform::Platform& p = g.p;
  x1 &= 0xFF, y1 &= 0xFF, x2 &= 0xFF, y2 &= 0xFF;
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  const int x0 = std::min(x1, x2), y0 = std::min(y1, y2);
  std::vector<CutCell> cut;
  auto keep = [&](int x, int y, uint16_t word) {
    cut.push_back({int16_t(x), int16_t(y), word, p.Peek(kTextAttrSeg, cellOffset(x, y))});
  };
  // The same walk as SaveTextRect's.
  for (int y = y0; y < y0 + h && y < kRows; ++y) {
    int i = 0;
    while (i < w && x0 + i < kCols) {
      const int x = x0 + i;
      const uint16_t word = p.PeekWord(kTextVramSeg, cellOffset(x, y));
      if ((word >> 8) == 0) {
        i += 1;
      } else if (isRightHalf(word)) {
        keep(x, y, word);
        i += 1;
      } else {
        const bool whole = onScreen(x + 1, y) && isRightHalf(p.PeekWord(kTextVramSeg, cellOffset(x + 1, y)));
        // A two-cell character in the last cell comes back as a space.
        if (!platform::isSingleCellWord(word) && i >= w - 1) keep(x, y, word);
        i += whole ? 2 : 1;
      }
    }
  }
  return cut;
}

// Must follow RestoreTextRect, which would otherwise overwrite these cells with spaces.
void RestoreCutCells(Game& g, const std::vector<CutCell>& cells) {
  for (const auto& c : cells) {
    g.p.PokeWord(kTextVramSeg, cellOffset(c.x, c.y), c.word);
    g.p.Poke(kTextAttrSeg, cellOffset(c.x, c.y), c.attr);
  }
}

void LoadFileToMemory(Game& g, std::string_view name, uint16_t offset, uint16_t segment) {
  platform::Platform& p = g.p;
  uint16_t limit = 0xFFFF;
  for (uint16_t plane : {0xA800, 0xB000, 0xB800, 0xE000}) {
    // A plane holds 32,000 bytes; a longer file must not spill into the next plane.
    if (segment == plane) limit = offset < 32000 ? uint16_t(32000 - offset) : 0;
  }
  // The name goes to DOS as an ASCIIZ string in the program's own buffer.
  const uint16_t nameSeg = p.ScratchSegment();
  if (!nameSeg) return;
  // At most 127 bytes of the name are kept, so with the closing zero it takes no more than 128.
  std::string asciiz(name.substr(0, std::min<size_t>(name.size(), 127)));
  asciiz.push_back('\0');
  p.PokeBlock(nameSeg, 0,
              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(asciiz.data()), asciiz.size()));
  platform::RegBlock r;
  r.ax = 0x3D00;
  r.ds = nameSeg;
  r.dx = 0;
  p.CallInterrupt(0x21, r);
  // DOS sets the carry flag when the open fails; there is then no handle to close and the target
  // memory is untouched.
  if (r.flags & 1) return;
  const uint16_t handle = r.ax;
  if (limit > 0) {
    platform::RegBlock rd;
    rd.ax = 0x3F00;
    rd.bx = handle;
    // One read call does it all, and its 16-bit count is what caps a load at 65,535 bytes.
    rd.cx = limit;
    rd.ds = segment;
    rd.dx = offset;
    p.CallInterrupt(0x21, rd);
  }
  // Runs even when nothing was read, because the handle is open by now.
  platform::RegBlock cl;
  cl.ax = 0x3E00;
  cl.bx = handle;
  p.CallInterrupt(0x21, cl);
}

}  // namespace tx::game
