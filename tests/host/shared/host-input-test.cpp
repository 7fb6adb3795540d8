#include <gtest/gtest.h>

#include "host/shared/button-hold.h"
#include "host/shared/host-input.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

namespace scan = machine::scan;

machine::MachineConfig withMouse(machine::MouseKind kind) {
  machine::MachineConfig c;
  c.mouse = kind;
  return c;
}

TEST(HeldInput, KeysGoDownAndUpAsTheHostHoldsThem) {
  machine::Machine m{withMouse(machine::MouseKind::None)};
  machine::Keyboard& kb = m.keyboard;
  HeldInput in;
  constexpr uint8_t kA = 0x1D, kF1 = 0x62;

  // A modifier's repeat is dropped; a key that is not a character key goes in at once.
  EXPECT_FALSE(in.keyDown(kb, scan::kShift, false, true));
  EXPECT_TRUE(kb.isDown(scan::kShift));
  EXPECT_FALSE(in.keyDown(kb, scan::kShift, true, true));
  EXPECT_FALSE(in.keyDown(kb, kF1, false, true));
  EXPECT_TRUE(kb.isDown(kF1));

  // A character key waits for its text unless the host says it types none.
  EXPECT_TRUE(in.keyDown(kb, kA, false, true));
  EXPECT_FALSE(kb.isDown(kA));
  in.typed().flush(kb);
  EXPECT_TRUE(kb.isDown(kA));
  in.keyUp(kb, kA);
  EXPECT_FALSE(kb.isDown(kA));
  EXPECT_FALSE(in.keyDown(kb, kA, false, false));
  EXPECT_TRUE(kb.isDown(kA));

  // Held by a gamepad as well, the key stays down; one the host never held is not let go.
  in.keyUp(kb, kA, true);
  EXPECT_TRUE(kb.isDown(kA));
  EXPECT_FALSE(in.holds(kA));
  kb.keyDown(0x1E);
  in.keyUp(kb, 0x1E);
  EXPECT_TRUE(kb.isDown(0x1E));

  in.releaseAll(m);
  EXPECT_FALSE(kb.isDown(scan::kShift));
  EXPECT_FALSE(kb.isDown(kF1));
  EXPECT_FALSE(in.holds(kF1));
}

TEST(HeldInput, ButtonsReachTheDeviceWhenReadyAndAreLetGo) {
  machine::Machine m{withMouse(machine::MouseKind::Bus)};
  HeldInput in;
  const uint64_t t0 = m.clock.now();
  in.button(true, true, t0);
  in.button(false, true, t0);
  // The pointer not where the host's is: the press waits.
  in.feedButtons(m, false);
  EXPECT_FALSE(m.mouseFeed.left);
  in.feedButtons(m, true);
  EXPECT_TRUE(m.mouseFeed.left);
  EXPECT_TRUE(m.mouseFeed.right);
  EXPECT_TRUE(in.anyButtonDown());

  in.releaseButtons(&m);
  EXPECT_FALSE(m.mouseFeed.left);
  EXPECT_FALSE(m.mouseFeed.right);
  EXPECT_FALSE(in.anyButtonDown());

  in.button(true, true, t0);
  in.feedButtons(m, true);
  ASSERT_TRUE(m.mouseFeed.left);
  in.releaseAll(m);
  EXPECT_FALSE(m.mouseFeed.left);
  EXPECT_FALSE(in.anyButtonDown());
}

TEST(HostInput, ComposedTextIsTypedAsShiftJisLeavingOutWhatHasNone) {
  machine::Machine m{withMouse(machine::MouseKind::None)};
  // "あ" (82 A0), an emoji with no Shift-JIS form, "A".
  typeComposed(m.keyboard, "\xE3\x81\x82\xF0\x9F\x98\x80" "A");
  std::vector<uint8_t> bytes;
  while (auto k = m.keyboard.takeKey()) bytes.push_back(uint8_t(*k & 0xFF));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x82, 0xA0, 'A'}));
}

TEST(HostInput, WhetherThePointerIsSeamless) {
  machine::Machine none{withMouse(machine::MouseKind::None)};
  machine::Machine bus{withMouse(machine::MouseKind::Bus)};
  EXPECT_FALSE(mouseAttached(nullptr));
  EXPECT_FALSE(mouseAttached(&none));
  EXPECT_TRUE(mouseAttached(&bus));
  // No driver answers INT 33h yet: Auto captures.
  EXPECT_TRUE(seamlessMode(MouseMode::Seamless, bus));
  EXPECT_FALSE(seamlessMode(MouseMode::Capture, bus));
  EXPECT_FALSE(seamlessMode(MouseMode::Auto, bus));
}

}  // namespace
}  // namespace tx::host
