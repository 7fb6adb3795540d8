#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tx::host {

enum class HotkeyAction { Fullscreen, Screenshot, Mute, ReleasePointer };

// A hotkey of the window, never passed to the machine: a modifier held with one of its
// host keys.
struct Hotkey {
  HotkeyAction action;
  enum class Modifier { Alt, Ctrl } modifier;
  std::array<std::string_view, 2> keys;  // SDL's names of the host keys ("" for none), as [keys] has them
  std::string_view name;                 // as --help, tesserix(6) and the README write it
  std::string_view help;                 // what it does, in --help's words
};

// The window's hotkeys, in the order --help, tesserix(6) and the README list them.
std::span<const Hotkey> windowHotkeys();

// --help's lines for the hotkeys: two to a line, each line indented and ended.
std::string hotkeyHelpLines();

}  // namespace tx::host
