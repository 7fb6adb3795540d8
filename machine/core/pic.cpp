#include "machine/core/pic.h"

namespace tx::machine {

std::optional<int> Pic8259::pendingLine() const {
  uint8_t req = uint8_t(irr & ~imr);
  if (!req) return std::nullopt;  // the common case at a poll: nothing requested
  for (int i = 0; i < 8; ++i) {
    uint8_t bit = uint8_t(1 << i);
    if (isr & bit) return std::nullopt;  // fully nested: this and lower priorities wait
    if (req & bit) return i;
  }
  return std::nullopt;
}

void Pic8259::writeEven(uint8_t v) {
  if (v & 0x10) {  // ICW1
    icwStep = 2;
    icw4Needed = v & 0x01;
    single = v & 0x02;
    imr = 0;
    isr = 0;
    irr = 0;
    readIsr = false;
    return;
  }
  if (v & 0x08) {  // OCW3
    if (v & 0x02) readIsr = v & 0x01;
    return;
  }
  // OCW2
  // Rotating variants (A0h, E0h) end the interrupt like the plain ones; priorities stay
  // fixed.
  uint8_t cmd = v & 0xE0;
  if (cmd == 0xA0) cmd = 0x20;
  if (cmd == 0xE0) cmd = 0x60;
  if (cmd == 0x20) {  // non-specific EOI: the highest-priority line in service
    for (int i = 0; i < 8; ++i) {
      if (isr & (1 << i)) {
        isr = uint8_t(isr & ~(1 << i));
        break;
      }
    }
  } else if (cmd == 0x60) {  // specific EOI
    isr = uint8_t(isr & ~(1 << (v & 7)));
  }
}

void Pic8259::writeOdd(uint8_t v) {
  switch (icwStep) {
    case 2:
      vectorBase = v & 0xF8;
      icwStep = single ? (icw4Needed ? 4 : 0) : 3;  // ICW3 only when cascaded
      return;
    case 3:
      icwStep = icw4Needed ? 4 : 0;
      return;
    case 4:
      icwStep = 0;
      return;
    default:
      imr = v;  // OCW1
  }
}

PicPair::PicPair() {
  pics_[0].vectorBase = 0x08;
  pics_[1].vectorBase = 0x10;
  // The BIOS leaves the cascade line open and the slave's lines masked.
  pics_[0].imr = 0x7C;
  pics_[1].imr = 0xFF;
}

uint8_t PicPair::read(unsigned reg) const {
  const Pic8259& p = pics_[(reg >> 1) & 1];
  return reg & 1 ? p.readOdd() : p.readEven();
}

void PicPair::write(unsigned reg, uint8_t v) {
  Pic8259& p = pics_[(reg >> 1) & 1];
  reg & 1 ? p.writeOdd(v) : p.writeEven(v);
  if (onWindow) onWindow();
}

void PicPair::raise(int line) {
  Pic8259& p = pics_[line >> 3];
  p.irr = uint8_t(p.irr | (1 << (line & 7)));
}

void PicPair::setLevel(int line, bool high) {
  Pic8259& p = pics_[line >> 3];
  uint8_t bit = uint8_t(1 << (line & 7));
  bool was = p.levelLines & bit;
  if (high) {
    p.levelLines |= bit;
    if (!was) p.irr |= bit;  // a rising edge requests
  } else {
    p.levelLines = uint8_t(p.levelLines & ~bit);
    p.irr = uint8_t(p.irr & ~bit);  // a request withdrawn before acknowledge is lost
  }
}

std::optional<uint8_t> PicPair::pending() const {
  if (!anyRequest()) return std::nullopt;
  Pic8259 master = pics_[0];
  if (pics_[1].pendingLine()) master.irr |= 0x80;
  auto line = master.pendingLine();
  if (!line) return std::nullopt;
  if (*line == kSlaveCascadeLine && pics_[1].pendingLine())
    return uint8_t(pics_[1].vectorBase + *pics_[1].pendingLine());
  return uint8_t(master.vectorBase + *line);
}

std::optional<uint8_t> PicPair::acknowledgeRequest() {
  Pic8259 probe = pics_[0];
  bool slaveWants = pics_[1].pendingLine().has_value();
  if (slaveWants) probe.irr |= 0x80;
  auto line = probe.pendingLine();
  if (!line) return std::nullopt;
  if (*line == kSlaveCascadeLine && slaveWants) {
    int s = *pics_[1].pendingLine();
    pics_[1].irr = uint8_t(pics_[1].irr & ~(1 << s));
    pics_[1].isr = uint8_t(pics_[1].isr | (1 << s));
    pics_[0].irr = uint8_t(pics_[0].irr & ~0x80);
    pics_[0].isr = uint8_t(pics_[0].isr | 0x80);
    return uint8_t(pics_[1].vectorBase + s);
  }
  pics_[0].irr = uint8_t(pics_[0].irr & ~(1 << *line));
  pics_[0].isr = uint8_t(pics_[0].isr | (1 << *line));
  return uint8_t(pics_[0].vectorBase + *line);
}

}  // namespace tx::machine
