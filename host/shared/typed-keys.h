#pragma once
#include <cstdint>
#include <deque>
#include <string_view>

namespace tx::machine {
class Keyboard;
}

namespace tx::host {

// The host's keyboard layout need not be the PC-98's. A host key that types a printable
// character reaches the program as that character, on the PC-98 key that types it, so
// what is printed on the host key is what the program reads (':' on a US keyboard is
// SHIFT+';', on the PC-98 a key of its own). A key the host types no text for (CTRL
// held, an input method that answers later) goes in by its place, as before.
class TypedKeys {
 public:
  // Whether the PC-98 key at a host key's place is one that types a character (the
  // main block; the keypad keeps its own keys).
  static bool typesCharacter(uint8_t scan);

  // Such a host key went down (or repeated), at the PC-98 key at its place.
  void press(uint8_t placeScan);
  // Host text, the character of the oldest waiting key; false when it was not one
  // (nothing waits, or not one printable ASCII character).
  bool text(machine::Keyboard& kb, std::string_view utf8);
  // Waiting keys that typed nothing go in by their place.
  void flush(machine::Keyboard& kb);
  void clear() { waiting_.clear(); }

 private:
  std::deque<uint8_t> waiting_;
};

}  // namespace tx::host
