// The two mice: detection, set-up, masking, both interrupt routines and the sample
// processing they share.
#include "driver/driver.h"

namespace tx::driver {

using namespace layout;

namespace {

constexpr uint16_t kBusA = 0x7FD9, kBusC = 0x7FDD, kBusControl = 0x7FDF;
constexpr uint16_t kSerialData = 0x30, kSerialCommand = 0x32;
constexpr uint16_t kMasterCommand = 0x00, kSlaveCommand = 0x08;
constexpr uint8_t kEoi = 0x20, kReadIsr = 0x0B;
constexpr uint8_t kSerialCommandDtr = 0x37;  // TxEN, DTR, RxE, error reset, RTS

// Saves the whole register file for an interrupt routine and puts it back on leaving.
class SavedRegs {
 public:
  explicit SavedRegs(Machine& m) : m_(m), saved_(m.cpu.regs) {}
  ~SavedRegs() {
    uint16_t flags = m_.cpu.regs.flags;
    m_.cpu.regs = saved_;
    // All registers and flags return to their saved values except the interrupt flag, which stays
    // as the routine left it.
    m_.cpu.regs.flags = uint16_t((saved_.flags & ~Regs::IF) | (flags & Regs::IF));
  }

 private:
  Machine& m_;
  Regs saved_;
};

// Counts an interrupt routine in `routinesRunning` for as long as it runs, however it
// is left.
class RoutineRunning {
 public:
  explicit RoutineRunning(Driver& d) : d_(d) { step(+1); }
  ~RoutineRunning() { step(-1); }

