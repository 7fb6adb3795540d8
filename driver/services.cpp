// INT 33h: the entry, the far entry for interpreted callers and the services.
#include <algorithm>

#include "driver/driver.h"

namespace tx::driver {

using namespace layout;

namespace {

// Walks the linked list of saved regions that starts at kInfo + 8: each node holds the next node's
// offset, then a size, then a start offset, and a next of 0 ends it. The regions lie back to back
// in the buffer in list order, with no header or gaps, so saving and restoring must meet the same
// list. savedAt relies on the same layout.
void copyState(Machine& m, uint16_t seg, FarPtr buffer, bool save) {
  uint32_t at = buffer.linear();
  uint16_t node = m.memory.read16(seg, kInfo + 8);
  while (node != 0) {
    uint16_t size = m.memory.read16(seg, uint16_t(node + 2));
    uint16_t start = m.memory.read16(seg, uint16_t(node + 4));
    for (uint16_t i = 0; i < size; ++i, ++at) {
      uint32_t mine = machine::linearOf(seg, uint16_t(start + i));
      if (save)
        m.memory.write8(at, m.memory.read8(mine));
      else
        m.memory.write8(mine, m.memory.read8(at));
    }
    node = m.memory.read16(seg, node);
  }
}

// Where a field of the saved regions lies in a buffer written by function 16h.
uint32_t savedAt(Machine& m, uint16_t seg, FarPtr buffer, uint16_t field) {
  uint32_t at = buffer.linear();
  for (uint16_t node = m.memory.read16(seg, kInfo + 8); node != 0; node = m.memory.read16(seg, node)) {
    uint16_t size = m.memory.read16(seg, uint16_t(node + 2));
    uint16_t start = m.memory.read16(seg, uint16_t(node + 4));
    // Regions of 10 bytes at 100 and 6 bytes at 200 put field 203 at buffer + 13: the first is
    // skipped by its size, the second holds the field 3 bytes in.
    if (field >= start && field - start < size) return at + uint32_t(field - start);
    at += size;
  }
  return at;  // not saved: never asked for
}

}  // namespace

// What the services themselves would refuse or never set: ratios that divide every
// movement, a show/hide count out of its range, a cursor shape that the buffers do not
// hold, ranges the wrong way round or a position outside them.
bool Driver::restorable(FarPtr buffer) const {
  // Both readers look into the caller's buffer, not the resident state, so every check is finished
  // before anything is overwritten.
  auto b = [&](uint16_t off) { return m.memory.read8(savedAt(m, seg, buffer, off)); };
  auto w = [&](uint16_t off) { return int16_t(b(off) | (b(uint16_t(off + 1)) << 8)); };
  if (w(mickeysPer8X.off) <= 0 || w(mickeysPer8Y.off) <= 0) return false;
  int8_t level = int8_t(b(cursorLevel.off));
  if (level > 0 || level < kLowestLevel) return false;
  int rb = b(rowBytes.off), rows = b(imageRows.off);
  // An image row takes 3, 5, 7 or 9 bytes, which is 2 * words + 1 for shapes of 1 to 4 words.
  if (rb < 3 || rb > 9 || rb % 2 == 0 || rows > 16) return false;
  if (uint16_t(w(imageBytes.off)) != rows * rb || b(maskShift.off) > 7) return false;
  // This value follows from the row size, so it has to agree with it: 3 bytes give 220 / 5 = 44,
  // capped at 31, and 9 bytes give 220 / 11 = 20.
  if (w(maxAreaRows.off) != std::min(220 / (rb + 2), 31)) return false;
  if (w(screenWidth.off) <= 0 || w(screenHeight.off) <= 0) return false;
  int16_t x0 = w(minX.off), x1 = w(maxX.off), y0 = w(minY.off), y1 = w(maxY.off);
  if (x0 > x1 || y0 > y1) return false;
  int16_t x = w(posX.off), y = w(posY.off), tx = w(trackX.off), ty = w(trackY.off);
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  // The tracked position may lie up to 16 outside the range on each side, unlike the position
  // itself: a range of 0..639 takes -16..655.
  return tx >= x0 - 16 && tx <= x1 + 16 && ty >= y0 - 16 && ty <= y1 + 16;
}

// Runs the service on a copy of the caller's registers, so results gather in the copy while the
// live DS points at the driver's segment. A call with AH not 0 goes to the previous INT 33h
// handler, or returns with the registers untouched if that handler's segment is 0.
void Driver::int33Entry() {
  Regs& live = m.cpu.regs;
  if (live.ah() != 0) {
    FarPtr prev = get(prevInt33);
    if (prev.seg != 0) m.cpu.chain(prev);
    return;
  }
  Regs in = live;
  Regs out = in;
  m.cpu.sti();
  live.ds = seg;
  runService(out);
  // The flags come from the live registers as the service left them. DS, the stack and the return
  // address are put back to the caller's, so the service can hand back only general registers, ES
  // and the like.
  out.flags = live.flags;
  out.ds = in.ds;
  out.sp = in.sp;
  out.ss = in.ss;
  out.cs = in.cs;
  out.ip = in.ip;
  live = out;
}

// Gathers the registers of an INT 33h call from four near variables, runs the same service, and
// writes the results back to the variables and to AX, BX, CX and DX. The first variable's address
// is the deepest on the stack: SP + 10, against SP + 4 for the fourth.
void Driver::farEntry() {
  Regs& live = m.cpu.regs;
  Regs in = live;
  // Above the far return address: the near addresses of the fourth, third, second and
  // first variable, in the caller's data segment.
  auto varAddr = [&](int n) { return m.memory.read16(live.ss, uint16_t(live.sp + 4 + 2 * (4 - n))); };
  uint16_t a1 = varAddr(1), a2 = varAddr(2), a3 = varAddr(3), a4 = varAddr(4);
  uint16_t ds = in.ds;
  Regs r = in;
  r.ax = m.memory.read16(ds, a1);
  r.bx = m.memory.read16(ds, a2);
  r.cx = m.memory.read16(ds, a3);
  uint8_t fn = r.al();
  // These functions take a pointer in DX, so the address of the fourth variable is passed on
  // instead of its value. ES stays as the caller had it.
  if (fn == 0x09 || fn == 0x0C || fn == 0x12) {
    r.dx = a4;
  } else if (fn == 0x10) {
    // For 10h the fourth variable is the first of four consecutive words, the rectangle's left,
    // top, right and bottom.
    r.cx = m.memory.read16(ds, a4);
    r.dx = m.memory.read16(ds, uint16_t(a4 + 2));
    r.si = m.memory.read16(ds, uint16_t(a4 + 4));
    r.di = m.memory.read16(ds, uint16_t(a4 + 6));
  } else {
    r.dx = m.memory.read16(ds, a4);
  }
  m.cpu.sti();
  live.ds = seg;
  runService(r);
  m.memory.write16(ds, a1, r.ax);
  m.memory.write16(ds, a2, r.bx);
  m.memory.write16(ds, a3, r.cx);
  // For these four functions the fourth variable is an input block or a handler, not a single
  // result word, so writing DX there would damage the caller's data.
  if (fn != 0x09 && fn != 0x0C && fn != 0x10 && fn != 0x12) m.memory.write16(ds, a4, r.dx);
  uint16_t flags = live.flags;
  // Starts again from the caller's registers, which undoes the change of DS; only the flags and AX
  // to DX carry anything back.
  live = in;
  live.flags = flags;
  live.ax = r.ax;
  live.bx = r.bx;
  live.cx = r.cx;
  live.dx = r.dx;
  m.cpu.setReturnPop(8);  // RETF 8: the four variable addresses
}

// Clamps the point to the current range, then moves both the tracked and the shown position there
// and drops the leftover fractions of movement. The fields change with interrupts off, so the
// mouse interrupt can't see a new X with an old Y. The redraw and the host's notice come after
// interrupts are allowed again.
void Driver::setPosition(int16_t x, int16_t y) {
  // std::clamp is undefined when its upper bound is below its lower one, so the upper bound is
  // raised to at least the minimum.
  x = std::clamp(x, get(minX), std::max(get(minX), get(maxX)));
  y = std::clamp(y, get(minY), std::max(get(minY), get(maxY)));
  {
    IrqOff off(m);
    set(trackX, x);
    set(posX, x);
    set(trackY, y);
    set(posY, y);
    set(remX, int16_t(0));
    set(remY, int16_t(0));
  }
  redrawAfterMove();
  if (m.host()) m.host()->onPointerSet(x, y);
}

// Brings the resident state back to its defaults with the cursor hidden at level -1. With software
// set, the screen size, the interrupt vector and the mouse hardware are left alone. The mouse
// interrupt is masked here and stays so until runService ends by unmasking it.
void Driver::reset(Regs& r, bool software) {
  r.ax = get(resetStatus);
  r.bx = 2;
  set(cursorLevel, int8_t(-1));
  maskMouseInterrupt();
  eraseCursor();

  setSoftwareTextCursor(0xFF, 0x00, 0x00, 0xE5);
  set(planeMask, 7);
  prepareShape(1, 16, FarPtr{seg, kArrow});  // graphics cursor mode too
  if (!software) {
    set(screenWidth, int16_t(640));
    set(screenHeight, int16_t(400));
    set(lineBytes, int16_t(80));
  }
  {
    IrqOff off(m);
    set(thresholdSpeed, 128);
    // The per-sample threshold is derived from thresholdSpeed, so it must be worked out after the
    // speed is set.
    recomputeThreshold();
    set(mickeysPer8X, int16_t(8));
    set(mickeysPer8Y, int16_t(16));
  }
  if (!software) {
    uint8_t v = get(hwVector);
    // The old vector is saved only when it isn't the driver's own. On a second reset, saving it
    // again would make the driver its own previous handler and lose the real one.
    if (vector(v) != hwRoutine()) {
      set(prevHwHandler, vector(v));
      setVector(v, hwRoutine());
    }
    initMouseHardware();
  }
  set(minX, int16_t(0));
  set(maxX, int16_t(get(screenWidth) - 1));
  set(minY, int16_t(0));
  set(maxY, int16_t(get(screenHeight) - 1));
  // A reset from inside a handler leaves the guards to the routine that lowers them when
  // the handler returns; with no routine running, a raised guard belongs to a program
  // that ended inside its handler and would block every later one.
  if (get(routinesRunning) == 0) {
    set(drawBusy, 0);
    set(handlerBusy, 0);
  }
  set(accumX, int16_t(0));
  set(accumY, int16_t(0));
  set(userMask, 0);
  set(mickeysX, int16_t(0));
  set(mickeysY, int16_t(0));
  set(buttons, 0);
  for (int i = 0; i < 4; ++i)
    for (int w = 0; w < 3; ++w) setWord(uint16_t(buttonRecord(i) + 2 * w), 0);
  set(hotX, int16_t(-1));
  set(hotY, int16_t(-1));
  set(exclTop, int16_t(32767));
  {
    IrqOff off(m);
    set(trackX, int16_t(get(screenWidth) / 2));
    set(posX, int16_t(get(screenWidth) / 2));
    set(trackY, int16_t(get(screenHeight) / 2));
    set(posY, int16_t(get(screenHeight) / 2));
    set(remX, int16_t(0));
    set(remY, int16_t(0));
  }
  if (get(cursorLevel) >= 0) redrawAfterMove();
}

// Dispatches on AL and works on the register copy in r, where results are also left. Functions
// that change how the cursor looks mask the mouse interrupt and erase the cursor before touching
// its settings, so that it is removed with the settings it was drawn with. The interrupt is
// unmasked once, at the end.
void Driver::runService(Regs& r) {
  uint8_t fn = r.al();
  switch (fn) {
    case 0x00:
      reset(r, false);
      break;
    // The exclusion top goes to 32767, the value reset uses, which cancels the area set by 10h.
    case 0x01:
      set(exclTop, int16_t(32767));
      showRest();
      break;
    case 0x02:
      hide();
      break;
    case 0x03: {
      // Interrupts stay off so that the buttons and both coordinates belong to the same moment.
      IrqOff off(m);
      r.bx = get(buttons);
      r.cx = uint16_t(get(posX));
      r.dx = uint16_t(get(posY));
      break;
    }
    case 0x04:
      setPosition(int16_t(r.cx), int16_t(r.dx));
      break;
    case 0x05:
    case 0x06: {
      bool right = fn == 0x05 ? (r.bl() & 1) : (r.bx != 0);
      // The four records are left press, left release, right press and right release: function 06h
      // for the right button uses record 2 + 1 = 3.
      uint16_t rec = buttonRecord((right ? 2 : 0) + (fn == 0x06 ? 1 : 0));
      IrqOff off(m);
      r.ax = get(buttons);
      r.bx = word(rec);
      // Only the count is cleared by reading; the position of the last event stays in the record.
      setWord(rec, 0);
      r.cx = word(uint16_t(rec + 2));
      r.dx = word(uint16_t(rec + 4));
      break;
    }
    case 0x07:
    case 0x08: {
      // The ends may come in either order: CX = 500 and DX = 100 give the range 100..500. The
      // setPosition call then pulls a pointer at 600 back to 500.
      int16_t a = int16_t(r.cx), b = int16_t(r.dx);
      set(fn == 0x07 ? minX : minY, std::min(a, b));
      set(fn == 0x07 ? maxX : maxY, std::max(a, b));
      setPosition(get(trackX), get(trackY));
      break;
    }
    case 0x09:
    case 0x12: {
      int w = fn == 0x09 ? 1 : r.bh();
      int rows = fn == 0x09 ? 16 : r.ch();
      // The buffers and the area rules hold at most 4 words by 16 rows; a larger shape
      // is refused with no effect, AX unchanged.
      if (w < 1 || w > 4 || rows > 16) break;
      if (fn == 0x12) r.ax = 0xFFFF;
      set(cursorLevel, int8_t(get(cursorLevel) - 1));
      // The level is lowered first, so nothing redraws the cursor while its shape is half changed.
      // The hot spot bytes are signed: FFh in BL means -1.
      maskMouseInterrupt();
      eraseCursor();
      set(hotX, int16_t(int8_t(r.bl())));
      set(hotY, int16_t(int8_t(r.cl())));
      prepareShape(w, rows, FarPtr{r.es, r.dx});
      showRest();
      break;
    }
    case 0x0A:
      switch (r.bl()) {
        case 0x00:
          set(cursorLevel, int8_t(get(cursorLevel) - 1));
          maskMouseInterrupt();
          eraseCursor();
          setSoftwareTextCursor(r.cl(), r.dl(), r.ch(), r.dh());
          showRest();
          break;
        case 0x01:
          maskMouseInterrupt();
          eraseCursor();
          setHardwareTextCursor();
          break;
        case 0x12:
          r.cx = get(textVramSeg);
          r.dx = get(attrVramSeg);
          break;
        case 0x13:
          set(textVramSeg, r.cx);
          set(attrVramSeg, r.dx);
          break;
        default:
          break;
      }
      break;
    case 0x0B: {
      // Reading and clearing happen with interrupts off; movement that arrived between the two
      // would otherwise be lost.
      IrqOff off(m);
      r.cx = uint16_t(get(mickeysX));
      r.dx = uint16_t(get(mickeysY));
      set(mickeysX, int16_t(0));
      set(mickeysY, int16_t(0));
      break;
    }
    case 0x0C:
    case 0x14: {
      // Handler address and mask change together with interrupts off, so that an event can't call
      // the new handler under the old mask. Bits 5 to 7 are dropped from the mask because they
      // select the alternate handlers of 18h: 00FFh is stored as 001Fh.
      IrqOff off(m);
      FarPtr old = get(userHandler);
      uint16_t oldMask = get(userMask);
      set(userHandler, FarPtr{r.es, r.dx});
      set(userMask, uint16_t(r.cx & 0xFF1F));
      if (fn == 0x14) {
        r.cx = oldMask;
        r.es = old.seg;
        r.dx = old.off;
      }
      break;
    }
    case 0x0F:
      // Every movement is divided by the ratios: only positive ones are taken.
      if (int16_t(r.cx) > 0 && int16_t(r.dx) > 0) {
        set(mickeysPer8X, int16_t(r.cx));
        set(mickeysPer8Y, int16_t(r.dx));
      }
      break;
    case 0x10:
      set(cursorLevel, int8_t(get(cursorLevel) - 1));
      set(exclLeft, int16_t(r.cx));
      set(exclTop, int16_t(r.dx));
      set(exclRight, int16_t(r.si));
      set(exclBottom, int16_t(r.di));
      showRest();
      break;
    case 0x11:
    case 0x13:
      set(thresholdSpeed, r.dx);
      recomputeThreshold();
      break;
    case 0x15:
      r.bx = kStateSize;
      break;
    case 0x16: {
      IrqOff off(m);
      copyState(m, seg, FarPtr{r.es, r.dx}, true);
      break;
    }
    case 0x17: {
      // A buffer that 16h could not have written is refused whole, with no effect.
      if (!restorable(FarPtr{r.es, r.dx})) break;
      // What is on the screen is not part of the state: take the cursor off first.
      maskMouseInterrupt();
      eraseCursor();
      {
        IrqOff off(m);
        // The two guards describe routines running now, not when the buffer was saved. They are
        // kept across the copy, since a stale raised guard would block later drawing or handlers.
        uint8_t db = get(drawBusy), hb = get(handlerBusy);
        copyState(m, seg, FarPtr{r.es, r.dx}, false);
        set(drawBusy, db);
        set(handlerBusy, hb);
      }
      if (get(cursorLevel) >= 0) redrawAfterMove();
      break;
    }
    case 0x18: {
      int freeSlot;
      int slot = findAltSlot(r.cx, &freeSlot);
      // A handler with the same bits 5 to 7 is replaced; otherwise a free slot is taken. The call
      // fails with AX = FFFFh if none of those bits is set or all slots are taken by other
      // combinations.
      if (slot < 0) slot = (r.cx & 0xE0) ? freeSlot : -1;
      if (slot < 0) {
        r.ax = 0xFFFF;
        break;
      }
      IrqOff off(m);
      // A null ES:DX removes the handler: mask 0 is what findAltSlot takes as a free slot.
      bool none = r.es == 0 && r.dx == 0;
      m.memory.writeFar(machine::linearOf(seg, altSlot(slot)), FarPtr{r.es, r.dx});
      setWord(uint16_t(altSlot(slot) + 4), none ? 0 : r.cx);
      setByte(uint16_t(altSlot(slot) + 6), 0);
      break;
    }
    case 0x19: {
      int slot = findAltSlot(r.cx);
      if (slot < 0) {
        r.ax = 0xFFFF;
        r.bx = r.cx = r.dx = 0;
        break;
      }
      FarPtr h = m.memory.readFar(machine::linearOf(seg, altSlot(slot)));
      r.bx = h.seg;
      r.dx = h.off;
      r.cx = word(uint16_t(altSlot(slot) + 4));
      break;
    }
    case 0x1A:
      setSensitivity(r.bl(), r.cl(), r.dl());
      break;
    case 0x1B:
      r.bx = get(sensX);
      r.cx = get(sensY);
      r.dx = get(thresholdSens);
      break;
    case 0x1C:
      recomputeThreshold();
      break;
    case 0x1F: {
      maskMouseInterrupt();
      set(disabled, 0xFF);
      uint8_t v = get(hwVector);
      // The vector is given back only while it still points at the driver. If another program has
      // hooked it since, restoring would cut that program off, so AX reports FFFFh instead. Offset
      // 0 in prevHwHandler marks the vector as released, which function 20h checks before hooking
      // again.
      if (vector(v) == hwRoutine()) {
        FarPtr prev = get(prevHwHandler);
        setVector(v, prev);
        set(prevHwHandler, FarPtr{prev.seg, 0});
      } else {
        r.ax = 0xFFFF;
      }
      // The driver leaves INT 33h itself in place; the caller gets the earlier handler in ES:BX to
      // restore it.
      FarPtr prev33 = get(prevInt33);
      r.es = prev33.seg;
      r.bx = prev33.off;
      break;
    }
    case 0x20: {
      uint8_t v = get(hwVector);
      if (get(prevHwHandler).off == 0 && vector(v) != hwRoutine()) {
        set(prevHwHandler, vector(v));
        setVector(v, hwRoutine());
      }
      set(disabled, 0);
      break;
    }
    case 0x21:
      reset(r, true);
      break;
    case 0x4D:
      r.es = seg;
      r.di = kSignature + 12;
      break;
    case 0x6D:
      r.es = seg;
      r.di = kInfo;
      break;
    case 0xFE:
      if (r.bx == 0)
        maskMouseInterrupt();
      else
        unmaskMouseInterrupt();
      break;
    case 0xFF:
      set(cursorLevel, int8_t(get(cursorLevel) - 1));
      maskMouseInterrupt();
      eraseCursor();
      set(planeMask, r.bl());
      showRest();
      break;
    default:
      // 0Dh, 0Eh, 1Dh, 1Eh and everything unlisted: no effect.
      break;
  }
  // Undoes the masking done by the services above, unless 1Fh has disabled the driver. FEh is left
  // out because its own masking has to outlast the call.
  if ((fn <= 0x21 || fn == 0xFF) && get(disabled) != 0xFF) unmaskMouseInterrupt();
}

}  // namespace tx::driver
