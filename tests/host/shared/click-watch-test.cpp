// A click followed into the game with the real mouse hardware, pointer driver and game:
// by the poll at which ClickWatch lets go, the game has drawn what the click does,
// wherever in the mouse's sampling and the game's pass the click falls.
#include "host/shared/click-watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/runner/script-player.h"
#include "host/shared/host-input.h"
#include "host/shared/machine-setup.h"
#include "host/temp-dir.h"
#include "machine/machine.h"
#include "support/test-machine.h"
#include "tools/default-drive.h"

namespace tx::host {
namespace {

constexpr uint64_t kSelectModeAtUs = 9'500'000;

struct Click {
  bool left;
  uint64_t atUs;
  std::string modeBefore, modeAfter;  // the status panel's mode line
  std::optional<uint64_t> letGoAtUs;  // where the watch let go
};

// Plays the way into a game's SELECT mode, then is the window's host for quick clicks
// (press and release in one batch of host events): HeldInput feeds each, ClickWatch
// follows it, and the next one comes once the watch has let go of the last. The run ends
// after the last.
class ClickHost : public machine::HostLink {
 public:
  ClickHost(machine::Machine& m, std::vector<Click>& clicks)
      : m_(m), player_(m, parseScript("wait 3000\nkey RETURN RETURN RETURN RETURN RETURN\nwait 100000\n").lines),
        clicks_(clicks) {}

  void onPoll(bool idle) override {
    const uint64_t now = m_.clock.now();
    if (now < clicks_.front().atUs) {
      player_.onPoll(idle);
      return;
    }
    Click& c = clicks_[next_];
    if (pressed_ != next_ + 1) {
      if (now < c.atUs) return;
      pressed_ = next_ + 1;
      c.modeBefore = mode();
      input_.button(c.left, true, now);
      input_.button(c.left, false, now);
    }
    if (input_.feedButtons(m_, true)) watch_.fed(now);
    if (watch_.poll(idle, input_.buttonsWaiting(), m_.mouseFeed, now)) {
      c.letGoAtUs = now;
      c.modeAfter = mode();
      if (++next_ == clicks_.size()) throw machine::PowerOff{0};
    }
    if (now > c.atUs + 1'000'000) throw machine::PowerOff{2};
  }

 private:
  std::string mode() const { return testsupport::rowText(m_, 23, 59, 15); }
  machine::Machine& m_;
  ScriptPlayer player_;
  std::vector<Click>& clicks_;
  HeldInput input_;
  ClickWatch watch_;
  size_t next_ = 0, pressed_ = 0;
};

machine::MachineConfig configFor(const std::filesystem::path& drive, machine::MouseKind mouse) {
  Options o;
  o.drives = {{'A', drive}};
  std::tm boot{};
  boot.tm_year = 126;
  boot.tm_mon = 11;
  boot.tm_mday = 23;
  boot.tm_hour = 10;
  machine::MachineConfig c = machineConfig(o, boot, true);
  c.mouse = mouse;
  return c;
}

// A panel taken with the left button and put down with the right, with either mouse, the
// clicks 3.1 ms apart over 34 ms from one run to the next: every phase of a 25 ms sample
// or packet, and of a pass of the game's loop.
TEST(ClickWatch, LetsGoOnlyOnceTheGameHasDrawnWhatTheClickDid) {
  const auto dir = testFolder();
  tools::makeDefaultDrive(dir / "A");
  for (auto mouse : {machine::MouseKind::Bus, machine::MouseKind::Serial}) {
    for (int k = 0; k < 11; ++k) {
      const uint64_t take = kSelectModeAtUs + uint64_t(k) * 3'100, putDown = take + 500'000 + uint64_t(k) * 1'700;
      SCOPED_TRACE(std::string(mouse == machine::MouseKind::Bus ? "bus" : "serial") + " mouse, clicks at " +
                   std::to_string(take) + " and " + std::to_string(putDown) + " us");
      std::vector<Click> clicks{{true, take, "", "", {}}, {false, putDown, "", "", {}}};
      machine::Machine m(configFor(dir / "A", mouse));
      registerPrograms(m);
      ClickHost host(m, clicks);
      m.setHost(&host);
      ASSERT_EQ(m.run({"PTRDRV", "TESSERIX"}), 0);
      m.setHost(nullptr);
      EXPECT_EQ(clicks[0].modeBefore, "SELECT A PANEL ");
      EXPECT_EQ(clicks[0].modeAfter, "MOVE YOUR PANEL");
      EXPECT_EQ(clicks[1].modeBefore, "MOVE YOUR PANEL");
      EXPECT_EQ(clicks[1].modeAfter, "SELECT A PANEL ");
      // Within the mouse's report, the button's hold and a few passes: never an
      // unbounded run ahead.
      for (const Click& c : clicks) {
        ASSERT_TRUE(c.letGoAtUs);
        EXPECT_LT(*c.letGoAtUs - c.atUs, 150'000u);
      }
    }
  }
}

// Nothing reads the mouse at the prompt: the click is followed only as long as a mouse
// could take to report it, and the pace goes on as before.
TEST(ClickWatch, AClickNobodyReadsIsLetGo) {
  machine::Machine m(machine::MachineConfig{});
  const uint64_t t0 = m.clock.now();
  HeldInput in;
  ClickWatch watch;
  in.button(true, true, t0);
  ASSERT_TRUE(in.feedButtons(m, true));
  watch.fed(t0);
  EXPECT_FALSE(watch.poll(true, in.buttonsWaiting(), m.mouseFeed, t0));
  EXPECT_TRUE(watch.following());
  EXPECT_FALSE(watch.poll(true, false, m.mouseFeed, t0 + ClickWatch::kReportedWithinUs - 1));
  EXPECT_FALSE(watch.poll(true, false, m.mouseFeed, t0 + ClickWatch::kReportedWithinUs));
  EXPECT_TRUE(watch.poll(true, false, m.mouseFeed, t0 + ClickWatch::kReportedWithinUs + 1));
  EXPECT_FALSE(watch.following());
}

}  // namespace
}  // namespace tx::host
