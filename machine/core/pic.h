#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tx::machine {

// One 8259A interrupt controller.
struct Pic8259 {
  uint8_t irr = 0;        // requested lines
  uint8_t isr = 0;        // lines in service
  uint8_t imr = 0xFF;     // masked lines
  uint8_t vectorBase = 0;
  uint8_t icwStep = 0;    // next ICW expected on the odd port (0 = none)
  bool icw4Needed = false;
  bool single = false;    // ICW1 SNGL: no ICW3 follows
  bool readIsr = false;   // OCW3 selection for the even port
  uint8_t levelLines = 0; // lines currently held high by their devices

  // Highest-priority requested, unmasked line not blocked by a line in service.
  std::optional<int> pendingLine() const;
  void writeEven(uint8_t v);
  void writeOdd(uint8_t v);
  uint8_t readEven() const { return readIsr ? isr : irr; }
  uint8_t readOdd() const { return imr; }
};

// The master (INT 08h-0Fh) and slave (INT 10h-17h) pair; the slave cascades into master
// IR7. Its registers, as the board maps them: 0 and 1 the master's A0 = 0 and A0 = 1,
// 2 and 3 the slave's.
class PicPair {
 public:
  static constexpr int kSlaveCascadeLine = 7;

  PicPair();
  uint8_t read(unsigned reg) const;
  void write(unsigned reg, uint8_t v);

  // Lines 0-7 are the master's, 8-15 the slave's. raise() latches an edge request;
  // setLevel() holds a request while the device keeps its line high.
  void raise(int line);
  void setLevel(int line, bool high);

  // The vector of the interrupt the CPU would take now, if any (ignores IF).
  std::optional<uint8_t> pending() const;
  // Acknowledges the pending interrupt: moves it from IRR to ISR and gives its vector.
  std::optional<uint8_t> acknowledge() {
    if (!anyRequest()) return std::nullopt;
    return acknowledgeRequest();
  }

  // Whether either controller holds an unmasked request at all (most polls find none).
  bool anyRequest() const {
    return uint8_t(pics_[0].irr & ~pics_[0].imr) != 0 || uint8_t(pics_[1].irr & ~pics_[1].imr) != 0;
  }

  Pic8259& master() { return pics_[0]; }
  Pic8259& slave() { return pics_[1]; }
  const Pic8259& master() const { return pics_[0]; }
  const Pic8259& slave() const { return pics_[1]; }

  // Called when an EOI or a mask change may have let an interrupt through.
  std::function<void()> onWindow;

 private:
  std::optional<uint8_t> acknowledgeRequest();

  std::array<Pic8259, 2> pics_;
};

}  // namespace tx::machine
