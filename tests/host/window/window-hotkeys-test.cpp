/*
 * Checks the hotkey table from two sides: the key names it lists must resolve through
 * hostKeyByName, and WindowHotkeys::find must give an action for a scancode only while that
 * action's modifier is held.
 */
#include "host/window/window-hotkeys.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/window/sdl-hostkeys.h"

namespace tx::host {
namespace {

TEST(WindowHotkeys, EveryHostKeyOfTheTableIsOneSdlKnows) {
  for (const Hotkey& h : windowHotkeys()) {
    // The first key name is required; a later slot may be empty and is then skipped.
    EXPECT_FALSE(h.keys[0].empty()) << h.name;
    for (std::string_view key : h.keys) {
      if (!key.empty()) {
        EXPECT_TRUE(hostKeyByName(std::string(key))) << h.name << ": " << key;
      }
    }
  }
}

TEST(WindowHotkeys, AKeyIsAHotkeyOnlyWithItsModifier) {
  using A = HotkeyAction;
  // Left and right modifiers count alike and an extra one does no harm: F5 with right Ctrl and
  // left Alt is still Screenshot, but with Alt alone it finds nothing.
  const struct {
    SDL_Scancode key;
    Uint16 mod;
    std::optional<A> is;
  } cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_LALT, A::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, A::Fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, A::Fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_RETURN, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F5, KMOD_LCTRL, A::Screenshot},
      {SDL_SCANCODE_F5, KMOD_RCTRL | KMOD_LALT, A::Screenshot},
      {SDL_SCANCODE_F5, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_F5, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F8, KMOD_RCTRL, A::Mute},
      {SDL_SCANCODE_F10, KMOD_LCTRL | KMOD_SHIFT, A::ReleasePointer},
      {SDL_SCANCODE_F10, KMOD_SHIFT, std::nullopt},
      {SDL_SCANCODE_F6, KMOD_LCTRL, std::nullopt},
  };
  const WindowHotkeys hotkeys;
  for (const auto& c : cases)
    EXPECT_EQ(hotkeys.find(c.key, c.mod), c.is) << SDL_GetScancodeName(c.key) << " mod " << c.mod;
}

}  // namespace
}  // namespace tx::host
