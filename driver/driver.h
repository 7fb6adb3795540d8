#pragma once
#include <cstdint>
#include <string_view>

#include "driver/layout.h"
#include "machine/machine.h"

namespace tx::driver {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

inline constexpr std::string_view kSignatureText = "<< Resident pointer driver marker 1.0 >>";
static_assert(kSignatureText.size() == 40);

// Event bits and modifier bits of handler masks.
inline constexpr uint16_t EV_MOVED = 0x01, EV_LEFT_DOWN = 0x02, EV_LEFT_UP = 0x04, EV_RIGHT_DOWN = 0x08,
                          EV_RIGHT_UP = 0x10;
inline constexpr uint8_t MOD_SHIFT = 0x20, MOD_CTRL = 0x40, MOD_GRPH = 0x80;

enum class Kind : uint8_t { Bus = 1, Serial = 2 };

// Disables interrupts for a stretch; puts IF back as it was (which opens a window).
class IrqOff {
 public:
  explicit IrqOff(Machine& m) : m_(m), was_(m.cpu.regs.interruptsEnabled()) { m.cpu.cli(); }
  ~IrqOff() {
    if (was_) m_.cpu.sti();
  }
  IrqOff(const IrqOff&) = delete;
  IrqOff& operator=(const IrqOff&) = delete;

 private:
  Machine& m_;
  bool was_;
};

// The driver working on one resident copy: everything it knows lives in that copy's
// segment, so a Driver is only a view (machine and segment) made afresh on every entry.
class Driver {
 public:
  Driver(Machine& m, uint16_t seg) : m(m), seg(seg) {}

  Machine& m;
  uint16_t seg;

  // ---- State access (layout.h) ----
  uint8_t get(layout::B f) const { return m.memory.read8(seg, f.off); }
  int8_t get(layout::SB f) const { return int8_t(m.memory.read8(seg, f.off)); }
  uint16_t get(layout::W f) const { return m.memory.read16(seg, f.off); }
  int16_t get(layout::SW f) const { return int16_t(m.memory.read16(seg, f.off)); }
  FarPtr get(layout::F f) const { return m.memory.readFar(machine::linearOf(seg, f.off)); }
  void set(layout::B f, uint8_t v) { m.memory.write8(seg, f.off, v); }
  void set(layout::SB f, int8_t v) { m.memory.write8(seg, f.off, uint8_t(v)); }
  void set(layout::W f, uint16_t v) { m.memory.write16(seg, f.off, v); }
  void set(layout::SW f, int16_t v) { m.memory.write16(seg, f.off, uint16_t(v)); }
  void set(layout::F f, FarPtr v) { m.memory.writeFar(machine::linearOf(seg, f.off), v); }
  uint8_t byte(uint16_t off) const { return m.memory.read8(seg, off); }
  void setByte(uint16_t off, uint8_t v) { m.memory.write8(seg, off, v); }
  uint16_t word(uint16_t off) const { return m.memory.read16(seg, off); }
  void setWord(uint16_t off, uint16_t v) { m.memory.write16(seg, off, v); }

  FarPtr hwRoutine() const { return {seg, layout::kHwRoutine}; }
  FarPtr vector(uint8_t n) const { return m.memory.readFar(uint32_t(n) * 4); }
  void setVector(uint8_t n, FarPtr p) { m.memory.writeFar(uint32_t(n) * 4, p); }

  // ---- Load image and routines (image.cpp) ----
  // Writes what the program carries before any service runs: the fixed records, the
  // signature and entry bytes, the tables and the state's load values.
  void writeLoadImage();
  // Binds the INT 33h entry and the far entry at their places in this segment.
  void bindEntries();
  // Places the kind's interrupt routine in its space.
  void bindHwRoutine(Kind kind);
  void unbindAll();

  // ---- State rules (state.cpp) ----
  static uint16_t sensitivityFactor(uint8_t v);
  void recomputeThreshold();
  void setSensitivity(uint8_t horizontal, uint8_t vertical, uint8_t threshold);
  // The alternate-slot search: the matching slot (0-2) or -1; *freeSlot the last free.
  int findAltSlot(uint16_t mask, int* freeSlot = nullptr) const;
  uint16_t altSlot(int i) const { return uint16_t(layout::kAltSlots + i * layout::kAltSlotBytes); }
  uint16_t buttonRecord(int i) const { return uint16_t(layout::kButtonRecords + i * 6); }

  // ---- Hardware and samples (hardware.cpp) ----
  static bool detectBusInterface(Machine& m);
  void initMouseHardware();
  void maskMouseInterrupt();
  void unmaskMouseInterrupt();
  void busInterruptRoutine();
  void serialInterruptRoutine();
  void processSample(int16_t x, int16_t y);
  // Records a change of the buttons: counts, positions and event bits into `events`.
  void noteButtons(uint16_t oldButtons, uint16_t newButtons, uint16_t& events);
  void callHandler(FarPtr handler, uint16_t events);

  // ---- Cursor (cursor.cpp) ----
  void prepareShape(int widthWords, int rows, FarPtr masks);
  void drawCursor();
  void eraseCursor();
  void setSoftwareTextCursor(uint8_t charAndMask, uint8_t charXorMask, uint8_t attrAndMask, uint8_t attrXorMask);
  void setHardwareTextCursor();
  void writeArea(uint16_t buffer, uint16_t bufferStride, int width, int rows, int left, int top);
  bool meetsExclusion(int left, int top, int right, int bottom) const;
  // Show (function 01h) without its first step; hide; redraw after a change of position.
  // The lowest show/hide count hide() goes to: one above the byte's least, so that the
  // services that lower the count for a moment and show again never wrap it.
  static constexpr int8_t kLowestLevel = -127;
  void showRest();
  void hide();
  void redrawAfterMove();

  // ---- Services (services.cpp) ----
  void int33Entry();
  void farEntry();
  // Runs the function that AL selects on the given registers (AH is not looked at).
  void runService(Regs& r);
  void reset(Regs& r, bool software);
  // Whether a buffer given to function 17h holds a state the driver can work with.
  bool restorable(FarPtr buffer) const;
  void setPosition(int16_t x, int16_t y);
};

}  // namespace tx::driver
