#pragma once
#include <optional>
#include <string>

namespace tx::host {

// SDL's scan code for its name of a host key ("F11", "Right Ctrl", "Keypad 5"), any case.
std::optional<int> hostKeyByName(const std::string& name);

}  // namespace tx::host
