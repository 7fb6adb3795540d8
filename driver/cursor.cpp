// The cursor: prepared masks, the off-screen drawing area, the software and hardware
// text cursors and the exclusion test.
#include <algorithm>
#include <cstdlib>

#include "driver/driver.h"

namespace tx::driver {

using namespace layout;

namespace {

// Index p here goes with bit p of planeMask and with the p-th part of the area and background
// buffers.
constexpr uint16_t kPlaneSeg[3] = {0xA800, 0xB000, 0xB800};  // B, R, G
constexpr int kLineBytes = 80;
constexpr int kTextCols = 80, kTextRows = 25;

int floor8(int v) { return v & ~7; }  // also right for negative values (two's complement)

// Calls INT 18h with the given AH, AL and DX, then puts back the registers the driver had; only
// the flags left by the call are kept.
void bios18(Machine& m, uint8_t ah, uint8_t al, uint16_t dx) {
  Regs saved = m.cpu.regs;
  m.cpu.regs.setAh(ah);
  m.cpu.regs.setAl(al);
  m.cpu.regs.dx = dx;
  m.cpu.interrupt(0x18);
  uint16_t flags = m.cpu.regs.flags;
  m.cpu.regs = saved;
  m.cpu.regs.flags = flags;
}

// Byte offset in text VRAM of the cell under (x, y), clipped to the 80x25 screen.
uint16_t cellOffset(int x, int y) {
  // Cells are 8 x 16 pixels and two bytes each: (100, 50) is column 12, row 3, so offset 2 * (3 *
  // 80 + 12) = 504.
  int col = std::clamp(x >> 3, 0, kTextCols - 1);
  int row = std::clamp(y >> 4, 0, kTextRows - 1);
  return uint16_t(2 * (row * kTextCols + col));
}

// n bytes from one seg:off on to another, as a string move gives them: each offset wraps
// at 64 KiB, or within a plane's 32 KiB window where toMask says so.
void copyRow(machine::Memory& mem, uint16_t fromSeg, uint16_t from, uint16_t toSeg, uint16_t to, int n,
             uint16_t toMask = 0xFFFF) {
  uint8_t buf[kLineBytes];
  while (n > 0) {
    // A piece ends at whichever comes first: the end of the row, of buf, of the source's 64 KiB or
    // of the target's window. With toMask 0x7FFF, 5 bytes to 0x7FFE go as 2 there and 3 at offset
    // 0.
    const int k = std::min({n, kLineBytes, 0x10000 - from, toMask + 1 - to});
    mem.readBlock(machine::linearOf(fromSeg, from), {buf, size_t(k)});
    mem.writeBlock(machine::linearOf(toSeg, to), {buf, size_t(k)});
    from = uint16_t(from + k);
    to = uint16_t((to + k) & toMask);
    n -= k;
  }
}

}  // namespace

void Driver::prepareShape(int widthWords, int rows, FarPtr masks) {
  set(cursorMode, 0);
  // The spare byte on each row leaves room to shift the masks right by up to 7 pixels without
  // losing any; a mask one word wide takes 3 bytes.
  int rb = 2 * widthWords + 1;
  {
    IrqOff off(m);
    set(rowBytes, uint8_t(rb));
    set(imageRows, uint8_t(rows));
    set(imageBytes, uint16_t(rows * rb));
  }
  for (int mask = 0; mask < 2; ++mask) {
    uint16_t dest = mask == 0 ? kScreenMask : kCursorMask;
    uint32_t src = masks.linear() + uint32_t(mask * rows * widthWords * 2);
    for (int r = 0; r < rows; ++r) {
      for (int w = 0; w < widthWords; ++w) {
        uint16_t v = m.memory.read16(src + uint32_t(2 * (r * widthWords + w)));
        // High byte first: the bytes in screen order.
        setByte(uint16_t(dest + r * rb + 2 * w), uint8_t(v >> 8));
        setByte(uint16_t(dest + r * rb + 2 * w + 1), uint8_t(v));
      }
      // The spare byte starts out neutral: ones in the screen mask keep the background, zeros in
      // the cursor mask flip nothing.
      setByte(uint16_t(dest + r * rb + rb - 1), mask == 0 ? 0xFF : 0x00);
    }
  }
  set(maskShift, 0);
  set(maxAreaRows, uint16_t(std::min(220 / (rb + 2), 31)));
}

bool Driver::meetsExclusion(int left, int top, int right, int bottom) const {
  // All edges are inclusive, so a box that shares just one pixel with the exclusion area meets it.
  return !(bottom < get(exclTop) || top > get(exclBottom) || right < get(exclLeft) || left > get(exclRight));
}

void Driver::writeArea(uint16_t buffer, uint16_t bufferStride, int width, int rows, int left, int top) {
  int stride = width;
  int col = left >> 3;
  int skip = 0;
  // The stride keeps the unclipped width, as the buffer's rows stay that long. With left -16 and
  // width 5, two bytes are skipped and three written at column 0.
  if (col < 0) {
    skip = -col;
    width -= skip;
    col = 0;
  } else if (col + width > kLineBytes) {
    width = kLineBytes - col;
  }
  if (width <= 0) return;
  int skipRows = 0;
  int height = get(screenHeight);
  if (top < 0) {
    skipRows = -top;
    rows -= skipRows;
    top = 0;
  } else if (top + rows > height) {
    rows = height - top;
  }
  if (rows <= 0) return;
  uint8_t planes = get(planeMask);
  for (int p = 0; p < 3; ++p) {
    if (!(planes & (1 << p))) continue;
    uint16_t buf = uint16_t(buffer + p * bufferStride);
    for (int r = 0; r < rows; ++r)
      copyRow(m.memory, seg, uint16_t(buf + (skipRows + r) * stride + skip), kPlaneSeg[p],
              uint16_t(((top + r) * kLineBytes + col) & 0x7FFF), width, 0x7FFF);
  }
}

// Does nothing unless a cursor is drawn, so it may be called twice. It puts back what drawCursor
// saved, at the place recorded then and not at the current position.
void Driver::eraseCursor() {
  if (get(cursorDrawn) != 0xFF) return;
  set(cursorDrawn, 0);
  if (get(cursorMode) == 0) {
    writeArea(kBackground, kBackgroundBytes, get(rowBytes), get(imageRows), get(drawnLeft), get(drawnTop));
    return;
  }
  uint16_t o = cellOffset(get(drawnX), get(drawnY));
  int16_t half = get(otherHalf);
  for (int cell = 0; cell < (half ? 2 : 1); ++cell) {
    uint16_t at = uint16_t(o + (cell ? half : 0));
    m.memory.write16(get(textVramSeg), at, word(uint16_t(kSavedText + cell * 4)));
    m.memory.write16(get(attrVramSeg), at, word(uint16_t(kSavedText + cell * 4 + 2)));
  }
}

void Driver::drawCursor() {
  int16_t x, y;
  {
    // Interrupts are off so that x and y belong to the same mouse position.
    IrqOff off(m);
    x = get(posX);
    y = get(posY);
  }
  auto finish = [&] {
    IrqOff off(m);
    set(drawnX, x);
    set(drawnY, y);
  };

  if (get(cursorMode) != 0) {
    if (get(textCursorKind) == 1) {
      bios18(m, 0x11, 0, 0);
      bios18(m, 0x13, 0, cellOffset(x, y));
      finish();
      return;
    }
    // The old cell must be restored before the new one is read; if they are the same cell, the
    // altered text would otherwise be saved as the original.
    eraseCursor();
    // Lowering the level keeps redrawAfterMove from drawing again. Called from showRest, the level
    // goes from -1 to -2 and back to -1, so the cursor stays hidden.
    if (meetsExclusion(x, y, x + 7, y + 15)) {
      set(cursorLevel, int8_t(get(cursorLevel) - 1));
      return;
    }
    uint16_t o = cellOffset(x, y);
    uint16_t textSeg = get(textVramSeg), attrSeg = get(attrVramSeg);
    auto change = [&](uint16_t at, int cell) {
      uint16_t ch = m.memory.read16(textSeg, at), at16 = m.memory.read16(attrSeg, at);
      setWord(uint16_t(kSavedText + cell * 4), ch);
      setWord(uint16_t(kSavedText + cell * 4 + 2), at16);
      m.memory.write16(textSeg, at, uint16_t((ch & get(charAnd)) ^ get(charXor)));
      m.memory.write16(attrSeg, at, uint16_t((at16 & get(attrAnd)) ^ get(attrXor)));
      return ch;
    };
    uint16_t ch = change(o, 0);
    set(cursorDrawn, 0xFF);
    uint8_t lo = uint8_t(ch);
    int16_t half = 0;
    // A non-zero high byte marks a character two cells wide, except for these three low bytes. Bit
    // 7 of the low byte tells the right half, whose partner lies 2 bytes before; otherwise it lies
    // 2 bytes after.
    if ((ch >> 8) != 0 && lo != 0x09 && lo != 0x0A && lo != 0x0B) half = (lo & 0x80) ? -2 : 2;
    // The other half must lie on the screen too.
    int other = o + half;
    if (other < 0 || other >= 2 * kTextCols * kTextRows) half = 0;
    set(otherHalf, half);
    if (half) change(uint16_t(other), 1);
    finish();
    return;
  }

  int rb = get(rowBytes);
  int rows = get(imageRows);
  int maxRows = get(maxAreaRows);
  int left, top;
  {
    IrqOff off(m);
    left = int16_t(x - get(hotX));
    top = int16_t(y - get(hotY));
    set(cursorLeft, int16_t(left));
    set(cursorTop, int16_t(top));
  }
  int boxLeft = floor8(left);
  // Tests the largest area a draw may touch, not just the visible shape: with rb 3 and left 101
  // the box runs from 96 to 135.
  if (meetsExclusion(boxLeft, top, boxLeft + 8 * (rb + 2) - 1, top + maxRows - 1)) {
    eraseCursor();
    set(cursorLevel, int8_t(get(cursorLevel) - 1));
    return;
  }

  bool onScreen = get(cursorDrawn) == 0xFF;
  int oldLeft = get(drawnLeft), oldTop = get(drawnTop);
  bool combined = false;
  if (onScreen) {
    int lo = std::min(left, oldLeft), hi = std::max(left, oldLeft);
    // Both pictures must fit one area of rb + 2 bytes by maxRows rows. A distance below 24 pixels
    // from the byte edge is at most 2 whole bytes, and 16 rows are kept for the picture itself.
    combined = hi - floor8(lo) < 24 && std::abs(top - oldTop) <= maxRows - 16;
  }
  int aLeft, aTop, aRows;
  if (combined) {
    aLeft = floor8(std::min(left, oldLeft));
    aTop = std::min(top, oldTop);
    aRows = std::abs(top - oldTop) + 16;
  } else {
    aLeft = floor8(left);
    aTop = top;
    aRows = 16;
  }
  uint16_t aOffset = uint16_t((aLeft >> 3) + aTop * kLineBytes);
  set(areaLeft, int16_t(aLeft));
  set(areaTop, int16_t(aTop));
  set(areaRows, int16_t(aRows));
  set(areaOffset, aOffset);

  if (onScreen) {
    set(cursorDrawn, 0);
    // When far apart, the old cursor leaves the screen before the new area is read from it. When
    // combined, it stays visible until the last writeArea replaces both places together.
    if (!combined) writeArea(kBackground, kBackgroundBytes, rb, rows, oldLeft, oldTop);
  }

  const int aStride = rb + 2;
  // Byte offset of a screen position within the area: with aLeft 96, aTop 50 and stride 5, (109,
  // 52) gives 1 + 2 * 5 = 11.
  auto place = [&](int l, int t) { return ((l - aLeft) >> 3) + (t - aTop) * aStride; };
  uint8_t planes = get(planeMask);
  for (int p = 0; p < 3; ++p) {
    if (!(planes & (1 << p))) continue;
    uint16_t area = uint16_t(kArea + p * kAreaBytes);
    for (int r = 0; r < aRows; ++r)
      copyRow(m.memory, kPlaneSeg[p], uint16_t(aOffset + r * kLineBytes), seg, uint16_t(area + r * aStride), aStride);
    if (combined) {
      // The copy must not show the old cursor: its background goes back in first.
      uint16_t bg = uint16_t(kBackground + p * kBackgroundBytes);
      int at = place(oldLeft, oldTop);
      for (int r = 0; r < rows; ++r)
        copyRow(m.memory, seg, uint16_t(bg + r * rb), seg, uint16_t(area + at + r * aStride), rb);
    }
  }

  {
    IrqOff off(m);
    set(drawnLeft, int16_t(left));
    set(drawnTop, int16_t(top));
    set(cursorDrawn, 0xFF);
  }
  int at = place(left, top);
  for (int p = 0; p < 3; ++p) {
    if (!(planes & (1 << p))) continue;
    uint16_t area = uint16_t(kArea + p * kAreaBytes), bg = uint16_t(kBackground + p * kBackgroundBytes);
    // Saves the picture under the new cursor for the next erase; this has to come before the masks
    // are blended into the area.
    for (int r = 0; r < rows; ++r)
      copyRow(m.memory, seg, uint16_t(area + at + r * aStride), seg, uint16_t(bg + r * rb), rb);
  }

  // Keep the masks shifted to the cursor's sub-byte position.
  int s = left & 7;
  // The stored masks are already shifted, so only the difference is applied: going from 5 to 2
  // gives -3, a move to the left.
  int shift = s - get(maskShift);
  if (shift != 0) {
    for (int mask = 0; mask < 2; ++mask) {
      uint16_t base = mask == 0 ? kScreenMask : kCursorMask;
      bool fill = mask == 0;
      for (int r = 0; r < rows; ++r) {
        uint16_t row = uint16_t(base + r * rb);
        int bits = rb * 8;
        // Bits drawn in from beyond the row are neutral, 1 for the screen mask and 0 for the
        // cursor mask.
        auto bitAt = [&](int i) { return i < 0 || i >= bits ? fill : bool(byte(uint16_t(row + i / 8)) & (0x80 >> (i % 8))); };
        // Holds one row, so rb must not exceed 9.
        uint8_t out[9] = {};
        for (int i = 0; i < bits; ++i)
          if (bitAt(i - shift)) out[i / 8] |= uint8_t(0x80 >> (i % 8));
        for (int c = 0; c < rb; ++c) setByte(uint16_t(row + c), out[c]);
      }
    }
    set(maskShift, uint8_t(s));
  }

  for (int p = 0; p < 3; ++p) {
    if (!(planes & (1 << p))) continue;
    uint16_t area = uint16_t(kArea + p * kAreaBytes);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < rb; ++c) {
        uint16_t b = uint16_t(area + at + r * aStride + c);
        // Screen bit 1 with cursor bit 0 keeps the pixel and 1 with 1 inverts it; screen bit 0
        // replaces it by the cursor bit.
        setByte(b, uint8_t((byte(b) & byte(uint16_t(kScreenMask + r * rb + c))) ^ byte(uint16_t(kCursorMask + r * rb + c))));
      }
  }
  writeArea(kArea, kAreaBytes, aStride, aRows, aLeft, aTop);
  finish();
}

