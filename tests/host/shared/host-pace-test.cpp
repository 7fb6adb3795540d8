#include <gtest/gtest.h>

#include "host/shared/host-pace.h"

namespace tx::host {
namespace {

// Steps of one pace against a start at host 1 s, machine 5 s; each checks how far the
// machine is ahead and the machine time the sound is due up to (20 ms past host time).
TEST(HostPace, MachineTimeAgainstHostTimeWithAGreatLagForgiven) {
  struct Case {
    const char* what;
    uint64_t host, mach, ahead, sound;
  };
  const Case cases[] = {
      {"level at the start", 1'000'000, 5'000'000, 0, 5'020'000},
      {"the machine 10 ms ahead", 1'000'000, 5'010'000, 10'000, 5'020'000},
      {"behind by 200 ms: owed, caught up", 1'200'000, 5'000'000, 0, 5'220'000},
      {"behind by 1 s: forgiven, the host's start moves", 2'010'000, 5'010'000, 0, 5'030'000},
      // Counted from the moved start (host 2 s at machine 5 s): 5 ms ahead, where the
      // first start would have it 995 ms behind.
      {"after the forgiving", 2'015'000, 5'020'000, 5'000, 5'035'000},
  };
  HostPace pace;
  pace.begin(1'000'000, 5'000'000);
  for (const auto& c : cases) {
    pace.begin(c.host, c.mach);  // every pace begins so; only a first or a going back counts
    const HostPace::Step s = pace.step(c.host, c.mach);
    EXPECT_EQ(s.aheadUs, c.ahead) << c.what;
    EXPECT_EQ(s.soundUpToUs, c.sound) << c.what;
    EXPECT_EQ(s.nowUs, c.sound - 20'000) << c.what;
  }
}

TEST(HostPace, StartsAgainWhenMachineTimeGoesBackOrAMachineIsAttached) {
  HostPace pace;
  pace.begin(0, 1'000'000);
  EXPECT_EQ(pace.step(0, 1'004'000).aheadUs, 4'000u);
  // A new machine's clock starts near zero.
  pace.begin(50'000, 1'000);
  EXPECT_EQ(pace.step(50'000, 4'000).aheadUs, 3'000u);
  // Attached again at the same machine time: counted from the new host time.
  pace.restart();
  pace.begin(900'000, 4'000);
  EXPECT_EQ(pace.step(900'000, 6'000).aheadUs, 2'000u);
  EXPECT_EQ(pace.step(901'000, 6'000).aheadUs, 1'000u);
}

}  // namespace
}  // namespace tx::host
