#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tx::web {

// The PC-98 key at the place of a browser key, by KeyboardEvent.code (the key's place,
// whatever the layout), as the desktop maps SDL's scancodes: End is HELP, Page Down
// ROLL UP, Page Up ROLL DOWN, Alt GRPH.
std::optional<uint8_t> pc98KeyForCode(std::string_view code);

}  // namespace tx::web
