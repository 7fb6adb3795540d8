#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "driver/ptrdrv.h"
#include "host/shared/seamless-pointer.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

using machine::Machine;

// A stand-in for a mouse driver and its hardware: every 8 ms it takes up to 127 counts
// an axis from the feed and moves its pointer by counts x pixels-per-count (doubled
// above a threshold when asked), kept inside its range; INT 33h 03h reports it.
struct FakeDriver {
  double pxPerCountX = 1.0, pxPerCountY = 0.5;
  int doubleAbove = 0;  // counts per sample; 0 = never
  int minX = 0, maxX = 639, minY = 0, maxY = 399;
  double x = 320, y = 200;
  int queries = 0;

  void install(Machine& m) {
    auto at = m.cpu.bind(
        [this](Machine& mm) {
          if (mm.cpu.regs.ax != 3) return;
          ++queries;
          mm.cpu.regs.bx = 0;
          mm.cpu.regs.cx = uint16_t(int(x));
          mm.cpu.regs.dx = uint16_t(int(y));
        },
        "test mouse driver");
    m.memory.writeFar(0x33 * 4, at);
    sample = [this, &m] {
      int32_t cx, cy;
      m.mouseFeed.take(127, cx, cy);
      auto scaled = [this](int32_t c) { return doubleAbove && std::abs(c) > doubleAbove ? 2.0 * c : double(c); };
      x = std::clamp(x + scaled(cx) * pxPerCountX, double(minX), double(maxX));
      y = std::clamp(y + scaled(cy) * pxPerCountY, double(minY), double(maxY));
      m.clock.schedule(m.clock.now() + 8'000, sample);
    };
    m.clock.schedule(8'000, sample);
  }
  std::function<void()> sample;
};

class SteeringHost : public machine::HostLink {
 public:
  SteeringHost(Machine& m, SeamlessPointer& p) : m_(m), p_(p) {}
  void onPoll(bool) override { p_.steer(m_); }

 private:
  Machine& m_;
  SeamlessPointer& p_;
};

class SeamlessTest : public ::testing::Test {
 protected:
  static machine::MachineConfig config() {
    machine::MachineConfig c;
    c.mouse = machine::MouseKind::None;
    return c;
  }
  Machine m{config()};
  FakeDriver driver;
  SeamlessPointer pointer;

  // Polls the keyboard (as a program's idle loop does) for `ms` of machine time.
  void runFor(int ms) {
    SteeringHost host(m, pointer);
    m.setHost(&host);
    uint64_t until = m.clock.now() + uint64_t(ms) * 1000;
    while (m.clock.now() < until) m.pollKeyboard();
    m.setHost(nullptr);
  }
};

TEST_F(SeamlessTest, NoDriverNoPosition) {
  EXPECT_FALSE(mouseDriverPresent(m));
  EXPECT_FALSE(mouseDriverPosition(m).has_value());
  driver.install(m);
  EXPECT_TRUE(mouseDriverPresent(m));
}

TEST_F(SeamlessTest, AskingThePositionKeepsTheProgramsRegisters) {
  driver.install(m);
  m.cpu.regs.ax = 0x1234;
  m.cpu.regs.bx = 0x5678;
  m.cpu.regs.cx = 0x9ABC;
  m.cpu.regs.dx = 0xDEF0;
  uint16_t sp = m.cpu.regs.sp;
  auto p = mouseDriverPosition(m);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p, (ScreenPoint{320, 200}));
  EXPECT_EQ(m.cpu.regs.ax, 0x1234);
  EXPECT_EQ(m.cpu.regs.bx, 0x5678);
  EXPECT_EQ(m.cpu.regs.cx, 0x9ABC);
  EXPECT_EQ(m.cpu.regs.dx, 0xDEF0);
  EXPECT_EQ(m.cpu.regs.sp, sp);
}

TEST_F(SeamlessTest, ThePointerReachesTheHostPointerWhateverTheDriversRatio) {
  struct Case {
    const char* name;
    double gx, gy;
    int doubleAbove;
  };
  const Case cases[] = {
      {"default ratio", 1.0, 0.5, 0},
      {"slow", 0.25, 0.125, 0},
      {"fast", 2.0, 2.0, 0},
      {"double speed", 1.0, 0.5, 4},
  };
  const ScreenPoint targets[] = {{600, 20}, {3, 390}, {321, 201}, {0, 0}, {639, 399}};
  for (const auto& c : cases) {
    Machine mm{config()};
    FakeDriver d;
    d.pxPerCountX = c.gx;
    d.pxPerCountY = c.gy;
    d.doubleAbove = c.doubleAbove;
    d.install(mm);
    SeamlessPointer p;
    SteeringHost host(mm, p);
    mm.setHost(&host);
    for (auto t : targets) {
      p.setTarget(t);
      uint64_t until = mm.clock.now() + 1'500'000;
      while (mm.clock.now() < until) mm.pollKeyboard();
      // A driver that moves more than a pixel per count can only come within a count.
      auto slack = [](double g) { return std::max(0, int(std::ceil(g)) - 1); };
      EXPECT_LE(std::abs(int(d.x) - t.x), slack(c.gx)) << c.name << " to " << t.x << "," << t.y;
      EXPECT_LE(std::abs(int(d.y) - t.y), slack(c.gy)) << c.name << " to " << t.x << "," << t.y;
    }
    mm.setHost(nullptr);
  }
}

TEST_F(SeamlessTest, AConfinedPointerIsNotPushedForever) {
  driver.install(m);
  driver.maxX = 400;
  pointer.setTarget({600, 200});
  runFor(2000);
  EXPECT_EQ(int(driver.x), 400);
  // Once the driver stopped following, no counts pile up in the feed.
  EXPECT_TRUE(m.mouseFeed.drained());
  // When the host pointer comes back inside the range, steering resumes.
  pointer.setTarget({100, 200});
  runFor(1500);
  EXPECT_EQ(int(driver.x), 100);
}

// A click waits for settled(): it must not be true while the pointer is still on its way.
TEST_F(SeamlessTest, SettledOnlyOnceThePointerIsThereOrHeldAtItsEdge) {
  driver.install(m);
  EXPECT_FALSE(pointer.settled());
  pointer.setTarget({500, 100});
  runFor(20);
  EXPECT_FALSE(pointer.settled()) << "after 20 ms, at " << driver.x << "," << driver.y;
  runFor(1500);
  EXPECT_TRUE(pointer.settled());
  EXPECT_EQ(int(driver.x), 500);
  pointer.setTarget({501, 100});
  EXPECT_FALSE(pointer.settled());
  runFor(500);
  EXPECT_TRUE(pointer.settled());
  driver.maxY = 300;
  pointer.setTarget({501, 390});
  runFor(2000);
  EXPECT_TRUE(pointer.settled()) << "held at y " << driver.y;
  pointer.setTarget({10, 10});
  pointer.pointerSet(m, {200, 200});
  EXPECT_TRUE(pointer.settled());
}

TEST_F(SeamlessTest, APositionSetByTheProgramDropsCountsOnTheirWay) {
  driver.install(m);
  pointer.setTarget({600, 300});
  m.mouseFeed.move(50, 50);
  pointer.pointerSet(m, {10, 10});
  EXPECT_TRUE(m.mouseFeed.drained());
  EXPECT_EQ(pointer.target(), (ScreenPoint{10, 10}));
}

// Host motion goes to the mouse at once, so the arrow follows after one sample of the
// driver, not after a settling wait for the batch before; steering still lands it.
TEST_F(SeamlessTest, HostMotionReachesTheMouseAtOnce) {
  driver.install(m);
  pointer.setTarget({320, 200});
  runFor(500);  // seen once: the driver's place and pixels per count are known
  ASSERT_TRUE(pointer.settled());
  for (int step = 1; step <= 10; ++step) {
    pointer.follow(m, {320 + 10 * step, 200 + 4 * step});
    EXPECT_EQ(m.mouseFeed.dx, 10) << "step " << step;
    EXPECT_EQ(m.mouseFeed.dy, 8) << "step " << step << ": 4 pixels at half a pixel a count";
    runFor(9);  // one sample of the driver
    EXPECT_EQ(int(driver.x), 320 + 10 * step) << "step " << step;
    EXPECT_EQ(int(driver.y), 200 + 4 * step) << "step " << step;
  }
  driver.pxPerCountX = 2.0;  // the driver changed its ratio: steering corrects
  pointer.follow(m, {500, 300});
  runFor(1500);
  EXPECT_EQ(int(driver.x), 500);
  EXPECT_EQ(int(driver.y), 300);
}

// The game pins its hidden pointer on every pass: a set at the same place again soon is
// a hold, which the host pointer does not have to follow.
TEST_F(SeamlessTest, ASetRepeatedAtTheSamePlaceIsAHold) {
  const uint64_t pass = 15'000;
  EXPECT_FALSE(pointer.repeatsHold({100, 100}, m.clock.now()));
  pointer.pointerSet(m, {100, 100});
  EXPECT_FALSE(pointer.held(m.clock.now())) << "one set moves the pointer; it does not hold it";
  m.clock.advance(pass);
  EXPECT_TRUE(pointer.repeatsHold({100, 100}, m.clock.now()));
  EXPECT_FALSE(pointer.repeatsHold({132, 100}, m.clock.now())) << "a pin that moves with the panel";
  pointer.pointerSet(m, {100, 100});
  EXPECT_TRUE(pointer.held(m.clock.now()));
  m.clock.advance(SeamlessPointer::kHoldUs);
  EXPECT_FALSE(pointer.held(m.clock.now())) << "no longer set: let go";
  EXPECT_FALSE(pointer.repeatsHold({100, 100}, m.clock.now()));
}

}  // namespace
}  // namespace tx::host

