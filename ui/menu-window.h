#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tx::game {

struct Game;

// Result codes of MenuChoose besides an item number (1..n) and 0 (cancelled).
inline constexpr int16_t MENU_PREV = 998;  // left arrow in a pull-down window
inline constexpr int16_t MENU_NEXT = 999;  // right arrow in a pull-down window
// -k (k = 1..4): open menu-bar entry k instead (function key k, or the pointer moved
// sideways into band k of the menu bar from a pull-down window).

// Sizes, in 16-bit elements, of a saved graphics rectangle of w x h pixels and of a
// saved text rectangle of m x r cells. Arrays are dimensioned 0 to that number.
inline int GraphicsSaveWords(int w, int h) { return ((w + 7) / 8 * h * 4 + 5) / 2; }
inline int TextSaveWords(int m, int r) { return (m * r * 3 + 2) / 2 + 2; }

// Gives the toolkit's four save buffers their one element (start-up).
void InitToolkitBuffers(Game& g);

// The menu and list window. items[0] is the title ("" for none), items[1..n] the items.
// barEntry 1..4 hangs the window under that menu-bar entry (row and column are then
// computed), 0 makes it free-standing at (row, column). selected is the item highlighted
// on opening and receives the result. pickedList is resized to 0..picksWanted and gets
// the picked items from element 1 on. row and column receive the adjusted position (row
// one more when there is a title). Returns an item 1..n, 0 (cancelled or empty list),
// MENU_PREV, MENU_NEXT or -k. The screen (graphics and text with colours) is put back
// exactly as it was, and the pointer returns to where it was.
// When not even a one-row window can be allocated, raises "Out of memory" (7).
int16_t MenuChoose(Game& g, const std::vector<platform::Bytes>& items, int16_t barEntry,
                   int16_t& selected, int16_t picksWanted, std::vector<int16_t>& pickedList,
                   int16_t& row, int16_t& column);

// A list opened as a free-standing window at row 2: its result (an item, 0 for an
// escape, -k for menu-bar entry k), with `highlight` the item shown first.
int16_t ChooseFromList(Game& g, const std::vector<std::string>& items, int column, int highlight);

}  // namespace tx::game
