#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tx::game {

struct Game;

// What a menu command asks of MenuDispatch when it returns to it. Commands that never
// return (a board is ready, the exit) leave by a signal instead (shell/state/control.h).
struct CommandResult {
  enum Kind : uint8_t {
    kReopen,     // open the same pull-down again (cancelled, or done and back to its menu)
    kReturn,     // MenuDispatch returns to its caller
    kOpenEntry,  // the player went to menu-bar entry `entry` from inside the command
  };
  Kind kind = kReopen;
  int16_t entry = 0;

  static CommandResult Reopen() { return {kReopen, 0}; }
  static CommandResult Return() { return {kReturn, 0}; }
  static CommandResult OpenEntry(int k) { return {kOpenEntry, int16_t(k)}; }
};

using MenuCommand = std::function<CommandResult(Game&)>;

// The commands behind the items of the four pull-downs: items[k][i] runs item i of
// menu-bar entry k (element 0 of each list unused), and the entry into play.
struct CommandTable {
  std::array<std::vector<MenuCommand>, 5> items;
  std::function<void(Game&)> playStart;
  // The menu tree, opened from play at menu-bar entry k; it stands above everything that
  // plays, so play reaches it through here.
  std::function<void(Game&, int k)> openMenu;
};

inline constexpr int kMenuBarEntries = 4;

}  // namespace tx::game
