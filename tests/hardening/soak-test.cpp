// A short soak: a few thousand random events of play must keep every invariant, and
// the same seed must play the same game.
#include <gtest/gtest.h>

#include "soak/soak-runner.h"

namespace tx::soak {
namespace {

TEST(Soak, RandomPlayKeepsTheGameSound) {
  for (uint32_t seed : {1u, 2026u}) {
    SoakOptions o;
    o.events = 2500;
    o.seed = seed;
    const SoakReport r = runSoak(o);
    EXPECT_TRUE(r.ok()) << "seed " << seed << ":\n" << formatReport(r);
    EXPECT_EQ(r.events, o.events) << "seed " << seed;
    EXPECT_GT(r.boardChecks, 0u) << "seed " << seed << ": no board was ever prepared";
  }
}

TEST(Soak, TheSameSeedPlaysTheSameGame) {
  SoakOptions o;
  o.events = 1000;
  o.seed = 42;
  const SoakReport a = runSoak(o), b = runSoak(o);
  EXPECT_EQ(a.machineMs, b.machineMs);
  EXPECT_EQ(a.movesSeen, b.movesSeen);
  EXPECT_EQ(a.boardsPrepared, b.boardsPrepared);
  EXPECT_EQ(a.sizesPlayed, b.sizesPlayed);
}

}  // namespace
}  // namespace tx::soak