namespace tx::host {
namespace {

// The real driver on the real bus mouse interface: its sensitivity scaling and
// remainders are what the steering has to cope with.
TEST(SeamlessWithDriver, ThePointerOfTheResidentDriverFollows) {
  machine::MachineConfig config;
  config.mouse = machine::MouseKind::Bus;
  config.drives.push_back({'A', std::filesystem::temp_directory_path()});
  Machine m(config);
  driver::registerPtrdrv(m);
  auto installed = m.dos.exec("PTRDRV", "");
  ASSERT_TRUE(installed.ok());
  if (!mouseDriverPresent(m)) GTEST_SKIP() << "the driver does not stay resident yet";
  m.cpu.regs.ax = 0;
  m.cpu.interrupt(0x33);  // reset, as a program starts
  ASSERT_EQ(m.cpu.regs.ax, 0xFFFF);
  SeamlessPointer pointer;
  SteeringHost host(m, pointer);
  m.setHost(&host);
  const ScreenPoint targets[] = {{600, 20}, {3, 390}, {321, 201}, {0, 0}, {639, 399}, {100, 300}};
  for (auto t : targets) {
    pointer.setTarget(t);
    uint64_t until = m.clock.now() + 2'000'000;
    while (m.clock.now() < until) m.pollKeyboard();
    auto p = mouseDriverPosition(m);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, t) << "to " << t.x << "," << t.y << " reached " << p->x << "," << p->y;
  }
  m.setHost(nullptr);
}

}  // namespace
}  // namespace tx::host
