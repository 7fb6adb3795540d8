/*
 * Feeds ButtonHold made-up machine times, so the results do not depend on a real clock. Host
 * changes go in through change, and update takes the pointer's readiness and returns the state the
 * device sees. The tests follow that state over time, through a burst and across a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shared/button-hold.h"

namespace tx::host {
namespace {

// A step at a machine time: a host change ('D' down, 'U' up, '-' none), then an update
// with the pointer ready or not, and the state the device must see then.
struct Step {
  uint64_t ms;
  char change;
  bool ready;
  bool seen;
};

TEST(ButtonHold, EveryHostStateReachesTheDeviceForLongEnough) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The times pin two limits: a shown state lasts 40 ms, and a press waits up to 250 ms for the
  // pointer. The double click's changes come at 0 to 3 ms but show at 0, 40, 80 and 120 ms.
  const Case cases[] = {
      {"a press shows at once", {{0, 'D', true, true}, {500, 'U', true, false}}},
      {"a click shorter than a sample is held its time",
       {{10, 'D', true, true}, {10, 'U', true, true}, {49, '-', true, true}, {50, '-', true, false}}},
      {"a quick double click keeps both presses",
       {{0, 'D', true, true}, {1, 'U', true, true}, {2, 'D', true, true}, {3, 'U', true, true},
        {40, '-', true, false}, {79, '-', true, false}, {80, '-', true, true}, {120, '-', true, false}}},
      {"a press waits for the pointer", {{0, 'D', false, false}, {100, '-', false, false}, {101, '-', true, true}}},
      {"but not for ever", {{0, 'D', false, false}, {249, '-', false, false}, {250, '-', false, true}}},
      {"a release waits for the pointer too",
       {{0, 'D', true, true}, {100, 'U', false, true}, {200, '-', true, false}}},
      {"a press and release that cancel out while waiting still click",
       {{0, 'D', false, false}, {5, 'U', false, false}, {30, '-', true, true}, {70, '-', true, false}}},
      {"the same state twice is one change", {{0, 'D', true, true}, {50, 'D', true, true}, {100, 'U', true, false}}},
  };
  for (const auto& c : cases) {
    ButtonHold h;
    for (const auto& s : c.steps) {
      const uint64_t us = s.ms * 1000;
      // The change goes in before the update, so a press can show in its own step.
      if (s.change != '-') h.change(s.change == 'D', us);
      EXPECT_EQ(h.update(us, s.ready), s.seen) << c.what << ", at " << s.ms << " ms";
    }
  }
}

TEST(ButtonHold, ABurstOfClicksKeepsTheLatestAndEndsUp) {
  ButtonHold h;
  for (int i = 0; i < 50; ++i) {
    h.change(true, 0);
    h.change(false, 0);
  }
  bool last = true;
  int presses = 0;
  for (uint64_t us = 0; us < 2'000'000; us += 10'000) {
    bool now = h.update(us, true);
    if (now && !last) ++presses;
    last = now;
  }
  EXPECT_FALSE(last);
  EXPECT_GE(presses, 1);
  // Presses alternate with releases, so they fill about half the queue; one more is allowed for.
  EXPECT_LE(size_t(presses), ButtonHold::kMaxQueued / 2 + 1);
}

TEST(ButtonHold, ResetLetsGoAndDropsWhatWaits) {
  ButtonHold h;
  h.change(true, 0);
  EXPECT_TRUE(h.update(0, true));
  h.change(false, 1000);
  h.change(true, 2000);
  // A release and a second press still wait here; the update at 1 s would show that press if it
  // were kept.
  h.reset();
  EXPECT_FALSE(h.update(3000, true));
  EXPECT_FALSE(h.update(1'000'000, true));
  // And a new press shows at once.
  h.change(true, 1'000'000);
  EXPECT_TRUE(h.update(1'000'000, true));
}

}  // namespace
}  // namespace tx::host
