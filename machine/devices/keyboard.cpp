#include "machine/devices/keyboard.h"

#include "machine/machine.h"

namespace tx::machine {
namespace {

// BIOS data area (segment 0000h).
constexpr uint16_t kBufStart = 0x0502, kBufEnd = 0x0522;  // 16 words
constexpr uint16_t kHead = 0x0524, kTail = 0x0526, kCount = 0x0528;
constexpr uint16_t kMatrix = 0x052A;  // 16 bytes
constexpr uint16_t kShift = 0x053A;
constexpr uint8_t kBufWords = 16;

// Characters of the main keys, unshifted and shifted; 0 = the key gives no character.
struct KeyChars {
  uint8_t plain, shifted;
};
constexpr KeyChars kChars[0x60] = {
    // 00h ESC, 01h-0Dh the digit row, 0Eh BS, 0Fh TAB
    {0x1B, 0x1B}, {'1', '!'}, {'2', '"'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '&'}, {'7', '\''},
    {'8', '('}, {'9', ')'}, {'0', '0'}, {'-', '='}, {'^', '`'}, {0x5C, '|'}, {0x08, 0x08}, {0x09, 0x09},
    // 10h-1Bh the Q row, 1Ch RETURN, 1Dh-1Fh
    {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'}, {'t', 'T'}, {'y', 'Y'}, {'u', 'U'}, {'i', 'I'},
    {'o', 'O'}, {'p', 'P'}, {'@', '~'}, {'[', '{'}, {0x0D, 0x0D}, {'a', 'A'}, {'s', 'S'}, {'d', 'D'},
    // 20h-28h the A row, 29h-33h the Z row
    {'f', 'F'}, {'g', 'G'}, {'h', 'H'}, {'j', 'J'}, {'k', 'K'}, {'l', 'L'}, {';', '+'}, {':', '*'},
    {']', '}'}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'}, {'b', 'B'}, {'n', 'N'}, {'m', 'M'},
    // 30h-33h, 34h SPACE, 35h XFER, 36h-3Fh the editing and cursor keys
    {',', '<'}, {'.', '>'}, {'/', '?'}, {'_', '_'}, {' ', ' '}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    // 40h-50h the numeric keypad, 51h NFER, 52h-56h vf keys
    {'-', '-'}, {'/', '/'}, {'7', '7'}, {'8', '8'}, {'9', '9'}, {'*', '*'}, {'4', '4'}, {'5', '5'},
    {'6', '6'}, {'+', '+'}, {'1', '1'}, {'2', '2'}, {'3', '3'}, {'=', '='}, {'0', '0'}, {',', ','},
    {'.', '.'}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};

bool isLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// The shift byte bit a modifier key drives, or 0.
uint8_t modifierBit(uint8_t scanCode) {
  switch (scanCode) {
    case scan::kShift: return 0x01;
    case scan::kCaps: return 0x02;
    case scan::kKana: return 0x04;
    case scan::kGrph: return 0x08;
    case scan::kCtrl: return 0x10;
    default: return 0;
  }
}

}  // namespace

Keyboard::Keyboard(Machine& m) : m_(m) {}

void Keyboard::reset() {
  Memory& mem = m_.memory;
  for (uint16_t a = kBufStart; a < kBufEnd; ++a) mem.write8(0, a, 0);
  mem.write16(0, kHead, kBufStart);
  mem.write16(0, kTail, kBufStart);
  mem.write8(0, kCount, 0);
  for (uint16_t i = 0; i < 16; ++i) mem.write8(0, uint16_t(kMatrix + i), 0);
  mem.write8(0, kShift, 0);
}

void Keyboard::keyDown(uint8_t scanCode) {
  scanCode &= 0x7F;
  Memory& mem = m_.memory;
  uint16_t at = uint16_t(kMatrix + (scanCode >> 3));
  mem.write8(0, at, uint8_t(mem.read8(0, at) | (1 << (scanCode & 7))));
  if (uint8_t bit = modifierBit(scanCode)) {
    // CAPS and KANA are locking keys: the shift byte follows them while they are down.
    mem.write8(0, kShift, uint8_t(mem.read8(0, kShift) | bit));
    return;
  }
  uint8_t code = 0;
  if (scanCode < 0x60) {
    uint8_t state = shiftState();
    const KeyChars& k = kChars[scanCode];
    bool shifted = state & 0x01;
    code = shifted ? k.shifted : k.plain;
    if (isLetter(k.plain)) {
      bool upper = shifted != bool(state & 0x02);
      code = upper ? uint8_t(k.plain - 0x20) : k.plain;
      if (state & 0x10) code = uint8_t(k.plain - 'a' + 1);  // CTRL+letter: 01h-1Ah
    }
  }
  // Keys without a character (cursor, editing and function keys) give code 00h.
  typeByte(code, scanCode);
}

void Keyboard::keyUp(uint8_t scanCode) {
  scanCode &= 0x7F;
  Memory& mem = m_.memory;
  uint16_t at = uint16_t(kMatrix + (scanCode >> 3));
  mem.write8(0, at, uint8_t(mem.read8(0, at) & ~(1 << (scanCode & 7))));
  if (uint8_t bit = modifierBit(scanCode)) mem.write8(0, kShift, uint8_t(mem.read8(0, kShift) & ~bit));
}

void Keyboard::typeByte(uint8_t code, uint8_t scanCode) {
  Memory& mem = m_.memory;
  uint8_t count = mem.read8(0, kCount);
  if (count >= kBufWords) return;  // full: the key is lost, as on the machine
  uint16_t tail = mem.read16(0, kTail);
  if (tail < kBufStart || tail >= kBufEnd || (tail & 1)) tail = kBufStart;
  mem.write16(0, tail, uint16_t(scanCode << 8 | code));
  shiftAtPress_[size_t(slotOf(tail))] = shiftState();
  tail = uint16_t(tail + 2);
  if (tail >= kBufEnd) tail = kBufStart;
  mem.write16(0, kTail, tail);
  mem.write8(0, kCount, uint8_t(count + 1));
}

bool Keyboard::hasKey() const { return m_.memory.read8(0, kCount) != 0; }

std::optional<uint16_t> Keyboard::peekKey() const {
  if (!hasKey()) return std::nullopt;
  uint16_t head = m_.memory.read16(0, kHead);
  if (head < kBufStart || head >= kBufEnd || (head & 1)) head = kBufStart;
  return m_.memory.read16(0, head);
}

int Keyboard::slotOf(uint16_t address) { return (address - kBufStart) / 2; }

std::optional<uint16_t> Keyboard::takeKey(uint8_t* shiftAtPress) {
  auto key = peekKey();
  if (!key) return key;
  Memory& mem = m_.memory;
  uint16_t head = mem.read16(0, kHead);
  if (head < kBufStart || head >= kBufEnd || (head & 1)) head = kBufStart;
  if (shiftAtPress) *shiftAtPress = shiftAtPress_[size_t(slotOf(head))];
  head = uint16_t(head + 2);
  if (head >= kBufEnd) head = kBufStart;
  mem.write16(0, kHead, head);
  mem.write8(0, kCount, uint8_t(mem.read8(0, kCount) - 1));
  return key;
}

void Keyboard::flush() {
  Memory& mem = m_.memory;
  mem.write16(0, kHead, kBufStart);
  mem.write16(0, kTail, kBufStart);
  mem.write8(0, kCount, 0);
}

uint8_t Keyboard::groupState(uint8_t group) const {
  return group < 16 ? m_.memory.read8(0, uint16_t(kMatrix + group)) : 0;
}

uint8_t Keyboard::shiftState() const { return m_.memory.read8(0, kShift); }

bool Keyboard::isDown(uint8_t scanCode) const {
  scanCode &= 0x7F;
  return groupState(uint8_t(scanCode >> 3)) & (1 << (scanCode & 7));
}

}  // namespace tx::machine