void Driver::setSoftwareTextCursor(uint8_t charAndMask, uint8_t charXorMask, uint8_t attrAndMask, uint8_t attrXorMask) {
  set(cursorMode, 0xFF);
  set(textCursorKind, 0);
  set(charAnd, uint16_t(charAndMask << 8 | charAndMask));
  set(charXor, uint16_t(charXorMask << 8 | charXorMask));
  set(attrAnd, attrAndMask);
  set(attrXor, attrXorMask);
}

void Driver::setHardwareTextCursor() {
  set(textCursorKind, 1);
  set(cursorMode, 0xFF);
  bios18(m, 0x10, 1, 0);
}

void Driver::showRest() {
  int8_t level = get(cursorLevel);
  // Level 0 means shown and negative levels count nested hides, so only the step from -1 draws.
  // The level is read afresh afterwards because drawCursor may have lowered it.
  if (level == 0) return;
  if (level == -1) {
    maskMouseInterrupt();
    drawCursor();
  }
  set(cursorLevel, int8_t(get(cursorLevel) + 1));
}

void Driver::hide() {
  if (get(cursorLevel) > kLowestLevel) set(cursorLevel, int8_t(get(cursorLevel) - 1));
  maskMouseInterrupt();
  eraseCursor();
}

void Driver::redrawAfterMove() {
  if (get(cursorLevel) != 0) return;
  maskMouseInterrupt();
  // The earlier value is put back instead of 0, so a caller that had already set the flag keeps
  // it.
  uint8_t was = get(drawBusy);
  set(drawBusy, 1);
  drawCursor();
  set(drawBusy, was);
}

}  // namespace tx::driver
