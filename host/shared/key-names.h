#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tx::host {

// A key of the PC-98 keyboard, with SHIFT held around it when the character needs it.
struct KeyStroke {
  uint8_t scan = 0;
  bool shift = false;
  bool operator==(const KeyStroke&) const = default;
};

// The key that types a printable ASCII character on the PC-98 layout ('\\' is the ¥ key).
std::optional<KeyStroke> keyForChar(char c);

// A script key name: RETURN ESC TAB BS SPACE UP DOWN LEFT RIGHT HOME HELP ROLLUP
// ROLLDOWN INS DEL F1..F10 SHIFT CTRL GRPH (any case), or one printable character.
std::optional<KeyStroke> keyByName(std::string_view name);

}  // namespace tx::host
