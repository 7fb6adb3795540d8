#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/arrays.h"

namespace tx::game {

// The shared record of the framed message box. OpenBox adjusts row, column and width;
// CloseBox relies on what OpenBox left, so nobody changes it while a box is open.
struct BoxRecord {
  int16_t row = 13;         // text row of the top frame line, 1-based
  int16_t column = 6;       // text column of the left frame edge, 1-based
  int16_t height = 3;       // text rows, frame lines included
  int16_t width = 30;       // text columns
  int16_t foreColour = 7;   // text colour number 0..7
  int16_t backColour = 0;
  int16_t frameStyle = 2;   // 1 thin, 2 thick, other: spaces
};

// The rectangle of the marching box, in pixels, top <= bottom and left <= right.
struct MarchRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

// A text cell the text store cannot give back as it was: half of a two-cell character
// cut by a rectangle's edge (the store keeps a space for it), or a right half whose left
// half was overwritten. A window puts these back when it closes.
struct CutCell {
  int16_t x = 0, y = 0;  // 0-based cell
  uint16_t word = 0;
  uint8_t attr = 0;
};

// The toolkit's own state.
struct UiState {
  // Save buffers of the menu window and, separately, of the message box, so a menu can
  // open over an open box. One element while nothing is open; a box is open exactly
  // while boxGfxSave has more than one element.
  platform::WordArray menuGfxSave, menuTextSave;
  platform::WordArray boxGfxSave, boxTextSave;
  std::vector<CutCell> menuCutCells, boxCutCells;
  // Set by MenuTrap when an allocation of a save buffer failed.
  int16_t AllocFailed = 0;

  BoxRecord box;
  MarchRect march;
  // Line styles of the marching box; each is the one before rotated left by two bits.
  std::array<uint16_t, 4> DashPatterns{0x0F0F, 0x3C3C, 0xF0F0, 0xC3C3};

  // The number of menu-bar entries (the upper bound of TopMenu); the shell sets it when
  // it reads the menu texts.
  int16_t MenuBarEntries = 4;
};

}  // namespace tx::game
