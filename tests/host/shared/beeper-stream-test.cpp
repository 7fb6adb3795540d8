#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "host/shared/beeper-stream.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

machine::MachineConfig quiet() {
  machine::MachineConfig c;
  c.mouse = machine::MouseKind::None;
  return c;
}

float peak(std::span<const float> s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(BeeperStream, EachRenderGivesTheSamplesItsSpanOwesWithTheFractionCarried) {
  machine::Machine m{quiet()};
  BeeperStream s(50);
  EXPECT_FALSE(s.started());
  s.start(1'000);
  EXPECT_TRUE(s.started());
  struct Step {
    uint64_t toUs;
    size_t samples;
    uint64_t renderedUs;
  };
  // 48 samples a millisecond; 10 us owe 0.48 of one. Time going back renders nothing.
  const Step steps[] = {{1'000, 0, 1'000}, {2'000, 48, 2'000}, {2'010, 0, 2'010}, {2'030, 1, 2'030},
                        {2'030, 0, 2'030}, {1'500, 0, 2'030}, {3'100, 51, 3'100}};
  for (const auto& st : steps) {
    EXPECT_EQ(s.render(m, st.toUs).size(), st.samples) << "up to " << st.toUs;
    EXPECT_EQ(s.renderedUs(), st.renderedUs) << "up to " << st.toUs;
  }
  // Over a second in uneven pieces nothing is lost to rounding.
  size_t total = 0;
  for (uint64_t t = 3'100; t < 1'003'100;) {
    t += 1 + t % 37;
    total += s.render(m, t).size();
  }
  const double owed = double(s.renderedUs() - 3'100) * BeeperStream::kRate / 1e6;
  EXPECT_NEAR(double(total), owed, 1.0);
}

TEST(BeeperStream, ATonePlaysAtTheVolumeAndNotWhileMuted) {
  machine::Machine m{quiet()};
  const uint64_t t0 = m.clock.now();
  m.beeper.queueTone(2000, 600);  // about a second
  BeeperStream loud(100), half(50), off(0);
  for (BeeperStream* s : {&loud, &half, &off}) s->start(t0);
  const float full = peak(loud.render(m, t0 + 20'000));
  EXPECT_GT(full, 0.2f);
  EXPECT_LE(full, 0.35f);  // well below clipping
  EXPECT_NEAR(peak(half.render(m, t0 + 20'000)), full / 2, 0.02f);
  EXPECT_EQ(peak(off.render(m, t0 + 20'000)), 0.0f);

  // Muted, only the DC blocker's last breath is left.
  loud.setMuted(true);
  EXPECT_LT(peak(loud.render(m, t0 + 40'000)), full / 20);
  loud.setMuted(false);
  EXPECT_NEAR(peak(loud.render(m, t0 + 60'000)), full, 0.02f);
}

}  // namespace
}  // namespace tx::host
