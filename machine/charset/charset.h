#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tx::machine {

// Character sets of the machine: Shift-JIS as CP932 for the standard rows, plus the
// machine's own rows (29h-2Bh single-cell characters, 2Ch box drawing from 86A2h in
// Unicode's order U+2500...). Rows 29h-2Bh and the blanks of 2Ch read as the characters
// they show (ASCII, half-width kana, box drawing), but those characters convert back to
// their usual codes; U+2500-U+254B convert to row 2Ch. The seven characters whose JIS
// and CP932 Unicode forms differ (wave dash, minus, double vertical line, cent, pound,
// not, em dash) convert from either form and back to the CP932 one.

// UTF-8 to Shift-JIS; characters with no Shift-JIS form become "?" (and *ok false).
std::string utf8ToSjis(std::string_view utf8, bool* ok = nullptr);
// Shift-JIS to UTF-8; bytes that are not valid Shift-JIS become U+FFFD.
std::string sjisToUtf8(std::string_view sjis);
// The Unicode code point of a Shift-JIS code (a byte < 100h, or a two-byte code).
std::optional<char32_t> sjisToUnicode(uint16_t sjis);
std::optional<uint16_t> unicodeToSjis(char32_t cp);
// UTF-8 of the character a text VRAM cell word shows (the left cell of a two-byte
// character; "" for a right half).
std::string vramWordToUtf8(uint16_t word);

}  // namespace tx::machine
