// Inputs the fuzzers found, kept as cases.
#include <gtest/gtest.h>

#include <string>

#include "machine/dos/dos.h"
#include "platform/formats/dos-name.h"

namespace tx::game {
namespace {

// A name the game takes for a file must be one DOS takes too, or the write that
// follows fails where the game thought it safe. Bytes from 80h were let through one by
// one, so a lone Shift-JIS lead byte or a byte DOS never takes passed the game's check.
TEST(GameNamesAndDos, TheGameTakesOnlyNamesDosTakes) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"(\xFF", false},                // FFh is no character
      {"h\x83\xA8\x83", false},        // ends in a lead byte
      {"\xD7\xB0\xFE\xB0\xFE", false}, // FEh
      {"\xF2\xE1\x86", false},         // lead byte before a trail byte below 40h... and a lone lead
      {"\x83\x65\x83\xFD", false},     // trail byte above FCh
      {"HBHBC\x95", false},            // lone lead byte at the end of the base
      {"\xFC\x38", false},             // trail byte below 40h
      {"A\x83.\x65", false},           // a pair split by the dot
      {"\x83\x65\x83\x58.DAT", true},  // two full-width characters
      {"\xB1\xB2\xB3.GR4", true},      // half-width katakana
      {"FLOWER.GR4", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidDosName(c.name), c.valid) << c.name;
    if (isValidDosName(c.name)) {
      EXPECT_TRUE(machine::Dos::normaliseName(c.name).has_value()) << c.name;
    }
  }
}

}  // namespace
}  // namespace tx::game
