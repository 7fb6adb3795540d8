#pragma once
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace tx::game {

struct Game;

// What a field accepts: half-width characters only, full-width only, or anything.
inline constexpr int kFieldHalfWidth = -1, kFieldFullWidth = 1, kFieldAnyWidth = 0;

// Edits a line of `width` text cells in place, from the text cursor's position: cursor
// movement, insert (the default) and overwrite (INS), DEL and BACKSPACE, two-byte
// characters that take two cells and are never split at the field's end. mode < 0
// takes half-width characters only (a full-width letter becomes its half-width form, a
// kanji is refused), mode > 0 full-width only, 0 anything. RETURN, ESC, cursor up and
// down, ROLL UP and ROLL DOWN end the editing, as do the left (RETURN) and the right
// (ESC) mouse buttons; lastKey receives that key. A field past column 80 raises
// "Illegal function call" (5) and edits nothing. Returns the text without trailing
// half- and full-width blanks.
platform::Bytes EditField(Game& g, std::string_view initial, int width, int mode, platform::Bytes& lastKey);

// The pieces of the field's character model, Shift-JIS throughout.
// A lead byte starts a two-byte character: 80h..FFh except the half-width kana A0h..DFh.
constexpr bool IsFieldLeadByte(uint8_t b) { return b >= 0x80 && !(b >= 0xA0 && b <= 0xDF); }
// The text without trailing spaces (20h) and full-width spaces (8140h).
platform::Bytes TrimFieldBlanks(std::string_view text);
// The one-byte form of a full-width character (letters, digits, signs, the space,
// katakana without sound marks); the character itself when it has none.
platform::Bytes ToHalfWidth(std::string_view character);
// The two-byte form of a one-byte character; the character itself when it has none.
platform::Bytes ToFullWidth(std::string_view character);

}  // namespace tx::game
