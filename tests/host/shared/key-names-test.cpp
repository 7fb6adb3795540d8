/*
 * Checks two lookups that give a PC-98 scan code: keyByName for the name of a key, keyForChar for
 * a character, which also says whether SHIFT is needed. The names are compared with fixed codes.
 * The characters are pressed on a machine's keyboard and read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/shared/key-names.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

TEST(KeyNames, NamedKeysGiveTheirScanCodes) {
  struct Case {
    const char* name;
    uint8_t scan;
  };
  const Case cases[] = {
      {"RETURN", 0x1C}, {"ESC", 0x00},   {"TAB", 0x0F},     {"BS", 0x0E},       {"SPACE", 0x34},
      {"UP", 0x3A},     {"DOWN", 0x3D},  {"LEFT", 0x3B},    {"RIGHT", 0x3C},    {"HOME", 0x3E},
      {"HELP", 0x3F},   {"ROLLUP", 0x36}, {"ROLLDOWN", 0x37}, {"INS", 0x38},    {"DEL", 0x39},
      {"F1", 0x62},     {"F5", 0x66},    {"F10", 0x6B},     {"SHIFT", 0x70},    {"CTRL", 0x74},
      {"GRPH", 0x73},   {"return", 0x1C}, {"f3", 0x64},     {"a", 0x1D},        {"1", 0x01},
      {"_", 0x33},      {"#", 0x03},
  };
  for (const auto& c : cases) {
    auto k = keyByName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
  }
}

TEST(KeyNames, UnknownNamesAreRefused) {
  // Near misses: F1 is a name but F01 is not, and a is one but ab is not.
  for (const char* name : {"F0", "F11", "F01", "ENTER", "RETURNX", "", "ab", "\t"})
    EXPECT_FALSE(keyByName(name).has_value()) << "[" << name << "]";
}

// Every printable character, typed through its key (with SHIFT when the table says so),
// must come out of the machine's keyboard as that very character.
TEST(KeyNames, EveryPrintableCharacterTypesItself) {
  machine::Machine m(machine::MachineConfig{});
  for (int c = 0x20; c < 0x7F; ++c) {
    auto k = keyForChar(char(c));
    ASSERT_TRUE(k.has_value()) << "no key for '" << char(c) << "'";
    // One machine serves all the characters, so a key left from the last one must not be read as
    // this one's.
    m.keyboard.flush();
    if (k->shift) m.keyboard.keyDown(machine::scan::kShift);
    m.keyboard.keyDown(k->scan);
    m.keyboard.keyUp(k->scan);
    if (k->shift) m.keyboard.keyUp(machine::scan::kShift);
    auto got = m.keyboard.takeKey();
    ASSERT_TRUE(got.has_value()) << "'" << char(c) << "'";
    EXPECT_EQ(*got & 0xFF, c) << "'" << char(c) << "' came out as " << (*got & 0xFF);
    // The word read holds the scan code above the character: a gives 0x1D61.
    EXPECT_EQ(*got >> 8, k->scan) << "'" << char(c) << "'";
  }
}

}  // namespace
}  // namespace tx::host
