/*
 * Turns an effect number into a run of tones or a background tune. Most effects sweep a counter
 * through steps and derive one or two pitches from each value; taking the absolute value of a
 * counter that crosses zero makes a pitch fall and then rise.
 */
#include "ui/sound-effects.h"

#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {

// Counts n from a in steps of s while n has not passed b.
template <class F>
void steps(int a, int b, int s, F f) {
  // Both ends are included when the step lands on them. s must not be 0, or a start at or above b
  // would loop forever.
  for (int n = a; s > 0 ? n <= b : n >= b; n += s) f(n);
}

}  // namespace

void PlaySound(Game& g, int n) {
  platform::Platform& p = g.p;
  auto tone = [&p](int hz, float duration) { p.PlayTone(hz, duration); };
  switch (n) {
    case 1:
      // k runs 400, 350, 300, so the pitches are 400, 600, 350, 550, 300, 500.
      steps(400, 300, -50, [&](int k) { tone(k, 0.1f), tone(k + 200, 0.1f); });
      break;
    case 2:
      for (int i = 1; i <= 3; ++i) tone(200 * i, 0.2f), tone(400 * i, 0.2f);
      break;
    case 3:
      steps(400, 800, 400, [&](int k) { tone(k, 0.1f), tone(k + 400, 0.1f); });
      break;
    case 4:
      steps(450, 200, -50, [&](int k) { tone(std::abs(k), 0.1f), tone(std::abs(k) + 100, 0.1f); });
      break;
    case 5:
      p.PlayMusic(kTuneStart);
      break;
    case 6:
      for (int i = 0; i < 10; ++i) {
        // A draw of 0.5 gives 700 Hz.
        const float r = std::floor(p.RandomUnit() * 1000.0f) + 200.0f;
        tone(int(std::nearbyint(r)), 1.0f);
      }
      break;
    case 7:
      // Each pass dips to 200 and climbs back: from 400 in the first, from 1400 in the sixth.
      for (int i = 1; i <= 6; ++i) steps(-200, 200, 50, [&](int k) { tone(std::abs(k) * i + 200, 0.4f); });
      break;
    case 8:
      p.PlayMusic(kTuneTitle);
      break;
    case 9:
      steps(-800, 100, 50, [&](int k) { tone(std::abs(k), 0.1f), tone(std::abs(k) + 100, 0.1f); });
      break;
    case 10:
      steps(-1000, 100, 50, [&](int k) { tone(std::abs(k), 0.1f), tone(std::abs(k) + 300, 0.1f); });
      break;
    case 11:
      steps(200, -100, -20, [&](int k) { tone(std::abs(k) + 600, 0.1f), tone(std::abs(k) + 800, 0.1f); });
      break;
    case 12:
      // The last value is 950, as the next step would pass 1000.
      for (int i = 0; i < 2; ++i) steps(50, 1000, 100, [&](int k) { tone(k, 0.5f); });
      break;
    case 13:
      // Rises from 650 to 698 and falls back, with a second voice 100 higher.
      steps(-50, 50, 4, [&](int k) { tone(700 - std::abs(k), 0.1f), tone(800 - std::abs(k), 0.1f); });
      steps(300, 400, 10, [&](int k) { tone(k, 0.1f), tone(k + 100, 0.1f); });
      break;
    case 14:
      steps(100, 1500, 50, [&](int k) { tone(k, 0.4f); });
      break;
    case 15:
      p.PlayMusic(kTuneComplete);
      break;
    default:
      break;
  }
}

}  // namespace tx::game
