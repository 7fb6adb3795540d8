#include "host/window/sdl-hostkeys.h"

#include <strings.h>

namespace tx::host {

namespace {

struct NamedKey {
  int scancode;
  const char* name;
};
// SDL's own table, written out at build time (main/gen-key-names.cpp).
constexpr NamedKey kNamedKeys[] = {
#include "host/window/sdl-key-names.inc"
};

}  // namespace

// As SDL_GetScancodeFromName looks: the first name equal to it in any ASCII case.
std::optional<int> hostKeyByName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  for (const auto& k : kNamedKeys)
    if (::strcasecmp(k.name, name.c_str()) == 0) return k.scancode;
  return std::nullopt;
}

}  // namespace tx::host
