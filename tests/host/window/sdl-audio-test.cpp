// The window's sound on SDL's dummy audio driver: the device rests through a silence and
// wakes for the next tone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "host/window/sdl-audio.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

TEST(AudioOut, RestsThroughASilenceAndWakesForTheNextTone) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  machine::MachineConfig config;
  config.mouse = machine::MouseKind::None;
  machine::Machine m(config);
  AudioOut audio(50);
  ASSERT_TRUE(audio.ok());
  // The host pumps as host time passes, the machine level with it.
  auto playTo = [&](uint64_t us) {
    while (m.clock.now() < us) {
      m.clock.advanceTo(std::min(us, m.clock.now() + 10'000));
      audio.pump(m, m.clock.now());
    }
  };
  m.beeper.queueTone(2000, 60);  // 0.1 s
  playTo(1'500'000);
  EXPECT_FALSE(audio.resting()) << "a second after a tone";
  playTo(2'500'000);
  EXPECT_TRUE(audio.resting()) << "over two seconds of silence";
  EXPECT_TRUE(audio.ok());

  // A tone the machine has run ahead to: the device opens before host time reaches it.
  const uint64_t pumped = m.clock.now();
  m.clock.advance(30'000);
  m.beeper.queueTone(2000, 60);
  audio.pump(m, pumped + 5'000);
  EXPECT_FALSE(audio.resting());
  playTo(m.clock.now() + 1'500'000);
  EXPECT_FALSE(audio.resting());
  playTo(m.clock.now() + 1'000'000);
  EXPECT_TRUE(audio.resting());
}

}  // namespace
}  // namespace tx::host
