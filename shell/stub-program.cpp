// Placeholder so the skeleton links; replaced by the game's entry.
#include "shell/tesserix.h"

namespace tx::game {
void registerTesserix(machine::Machine&) {}
}  // namespace tx::game
