#pragma once

namespace tx::game {

struct Game;

// The title sequence of start-up: the default palette becomes the current one, the
// screen is blanked, "KORVIN.PIC" (when present) fades in on page 1 with its tune, its
// colours cycle and it fades out; then page 0 is drawn and shown and fades in. Only
// the hardware entries change during the cycling and fading.
void ShowTitlePicture(Game& g);

inline constexpr const char* kTitleFile = "KORVIN.PIC";
// The picture is a saved 240 x 100 rectangle put at (210, 150).
inline constexpr int kTitleWidth = 240, kTitleHeight = 100;
inline constexpr int kTitleX = 210, kTitleY = 150;

}  // namespace tx::game