 private:
  // The count lives in the resident segment, so nested routines, each with its own Driver, share
  // one number.
  void step(int by) { d_.set(layout::routinesRunning, uint8_t(d_.get(layout::routinesRunning) + by)); }
  Driver& d_;
};

int16_t clamp16(int v, int lo, int hi) { return int16_t(v < lo ? lo : v > hi ? hi : v); }

void setGraphics640x400(Machine& m) {
  Regs saved = m.cpu.regs;
  m.cpu.regs.setAh(0x42);
  m.cpu.regs.setCh(0xC0);
  m.cpu.interrupt(0x18);
  uint16_t flags = m.cpu.regs.flags;
  m.cpu.regs = saved;
  m.cpu.regs.flags = flags;
}

}  // namespace

bool Driver::detectBusInterface(Machine& m) {
  m.io.out(kBusControl, 0x92);
  m.io.out(kBusC, 0x50);
  // Port C's upper half was just written as 5, so a port chip that holds its output reads back
  // 50h, and 50h >> 4 is 5. Port C keeps 50h until initMouseHardware() writes 0 for the bus kind.
  return (m.io.in(kBusC) >> 4) == 5;
}

void Driver::initMouseHardware() {
  setGraphics640x400(m);
  if (Kind(get(mouseKind)) == Kind::Serial) {
    IrqOff off(m);
    // B6h puts timer counter 2 in square-wave mode, loaded low byte first and then high byte, so
    // the two writes to 75h must keep their order. 68h divides 1.9968 MHz by 104 and 80h divides
    // 2.4576 MHz by 128.
    m.io.out(0x77, 0xB6);
    // 19200 Hz from either clock family: 1200 baud at the x16 factor.
    m.io.out(0x75, (m.memory.read8(0, 0x0501) & 0x80) ? 0x68 : 0x80);
    m.io.out(0x75, 0x00);
    // 40h resets the serial chip, which then takes the next byte as its mode: 4Ah means 7 data
    // bits, no parity and one stop bit. After that 35h is a command again, with DTR still off
    // until the write below raises it.
    for (uint8_t v : {uint8_t(0x02), uint8_t(0x40), uint8_t(0x4A), uint8_t(0x35)}) m.io.out(kSerialCommand, v);
    m.io.out(0x37, 0x01);  // system port C bit 0: receive interrupt on
    set(picMaskPort, 0x02);
    set(picMaskAnd, 0xEF);
    m.io.out(kSerialCommand, kSerialCommandDtr);
    m.io.in(kSerialData);
  } else {
    m.io.out(kBusC, 0x00);  // counters free, interrupt on
    set(picMaskPort, 0x0A);
    set(picMaskAnd, 0xDF);
  }
  set(sampleRate, 40);
  set(thresholdPerSample, uint16_t((128 + 40 / 2) / 40));
}

void Driver::maskMouseInterrupt() {
  IrqOff off(m);
  uint16_t port = get(picMaskPort);
  if (port == 0) return;  // no kind set up yet: port 0 would take it as a command
  // The stored mask has a single zero bit, so its complement sets just that one: DFh gives 20h,
  // EFh gives 10h. The other interrupt lines keep their state.
  m.io.out(port, uint8_t(m.io.in(port) | uint8_t(~get(picMaskAnd))));
}

void Driver::unmaskMouseInterrupt() {
  IrqOff off(m);
  uint16_t port = get(picMaskPort);
  if (port == 0) return;
  m.io.out(port, uint8_t(m.io.in(port) & get(picMaskAnd)));
  if (Kind(get(mouseKind)) == Kind::Serial) {
    // Resets latched line errors and drops a byte left in the receiver, so reception starts
    // afresh.
    m.io.out(kSerialCommand, kSerialCommandDtr);
    m.io.in(kSerialData);
  }
}

void Driver::noteButtons(uint16_t oldButtons, uint16_t newButtons, uint16_t& events) {
  struct Button {
    uint16_t bit;
    int pressRecord, releaseRecord;
    uint16_t down, up;
  } const kButtons[2] = {{0x01, 0, 1, EV_LEFT_DOWN, EV_LEFT_UP}, {0x02, 2, 3, EV_RIGHT_DOWN, EV_RIGHT_UP}};
  for (const auto& b : kButtons) {
    bool was = oldButtons & b.bit, now = newButtons & b.bit;
    if (was == now) continue;
    uint16_t rec = buttonRecord(now ? b.pressRecord : b.releaseRecord);
    setWord(rec, uint16_t(word(rec) + 1));
    // Both interrupt routines call this before processSample() applies the movement, so the record
    // holds the position from before the current sample.
    setWord(uint16_t(rec + 2), uint16_t(get(posX)));
    setWord(uint16_t(rec + 4), uint16_t(get(posY)));
    events |= now ? b.down : b.up;
  }
}

void Driver::busInterruptRoutine() {
  SavedRegs saved(m);
  RoutineRunning running(*this);
  m.cpu.regs.ds = seg;
  m.cpu.regs.flags &= uint16_t(~Regs::DF);
  m.io.out(kSlaveCommand, kEoi);
  m.io.out(kSlaveCommand, kReadIsr);
  uint8_t slaveIsr = m.io.in(kSlaveCommand);
  if (!(slaveIsr & 0x08)) {
    m.io.out(kMasterCommand, kEoi);
    set(busDivider, uint8_t(get(busDivider) + 1));
    // Counts 1 and 2 return here and the third goes on to read the mouse. The two guards restore
    // the registers and the running count on this early return as well.
    if (get(busDivider) < 3) return;
  }
  set(busDivider, 0);
  uint8_t nibble[4];
  // Bit 7 stays set through all four selections, which holds the counters still, so the nibbles
  // belong to one reading; writing 0 afterwards lets them count again.
  const uint8_t select[4] = {0x80, 0xA0, 0xC0, 0xE0};
  uint8_t portA = 0;
  for (int i = 0; i < 4; ++i) {
    m.io.out(kBusC, select[i]);
    portA = m.io.in(kBusA);
    nibble[i] = portA & 0x0F;
  }
  m.io.out(kBusC, 0x00);
  // Two nibbles, low one first, form a signed byte: Eh and Fh give FEh, which is -2.
  int16_t x = int8_t(nibble[0] | (nibble[1] << 4));
  int16_t y = int8_t(nibble[2] | (nibble[3] << 4));
  // The button lines are active low: a clear bit 7 means left is pressed and a clear bit 5 means
  // right is. They come from the last of the four reads.
  uint16_t newButtons = uint16_t((portA & 0x80 ? 0 : 0x01) | (portA & 0x20 ? 0 : 0x02));
  uint16_t events = 0;
  noteButtons(get(buttons), newButtons, events);
  set(buttons, newButtons);
  set(sampleEvents, events);
  processSample(x, y);
}

void Driver::serialInterruptRoutine() {
  SavedRegs saved(m);
  RoutineRunning running(*this);
  m.cpu.regs.ds = seg;
  m.cpu.regs.flags &= uint16_t(~Regs::DF);
  bool sample = false;
  int16_t x = 0, y = 0;
  uint8_t status = m.io.in(kSerialCommand);
  // Bit 1 says that a byte has arrived; bits 3 to 5 are the parity, overrun and framing errors.
  if (!(status & 0x02) || (status & 0x38)) {
    // A line error or nothing received: drop the byte and any packet in progress.
    m.io.out(kSerialCommand, kSerialCommandDtr);
    m.io.in(kSerialData);
    set(pktIndex, 0);
  } else {
    uint8_t b = m.io.in(kSerialData) & 0x7F;
    // Bit 6 marks the first byte of a packet. A byte without it while pktIndex is 0 matches no
    // branch below and is dropped.
    if (b & 0x40) {
      // A first byte starts a packet whatever came before.
      uint16_t pb = get(buttons);
      set(sampleEvents, 0);
      uint16_t events = 0;
      uint16_t now = uint16_t((b & 0x20 ? 0x01 : 0) | (b & 0x10 ? 0x02 : 0));
      // The press and release records change at the first byte, while the button state and event
      // bits wait in the packet fields until the third byte completes the packet.
      noteButtons(pb, now, events);
      set(pktButtons, now);
      set(pktEvents, events);
      set(pktX, uint8_t((b & 0x03) << 6));
      set(pktYHigh, uint8_t(((b >> 2) & 0x03) << 6));
      set(pktIndex, 1);
    } else if (get(pktIndex) == 1) {
      set(pktX, uint8_t(get(pktX) | (b & 0x3F)));
      set(pktIndex, 2);
    } else if (get(pktIndex) == 2) {
      // The first byte carried the top two bits of each count. For example, 4Ch leaves C0h in
      // pktYHigh, and a third byte of 3Eh makes it FEh, or -2.
      y = int8_t(get(pktYHigh) | (b & 0x3F));
      x = int8_t(get(pktX));
      set(buttons, get(pktButtons));
      set(sampleEvents, get(pktEvents));
      set(pktIndex, 0);
      sample = true;
    }
  }
  // Acknowledged before the sample is processed, because handlers and drawing run with interrupts
  // on and further bytes must still get in.
  m.io.out(kMasterCommand, kEoi);
  if (sample) processSample(x, y);
}

void Driver::processSample(int16_t x, int16_t y) {
  uint8_t shift = m.memory.read8(0, 0x053A);
  set(modifiers, uint8_t((shift & 0x01 ? MOD_SHIFT : 0) | (shift & 0x10 ? MOD_CTRL : 0) |
                         (shift & 0x08 ? MOD_GRPH : 0)));
  if (x != 0 || y != 0) {
    set(sampleEvents, uint16_t(get(sampleEvents) | EV_MOVED));
    // Counts gather in the accumulator until they are worth at least one scaled unit. With factor
    // 128, a first count of 1 gives 128 >> 8 = 0 and is kept; a second makes 256 >> 8 = 1, and
    // move() then clears the accumulator. Scaling the magnitude rounds both directions towards
    // zero alike.
    auto scale = [this](SW accum, W factor, int16_t count) {
      int16_t s = int16_t(get(accum) + count);
      set(accum, s);
      uint32_t magnitude = s < 0 ? uint32_t(-int32_t(s)) : uint32_t(s);
      uint16_t scaled = uint16_t((magnitude * get(factor)) >> 8);
      return int16_t(s < 0 ? -int16_t(scaled) : int16_t(scaled));
    };
    int16_t sx = scale(accumX, factorX, x);
    int16_t sy = scale(accumY, factorY, y);
    uint16_t threshold = get(thresholdPerSample);
    auto magnitude = [](int16_t v) { return uint16_t(v < 0 ? -v : v); };
    // Either axis above the threshold doubles both, which keeps the direction: with a threshold of
    // 3, a movement of (4, 1) becomes (8, 2).
    if (magnitude(sx) > threshold || magnitude(sy) > threshold) {
      sx = int16_t(sx * 2);
      sy = int16_t(sy * 2);
    }
    set(mickeysY, int16_t(get(mickeysY) + sy));
    set(mickeysX, int16_t(get(mickeysX) + sx));
    auto move = [this](int16_t scaled, SW accum, SW rem, SW ratio, SW track, SW lo, SW hi, SW pos) {
      if (scaled == 0) return;
      set(accum, int16_t(0));
      // The ratio is mickeys per 8 units, and the remainder carries over. With ratio 16, 3 mickeys
      // give 24: step 1, remainder 8; one more gives 16: step 1, remainder 0. The ratio must not
      // be zero.
      int16_t t = int16_t(get(rem) + 8 * scaled);
      int16_t r = get(ratio);
      int16_t step = int16_t(t / r);
      set(rem, int16_t(t % r));
      // The tracked value may run 16 past either limit while the visible position stops at the
      // limit. With a maximum of 639, track can reach 655, and moving back 10 still leaves the
      // position at 639.
      int16_t tr = clamp16(get(track) + step, get(lo) - 16, get(hi) + 16);
      set(track, tr);
      set(pos, clamp16(tr, get(lo), get(hi)));
    };
    move(sx, accumX, remX, mickeysPer8X, trackX, minX, maxX, posX);
    move(sy, accumY, remY, mickeysPer8Y, trackY, minY, maxY, posY);
  }

  // Events and drawing; a nested sample stops here.
  if (get(handlerBusy) != 0) return;
  set(handlerBusy, uint8_t(get(handlerBusy) + 1));
  uint16_t events = get(sampleEvents);
  uint8_t mods = get(modifiers);
  int slot = mods ? findAltSlot(mods) : -1;
  uint16_t slotMask = slot >= 0 ? word(uint16_t(altSlot(slot) + 4)) : 0;
  // A matching slot that wants one of these events takes precedence: the user handler is then not
  // called, even if the slot is busy and its own handler is skipped.
  if (slot >= 0 && (events & slotMask)) {
    uint16_t busy = uint16_t(altSlot(slot) + 6);
    if (byte(busy) == 0) {
      setByte(busy, 1);
      callHandler(m.memory.readFar(machine::linearOf(seg, altSlot(slot))), uint16_t(events & slotMask));
      setByte(busy, 0);
    }
  } else if (events & get(userMask)) {
    callHandler(get(userHandler), uint16_t(events & get(userMask)));
  }
  if ((events & EV_MOVED) && get(cursorLevel) == 0 && get(drawBusy) == 0) {
    set(drawBusy, 1);
    // Samples that arrive during drawing still update the position, but stop at the handlerBusy
    // test above, so drawing does not nest here.
    m.cpu.sti();
    drawCursor();
    m.cpu.cli();
    set(drawBusy, 0);
  }
  set(handlerBusy, uint8_t(get(handlerBusy) - 1));
}

void Driver::callHandler(FarPtr handler, uint16_t events) {
  Regs& r = m.cpu.regs;
  r.ax = events;
  r.bx = get(buttons);
  r.cx = uint16_t(get(posX));
  r.dx = uint16_t(get(posY));
  r.si = uint16_t(get(mickeysX));
  r.di = uint16_t(get(mickeysY));
  r.ds = r.es = seg;
  m.cpu.sti();
  // The handler may change the registers freely: DS and ES are set again below, and the interrupt
  // routine's SavedRegs restores the rest.
  m.cpu.farCall(handler);
  m.cpu.cli();
  r.ds = r.es = seg;
}

}  // namespace tx::driver
