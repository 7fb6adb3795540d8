/*
 * Keeps the table of window hotkeys and lays it out as --help text, two hotkeys to a line.
 */
#include "host/shared/hotkeys.h"

#include <algorithm>

namespace tx::host {

namespace {

using M = Hotkey::Modifier;
constexpr Hotkey kHotkeys[] = {
    {HotkeyAction::Fullscreen, M::Alt, {"Return", "Keypad Enter"}, "Alt+Enter", "fullscreen on/off"},
    {HotkeyAction::Screenshot, M::Ctrl, {"F5", ""}, "Ctrl+F5", "save a screenshot"},
    {HotkeyAction::Mute, M::Ctrl, {"F8", ""}, "Ctrl+F8", "sound off/on"},
    {HotkeyAction::ReleasePointer, M::Ctrl, {"F10", ""}, "Ctrl+F10", "release the captured mouse"},
};

// Each column of names as wide as its longest and two spaces; a hotkey's words in the
// left column take this much room.
constexpr size_t kLeftHelpWidth = 22;

// Pads but never cuts: a text longer than width comes back whole.
std::string padded(std::string_view s, size_t width) {
  std::string out(s);
  out.resize(std::max(width, s.size()), ' ');
  return out;
}

}  // namespace

std::span<const Hotkey> windowHotkeys() { return kHotkeys; }

std::string hotkeyHelpLines() {
  const auto keys = windowHotkeys();
  size_t nameWidth[2] = {0, 0};
  // Even entries stand in the left column, odd ones in the right. "Alt+Enter" has 9 characters, so
  // the left names take 11; "Ctrl+F10" has 8, so the right ones take 10.
  for (size_t i = 0; i < keys.size(); ++i) nameWidth[i % 2] = std::max(nameWidth[i % 2], keys[i].name.size() + 2);
  std::string out;
  for (size_t i = 0; i < keys.size(); i += 2) {
    out += "  " + padded(keys[i].name, nameWidth[0]);
    // With an odd count the last hotkey stands alone, and its words are not padded.
    if (i + 1 < keys.size())
      out += padded(keys[i].help, kLeftHelpWidth) + padded(keys[i + 1].name, nameWidth[1]) + std::string(keys[i + 1].help);
    else
      out += keys[i].help;
    out += "\n";
  }
  return out;
}

}  // namespace tx::host
