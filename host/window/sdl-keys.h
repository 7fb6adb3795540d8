#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace tx::host {

// The PC-98 key at the place of a host key (physical position, JIS layout for the
// punctuation), or none for keys the PC-98 does not have.
std::optional<uint8_t> pc98KeyFor(SDL_Scancode sc);

}  // namespace tx::host
