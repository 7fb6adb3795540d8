#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tx::game {

// A pair of cell coordinates (column, row).
struct CellPair {
  int16_t x = 0, y = 0;
  bool operator==(const CellPair&) const = default;
};

// The game's global state: one instance, made at start-up.
struct GameState {
  int16_t GridSize = 9;
  int16_t Level = 2;
  int16_t ShuffleSteps = 18;
  int16_t PanelSize = 40;
  int16_t PanelWords = 402;
  std::string PuzzleName;  // Shift-JIS
  std::string GameDate;
  int32_t MoveCount = 0;
  int32_t TargetCount = 0;
  int32_t MatchCount = 0;
  int16_t SizeChoice = 7;
  int16_t DriveChoice = 1;
  int16_t CursorX = 0, CursorY = 0;
  CellPair HintHome;    // 1-based home of the panel under the cursor
  CellPair TargetCell;  // 0-based, MOVE mode
  CellPair PrevTarget;  // 0-based, MOVE mode
  int16_t MoveAxis = 0;  // 0 horizontal, 1 vertical
  int16_t BoxColour = 0, ColourPhase = 0;
  int16_t GameRunning = 0, InMoveMode = 0, PointerInPlay = 0, HintShown = 0, MousePresent = 0;
  int16_t DeviceErrorFlag = 0;
  // The menu-bar entry MenuDispatch is opening (1..4), and the last result a pull-down
  // gave (ExitGame reads which end item was chosen).
  int16_t MenuEntry = 1;
  int16_t LastMenuResult = 0;
};

// A board table: 27 x 27 cells indexed (column, row), 0..26 each; the playing cells are
// 1..N, the others hold the spill cells of the shifts.
struct BoardTable {
  std::array<std::array<int16_t, 27>, 27> cell{};  // cell[column][row]
  int16_t& operator()(int column, int row) { return cell[column][row]; }
  int16_t operator()(int column, int row) const { return cell[column][row]; }
};

}  // namespace tx::game
