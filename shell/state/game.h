#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/state/mouse-state.h"
#include "pictures/formats/palette.h"
#include "platform/platform.h"
#include "shell/state/command-table.h"
#include "shell/state/game-state.h"
#include "shell/state/ui-state.h"

namespace tx::game {

inline constexpr const char* kVersionNumber = "3.00";

// The language of every text the game shows; the program reads it from its DOS
// environment at start (shell/program/).
enum class Language : uint8_t { kJapanese, kEnglish };

// The built-in menu texts and lists (Shift-JIS), element 0 the title ("" for none).
struct MenuLists {
  std::vector<platform::Bytes> TopMenu, StartMenu, BackupMenu, UtilityMenu, EndMenu;
  std::vector<platform::Bytes> SizeList, LevelList, ConfirmList, DriveList;
};

// One running game program: the platform it runs on and everything it owns. Every
// procedure of the game takes it by reference; nothing is process-wide.
struct Game {
  // `commands` are the game's own (DefaultCommands) or a test's.
  Game(platform::Platform& platform, CommandTable table) : p(platform), commands(std::move(table)) {}
  platform::Platform& p;
  Language language = Language::kJapanese;
  GameState gs;
  BoardTable Board, SolvedBoard, StartBoard;
  UiState ui;
  MouseState mouse;

  MenuLists menus;
  // The commands behind the menu items and the entry into play.
  CommandTable commands;

  // Panel images of the current puzzle (three stores of 16,601 words) and the work
  // array one image passes through on its way to and from the screen.
  std::array<platform::WordArray, 3> PanelBank;
  platform::WordArray panelWork;

  // The game's current palette and the source palette of picture creation.
  PaletteTable CurrentPalette, SourcePalette;
  // Passes of the counting loop in one second, measured at start-up.
  int32_t loopsPerSecond = 0;

  // Picked items of the menus, the introduction lines of the current puzzle, the file
  // list, and the pixel-line stores and strip size of picture creation.
  std::vector<int16_t> PickedItems;
  std::vector<platform::Bytes> IntroLines;
  int16_t IntroCount = 0;  // introduction lines filled by the last LoadPuzzleFile (0..3)
  int IntroError = 0;      // the error that stopped that reading (the file kept none), 0 if none
  std::vector<platform::Bytes> FileList;
  platform::WordArray PixelLineShort, PixelLineLong;
  int StripWords = 0;
  // The strip buffers of picture creation (holding anything only while it runs) and its
  // swap mode: once the buffers could not be allocated, the strips go through swap
  // files until the program ends.
  std::array<platform::WordArray, 3> StripBuffers;
  int16_t SwapMode = 0;
  // The image buffer of the title picture (allocated only while it is shown).
  platform::WordArray titleImage;

  // How deep the shell's own procedures are nested right now (MenuDispatch, play):
  // unwinding to the top loop brings it back to 0.
  int nesting = 0;
};

}  // namespace tx::game
