#include "host/window/sdl-hostkeys.h"

#include <SDL.h>

namespace tx::host {

std::optional<int> hostKeyByName(const std::string& name) {
  SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return int(sc);
}

}  // namespace tx::host
