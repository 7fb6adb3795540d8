// Passing over the quiet polls of a wait loop leaves the machine where polling one by
// one would: the same host turns, device events and deadline, at the same times.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/host-link.h"
#include "machine/machine.h"

namespace tx::machine {
namespace {

// Acts (and logs) at the first poll at or after its quiet time, then is quiet for `gap`.
class PacedHost : public HostLink {
 public:
  PacedHost(Machine& m, uint64_t first, uint64_t gap) : m_(m), quiet_(first), gap_(gap) {}
  void onPoll(bool) override {
    ++polls;
    if (m_.clock.now() < quiet_) return;
    log.push_back("host " + std::to_string(m_.clock.now()) + " poll " + std::to_string(polls));
    quiet_ = m_.clock.now() + gap_;
  }
  uint64_t quietUntil() const override { return quiet_; }
  void onQuietPolls(uint64_t n) override { polls += n; }

  uint64_t polls = 0;
  std::vector<std::string> log;

 private:
  Machine& m_;
  uint64_t quiet_, gap_;
};

struct Case {
  uint64_t cost, hostFirst, hostGap, deadline;
  std::vector<uint64_t> events;
};

// Runs wait loops (poll, spend, stop at the deadline) until `end`; returns the log.
std::vector<std::string> waitLoops(const Case& c, bool skip) {
  MachineConfig config;
  config.mouse = MouseKind::None;
  Machine m(config);
  PacedHost host(m, c.hostFirst, c.hostGap);
  m.setHost(&host);
  for (uint64_t at : c.events)
    m.clock.schedule(at, [&m, &host] {
      host.log.push_back("event " + std::to_string(m.clock.now()) + " poll " + std::to_string(host.polls));
    });
  uint64_t deadline = c.deadline;
  uint64_t loops = 0;
  while (m.clock.now() < 3 * c.deadline) {
    if (skip) loops += m.skipQuietPolls(UINT64_MAX, c.cost, deadline);
    ++loops;
    m.poll();
    m.spend(c.cost);
    if (m.clock.now() >= deadline) {
      host.log.push_back("deadline " + std::to_string(m.clock.now()) + " loops " + std::to_string(loops));
      deadline += c.deadline;
    }
  }
  host.log.push_back("end " + std::to_string(m.clock.now()) + " polls " + std::to_string(host.polls));
  m.setHost(nullptr);
  return host.log;
}

TEST(QuietPolls, PassingOverMatchesPollingOneByOne) {
  const Case cases[] = {
      {5, 1000, 20'000, 100'000, {}},
      {5, 0, 20'000, 100'000, {3, 5, 10, 99'995, 100'000}},       // events at and near poll ends
      {5, 40'003, 7, 50'001, {40'000, 40'004, 40'005, 40'006}},  // host times between polls
      {7, 12'345, 999, 33'333, {1, 12'344, 12'345, 12'352, 33'333}},
      {12'000, 100'000, 1, 1'000'000, {11'999, 12'000, 24'001}},
      {1, 50, 3, 200, {0, 1, 2, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cost " + std::to_string(c.cost) + " deadline " + std::to_string(c.deadline));
    const auto oneByOne = waitLoops(c, false);
    EXPECT_GT(oneByOne.size(), 3u);
    EXPECT_EQ(waitLoops(c, true), oneByOne);
  }
}

TEST(QuietPolls, NothingIsPassedOverWithoutAQuietHost) {
  MachineConfig config;
  config.mouse = MouseKind::None;
  Machine m(config);
  HostLink pacing;  // a host that may act at any poll
  m.setHost(&pacing);
  EXPECT_EQ(m.skipQuietPolls(1000, 5, UINT64_MAX), 0u);
  m.setHost(nullptr);
  EXPECT_EQ(m.skipQuietPolls(1000, 5, UINT64_MAX), 1000u);  // no host at all: time alone
  EXPECT_EQ(m.clock.now(), 5000u);
  EXPECT_EQ(m.skipQuietPolls(1000, 5, 5003), 0u);  // the next poll reaches the deadline
  EXPECT_EQ(m.skipQuietPolls(0, 5, UINT64_MAX), 0u);
}

}  // namespace
}  // namespace tx::machine
