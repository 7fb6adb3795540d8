#pragma once
#include <SDL.h>

#include <optional>
#include <vector>

#include "host/shared/hotkeys.h"

namespace tx::host {

// The window's hotkeys by the SDL scan codes of their host keys.
class WindowHotkeys {
 public:
  WindowHotkeys();
  // The hotkey a key pressed with these modifiers is, if any.
  std::optional<HotkeyAction> find(SDL_Scancode sc, Uint16 mod) const;

 private:
  struct Entry {
    SDL_Scancode scancode;
    Hotkey::Modifier modifier;
    HotkeyAction action;
  };
  std::vector<Entry> entries_;
};

}  // namespace tx::host
