// What a long headless run keeps: found by the soak, whose memory grew with every tone
// the game played, since nothing without a window ever let the sounded tones go.
#include <gtest/gtest.h>

#include "host/runner/headless-host.h"
#include "host/runner/script-player.h"
#include "host/runner/script.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

TEST(HeadlessRun, KeepsOnlyTheTonesStillToSound) {
  machine::Machine m(machine::MachineConfig{});
  // A script that only waits, past the hour.
  ScriptPlayer player(m, parseScript("wait 4000000\n").lines);
  HeadlessHost host(m, player, nullptr, 7'200'000'000ull);
  // An hour of a tune: a short tone every 50 ms, the host polled in between.
  for (int i = 0; i < 72'000; ++i) {
    m.beeper.queueTone(880, 6);
    m.clock.advance(50'000);
    host.onPoll(true);
  }
  const auto kept = m.beeper.segmentsBetween(0, m.clock.now() + 1);
  EXPECT_LT(kept.size(), 100u) << "tones that sounded long ago are still held";
  ASSERT_FALSE(kept.empty());
  EXPECT_GE(kept.back().endUs, m.clock.now() - 1'000'000) << "the tone now sounding was dropped";
}

}  // namespace
}  // namespace tx::host
