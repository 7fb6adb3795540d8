#pragma once
#include <string>
#include <string_view>

namespace tx::game {

// ErasePuzzleData, ChangeDrive and ShowIntroduction are declared in shell/commands.h.

// The first `width` bytes of an introduction line as the box shows them: a two-byte
// character cut by the limit becomes a space.
std::string CutIntroLine(std::string_view line, size_t width = 38);

}  // namespace tx::game
