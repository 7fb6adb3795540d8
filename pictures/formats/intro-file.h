#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tx::game {

// An introduction file (base + ".DAT" beside a puzzle): Shift-JIS text, one line per
// introduction line, each ended by CR LF. Read as text items, of which the first three
// are used.
inline constexpr size_t kIntroMaxLines = 3;
std::string encodeIntro(const std::vector<std::string>& lines);
std::vector<std::string> parseIntro(std::string_view bytes);

}  // namespace tx::game
