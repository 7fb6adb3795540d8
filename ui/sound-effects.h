#pragma once
#include <string_view>

namespace tx::game {

struct Game;

// The three tunes, in the music macro language; they play in the background.
inline constexpr std::string_view kTuneStart = "T120MBO2L64DGDGDGDGDGDG";  // effect 5
inline constexpr std::string_view kTuneTitle =                            // effect 8
    "T120MBO3L24<G>G<A>A<F>F<E>E<C>C<D>D<D>D<D>D<D>D<D";
inline constexpr std::string_view kTuneComplete =  // effect 15
    "T120MBO3L24<C>C<F>F<G>G<F>F<G>G<A>A<F>F<G>G>C<C>C<C>C<C>C<C>C";

// Plays sound effect n (1..15): a sequence of tones or a background tune. Other numbers
// play nothing.
void PlaySound(Game& g, int n);

}  // namespace tx::game
