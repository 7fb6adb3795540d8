#include <gtest/gtest.h>

#include <string>

#include "host/shared/typed-keys.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

namespace scan = machine::scan;

machine::MachineConfig noMouse() {
  machine::MachineConfig c;
  c.mouse = machine::MouseKind::None;
  return c;
}

// What a program reads (scan code << 8 | character) for a host key at a PC-98 place,
// with SHIFT held or not, typing the host's text.
TEST(TypedKeys, TheProgramReadsWhatTheHostTyped) {
  struct Case {
    const char* what;
    uint8_t place;
    bool shift;
    std::string text;
    uint16_t read;
  };
  const Case cases[] = {
      {"a letter", 0x1D, false, "a", 0x1D61},
      {"a capital with SHIFT", 0x1D, true, "A", 0x1D41},
      {"a capital from the host's caps lock", 0x1D, false, "A", 0x1D41},
      {"a digit", 0x01, false, "1", 0x0131},
      {"US SHIFT+; is the PC-98 colon key", 0x26, true, ":", 0x273A},
      {"US ' is SHIFT+7 on the PC-98", 0x27, false, "'", 0x0727},
      {"US SHIFT+8 is the PC-98 asterisk", 0x08, true, "*", 0x272A},
      {"US SHIFT+2 is the PC-98 at key", 0x02, true, "@", 0x1A40},
      {"US = is the PC-98 SHIFT+- key", 0x0C, false, "=", 0x0B3D},
      {"JIS SHIFT+- types = at its own place", 0x0B, true, "=", 0x0B3D},
      {"a JIS colon at its own place", 0x27, false, ":", 0x273A},
  };
  for (const auto& c : cases) {
    machine::Machine m{noMouse()};
    if (c.shift) m.keyboard.keyDown(scan::kShift);
    TypedKeys t;
    t.press(c.place);
    EXPECT_TRUE(t.text(m.keyboard, c.text)) << c.what;
    t.flush(m.keyboard);
    auto k = m.keyboard.takeKey();
    ASSERT_TRUE(k.has_value()) << c.what;
    EXPECT_EQ(*k, c.read) << c.what;
    EXPECT_FALSE(m.keyboard.hasKey()) << c.what << ": one key only";
  }
}

TEST(TypedKeys, AKeyWithoutTextGoesInByItsPlace) {
  machine::Machine m{noMouse()};
  TypedKeys t;
  // CTRL held: the host types no text, the PC-98 key makes its control code.
  m.keyboard.keyDown(scan::kCtrl);
  t.press(0x2B);  // C
  t.flush(m.keyboard);
  EXPECT_EQ(m.keyboard.takeKey(), std::optional<uint16_t>(0x2B03));
  m.keyboard.keyUp(scan::kCtrl);
  // Text that no waiting key typed (an input method's, a pasted character) is not taken.
  EXPECT_FALSE(t.text(m.keyboard, "x"));
  t.press(0x2A);
  EXPECT_FALSE(t.text(m.keyboard, "\xE3\x81\x82"));  // not ASCII
  t.flush(m.keyboard);
  EXPECT_EQ(m.keyboard.takeKey(), std::optional<uint16_t>(0x2A78));
  EXPECT_FALSE(m.keyboard.hasKey());
  // Two keys in one batch of events keep their order.
  t.press(0x01);
  t.press(0x02);
  EXPECT_TRUE(t.text(m.keyboard, "!"));
  EXPECT_TRUE(t.text(m.keyboard, "2"));
  EXPECT_EQ(m.keyboard.takeKey(), std::optional<uint16_t>(0x0121));
  EXPECT_EQ(m.keyboard.takeKey(), std::optional<uint16_t>(0x0232));
}

TEST(TypedKeys, OnlyTheMainBlocksCharacterKeysWait) {
  for (uint8_t s : {scan::kEsc, scan::kBs, scan::kTab, scan::kReturn, scan::kSpace, scan::kUp, scan::kF1,
                    uint8_t(0x4A) /* keypad 1 */, scan::kShift})
    EXPECT_FALSE(TypedKeys::typesCharacter(s)) << int(s);
  for (uint8_t s : {uint8_t(0x01), uint8_t(0x0D), uint8_t(0x10), uint8_t(0x1B), uint8_t(0x1D), uint8_t(0x33)})
    EXPECT_TRUE(TypedKeys::typesCharacter(s)) << int(s);
}

}  // namespace
}  // namespace tx::host
