#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace tx::machine {

class Machine;

// PC-98 scan codes the machine and host use.
namespace scan {
inline constexpr uint8_t kEsc = 0x00, kBs = 0x0E, kTab = 0x0F, kReturn = 0x1C, kSpace = 0x34,
                         kRollUp = 0x36, kRollDown = 0x37, kIns = 0x38, kDel = 0x39, kUp = 0x3A,
                         kLeft = 0x3B, kRight = 0x3C, kDown = 0x3D, kHomeClr = 0x3E, kHelp = 0x3F,
                         kF1 = 0x62, kF10 = 0x6B, kShift = 0x70, kCaps = 0x71, kKana = 0x72,
                         kGrph = 0x73, kCtrl = 0x74;
}

// The keyboard and its BIOS state: the key matrix (16 bytes at 0000:052Ah, bit =
// code & 7 of byte code >> 3), the shift byte at 0000:053Ah (b0 SHIFT, b1 CAPS, b2 KANA,
// b3 GRPH, b4 CTRL) and the type-ahead buffer of 16 words at 0502h-0521h (head 0524h,
// tail 0526h, count 0528h), each word scan code << 8 | character code.
class Keyboard {
 public:
  explicit Keyboard(Machine& m);
  void reset();

  // Host side. A make code updates the matrix and the shift byte and, for a key that
  // gives a code, puts it into the buffer (a full buffer drops it); a repeat is another
  // keyDown. Special keys (arrows, f-keys, ...) enter the buffer with code 00h.
  // CAPS and KANA are locking keys on this keyboard: the host sends keyDown when the
  // lock engages and keyUp when it is released, and the shift byte follows.
  void keyDown(uint8_t scanCode);
  void keyUp(uint8_t scanCode);
  // One byte of text typed through an input method (a character, or one byte of a
  // Shift-JIS pair), put into the buffer as is with the given scan code.
  void typeByte(uint8_t code, uint8_t scanCode = 0);

  // BIOS side.
  bool hasKey() const;
  std::optional<uint16_t> peekKey() const;
  // *shiftAtPress: the shift byte as it was when the word entered the buffer.
  std::optional<uint16_t> takeKey(uint8_t* shiftAtPress = nullptr);
  void flush();
  uint8_t groupState(uint8_t group) const;  // INT 18h AH=04h
  uint8_t shiftState() const;               // 0000:053Ah
  bool isDown(uint8_t scanCode) const;

 private:
  static int slotOf(uint16_t address);

  Machine& m_;
  // The shift byte at the time each buffer word was put in, by slot: a key pressed
  // with SHIFT and read after SHIFT is up is still a shifted key.
  std::array<uint8_t, 16> shiftAtPress_{};
};

}  // namespace tx::machine
