#include <cmath>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

namespace scan = machine::scan;

namespace {

// The extended code of a special key, by PC-98 scan code; 0 for any other key.
int extendedCode(uint8_t scanCode, bool shift) {
  switch (scanCode) {
    case scan::kUp: return 72;
    case scan::kDown: return 80;
    case scan::kLeft: return 75;
    case scan::kRight: return 77;
    case scan::kHomeClr: return shift ? 119 : 71;
    case scan::kHelp: return 79;
    case scan::kRollUp: return 81;
    case scan::kRollDown: return 73;
    case scan::kIns: return 82;
    case scan::kDel: return 83;
    default: break;
  }
  if (scanCode >= scan::kF1 && scanCode <= scan::kF10) return 59 + (scanCode - scan::kF1);
  return 0;
}

}  // namespace

// One BIOS buffer word per call. The special keys are known by their scan code (the
// character code the BIOS stores with them varies); any other key gives its character
// code; a key with neither is passed over. Bytes typed through an input method arrive
// one word each, so a two-byte character is read in two calls.
Bytes Platform::ReadKey() {
  for (;;) {
    if (!m_.pollKeyboard()) {
      impl_->runDueEvents();
      return {};
    }
    uint8_t shiftAtPress = 0;
    auto word = m_.keyboard.takeKey(&shiftAtPress);
    if (!word) continue;
    uint8_t scanCode = uint8_t(*word >> 8), code = uint8_t(*word);
    bool shift = shiftAtPress & 0x01;
    Bytes key;
    if (int ext = extendedCode(scanCode, shift)) {
      key = Bytes{'\0', char(ext)};
    } else if (code != 0) {
      key = Bytes(1, char(code));
    } else {
      continue;
    }
    impl_->runDueEvents();
    return key;
  }
}

// A poll point as well: the program's loops that wait on a key's state or a mouse
// button call nothing else, and the host must get its turn to change them.
void Platform::CallInterrupt(int number, RegBlock& regs) {
  if (impl_->outOfRange(number, 0, 255)) return;
  m_.poll();
  impl_->runDueEvents();
  impl_->spend(machine::cost::kSoftInterrupt);
  auto& r = m_.cpu.regs;
  r.ax = regs.ax;
  r.bx = regs.bx;
  r.cx = regs.cx;
  r.dx = regs.dx;
  r.bp = regs.bp;
  r.si = regs.si;
  r.di = regs.di;
  // Segment registers are handed over only when the caller set them.
  if (regs.ds) r.ds = regs.ds;
  if (regs.es) r.es = regs.es;
  m_.cpu.interrupt(uint8_t(number));
  regs.ax = r.ax;
  regs.bx = r.bx;
  regs.cx = r.cx;
  regs.dx = r.dx;
  regs.bp = r.bp;
  regs.si = r.si;
  regs.di = r.di;
  regs.flags = r.flags;
  regs.ds = r.ds;
  regs.es = r.es;
  m_.interruptWindow();
}

void Platform::Bell() {
  impl_->spend(machine::cost::kStatement);
  m_.beeper.bell();
}

// duration x 22 in single precision, rounded to the nearest whole number, ties to even.
int Platform::tonePeriods(float duration) {
  float product = duration * 22.0f;
  double lower = std::floor(double(product));
  double frac = double(product) - lower;
  long n = long(lower);
  if (frac > 0.5 || (frac == 0.5 && (n & 1))) ++n;
  return int(n);
}

void Platform::PlayTone(int hz, float duration) {
  impl_->spend(machine::cost::kStatement);
  if (impl_->outOfRange(hz, 0, 32767)) return;
  if (!(duration >= 0 && duration <= 65535)) {
    impl_->fail(err::kIllegalFunctionCall);
    return;
  }
  m_.beeper.queueTone(uint32_t(hz), uint32_t(tonePeriods(duration)));
}

// A tune in the foreground holds the program until it ends; the wait is made of polls,
// so machine time moves on and the host keeps its turns.
void Platform::PlayMusic(std::string_view mml) {
  impl_->spend(machine::cost::kStatement);
  auto tune = m_.beeper.playMusic(mml);
  if (tune.background) return;
  while (m_.clock.now() < tune.endUs) {
    m_.poll();
    impl_->spend(std::min<uint64_t>(tune.endUs - m_.clock.now(), 1000));
    impl_->runDueEvents();
  }
}

}  // namespace tx::platform
