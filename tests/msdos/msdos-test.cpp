#include <gtest/gtest.h>

#include "msdos/date-time.h"
#include "msdos/names.h"

namespace tx::msdos {
namespace {

TEST(DosNames, OneCheckForEveryName) {
  struct Case {
    const char* text;
    bool wildcards;
    NameRefusal refusal;
    const char* name;
  } cases[] = {
      {"flower.gr4", false, NameRefusal::None, "FLOWER.GR4"},
      {"ABCDEFGH.XYZ", false, NameRefusal::None, "ABCDEFGH.XYZ"},
      {"A.", false, NameRefusal::None, "A"},
      {"~$!(x)-@.^_`", false, NameRefusal::None, "~$!(X)-@.^_`"},
      {"\x83\x65\x83\x58.DAT", false, NameRefusal::None, "\x83\x65\x83\x58.DAT"},
      {"\x82\x61.gr4", false, NameRefusal::None, "\x82\x61.GR4"},  // the trail of a pair is never folded
      {"\xB1\xB2.GR4", false, NameRefusal::None, "\xB1\xB2.GR4"},
      {"*.gr?", true, NameRefusal::None, "*.GR?"},
      {"*.GR4", false, NameRefusal::Name, ""},
      {"", false, NameRefusal::Name, ""},
      {".GR4", false, NameRefusal::Name, ""},
      {"ABCDEFGHI", false, NameRefusal::Name, ""},
      {"A.GR44", false, NameRefusal::Name, ""},
      {"A.B.C", false, NameRefusal::Name, ""},
      {"A B", false, NameRefusal::Name, ""},
      {"A+B", false, NameRefusal::Name, ""},
      {"A\x83", false, NameRefusal::Name, ""},        // a lead byte without its trail
      {"A\x83.\x65", false, NameRefusal::Name, ""},   // a pair split by the dot
      {"\xFC\x38", false, NameRefusal::Name, ""},     // a trail byte below 40h
      {"\xFE", false, NameRefusal::Name, ""},
      // The devices, in any case and with any extension; a longer name is a file.
      {"con", false, NameRefusal::Device, ""},
      {"Nul.GR4", false, NameRefusal::Device, ""},
      {"CLOCK$", false, NameRefusal::Device, ""},
      {"LPT3.TXT", false, NameRefusal::Device, ""},
      {"COM4", false, NameRefusal::Device, ""},
      {"CONSOLE", false, NameRefusal::None, "CONSOLE"},
      {"LPT4", false, NameRefusal::None, "LPT4"},
      {"MOUSE.GR4", false, NameRefusal::None, "MOUSE.GR4"},
  };
  for (const auto& c : cases) {
    const NameCheck r = checkName(c.text, c.wildcards);
    EXPECT_EQ(r.refusal, c.refusal) << c.text;
    EXPECT_EQ(r.name, c.name) << c.text;
  }
}

TEST(DosDateTime, PackedAsDosKeepsIt) {
  struct Case {
    DateTime t;
    PackedDateTime packed;
    DateTime back;
  } cases[] = {
      {{1994, 3, 5, 10, 21, 31}, {(14 << 9) | (3 << 5) | 5, (10 << 11) | (21 << 5) | 15}, {1994, 3, 5, 10, 21, 30}},
      {{1980, 1, 1, 0, 0, 0}, {(1 << 5) | 1, 0}, {1980, 1, 1, 0, 0, 0}},
      {{2107, 12, 31, 23, 59, 59}, {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29}, {2107, 12, 31, 23, 59, 58}},
      // Outside what the words hold: the first or the last moment they can.
      {{1970, 6, 15, 12, 30, 0}, {(1 << 5) | 1, 0}, {1980, 1, 1, 0, 0, 0}},
      {{2200, 6, 15, 12, 30, 0}, {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29}, {2107, 12, 31, 23, 59, 58}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pack(c.t), c.packed) << c.t.year;
    EXPECT_EQ(unpack(pack(c.t)), c.back) << c.t.year;
  }
}

}  // namespace
}  // namespace tx::msdos
