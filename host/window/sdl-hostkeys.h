#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tx::host {

// A host key the player has put on another PC-98 key.
struct KeyBinding {
  int host = 0;  // SDL's scan code
  uint8_t pc98 = 0;
  bool operator==(const KeyBinding&) const = default;
};

// SDL's scan code for its name of a host key ("F11", "Right Ctrl", "Keypad 5"), any case.
std::optional<int> hostKeyByName(const std::string& name);

}  // namespace tx::host
