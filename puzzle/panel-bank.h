#pragma once
#include <cstdint>

namespace tx::game {

struct Game;

// Each of the three panel stores holds 16,601 words (elements 0..16600).
inline constexpr int kPanelBankWords = 16601;

// Where panel p (1..N*N) of an N x N grid lies: bank 1..3 and the element its image
// starts at. The thirds N*N/3 and 2*N*N/3 are exact fractions.
struct PanelPlace {
  int bank = 1;
  int first = 0;
  bool operator==(const PanelPlace&) const = default;
};
PanelPlace PanelPlaceOf(int gridSize, int panelWords, int panel);

// Copies the image of panel p between its place in the stores and the panel work
// array (sized to PanelWords), so the platform's rectangle calls can use it.
void StorePanelImage(Game& g, int panel);
void FetchPanelImage(Game& g, int panel);
// Makes the work array PanelWords long (it is re-sized only when that changes).
void SizePanelWork(Game& g);

}  // namespace tx::game
