#pragma once
#include <cstdint>
#include <string_view>

namespace tx::game {

struct Game;

// The framed message box, described by g.ui.box (BoxRecord).
void SetBox(Game& g, int16_t row, int16_t column, int16_t height, int16_t width,
            int16_t foreColour, int16_t backColour, int16_t frameStyle);
// Saves what lies under the box (graphics and text with colours) and draws it; leaves
// the pointer hidden. Moves the box left or up to fit, and narrows it one column at a
// time while its save buffers cannot be allocated; raises "Out of memory" (7) when not
// even a one-column box can be.
void OpenBox(Game& g);
// Writes text into the open box. columnOffset >= 1 starts at that cell inside the
// frame (1 = the first inside cell); 0 or less centres the text. rowOffset 0 is the top
// frame line.
void BoxText(Game& g, int rowOffset, int columnOffset, std::string_view text, int foreground,
             int background);
// Puts the screen back as it was before OpenBox; does nothing when no box is open.
// The pointer stays hidden.
void CloseBox(Game& g);
// Whether a box is open.
bool BoxOpen(const Game& g);

}  // namespace tx::game
