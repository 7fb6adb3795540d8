/*
 * Checks the two ways a host key is identified. pc98KeyFor turns an SDL scancode into a PC-98 scan
 * code, and is compared with fixed codes and with keyForChar, so that the window and the typing
 * table agree. hostKeyByName turns a name into a scancode, and is compared with SDL's own lookup
 * over its whole scancode range.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "host/shared/key-names.h"
#include "host/window/sdl-hostkeys.h"
#include "host/window/sdl-keys.h"

namespace tx::host {
namespace {

TEST(SdlKeys, HostKeysMapToTheirPc98Keys) {
  struct Case {
    SDL_Scancode host;
    uint8_t pc98;
  };
  // Several host keys may share one PC-98 key, as both Alt keys do with 0x73. The page keys cross
  // over: Page Up gives 0x37, which the key names call ROLLDOWN, and Page Down gives 0x36, ROLLUP.
  const Case cases[] = {
      {SDL_SCANCODE_F1, 0x62},        {SDL_SCANCODE_F10, 0x6B},      {SDL_SCANCODE_UP, 0x3A},
      {SDL_SCANCODE_LEFT, 0x3B},      {SDL_SCANCODE_RIGHT, 0x3C},    {SDL_SCANCODE_DOWN, 0x3D},
      {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_ESCAPE, 0x00},
      {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},      {SDL_SCANCODE_INSERT, 0x38},
      {SDL_SCANCODE_DELETE, 0x39},    {SDL_SCANCODE_HOME, 0x3E},     {SDL_SCANCODE_END, 0x3F},
      {SDL_SCANCODE_PAGEUP, 0x37},    {SDL_SCANCODE_PAGEDOWN, 0x36}, {SDL_SCANCODE_LALT, 0x73},
      {SDL_SCANCODE_RALT, 0x73},      {SDL_SCANCODE_LCTRL, 0x74},    {SDL_SCANCODE_RSHIFT, 0x70},
      {SDL_SCANCODE_SPACE, 0x34},     {SDL_SCANCODE_KP_0, 0x4E},     {SDL_SCANCODE_KP_1, 0x4A},
      {SDL_SCANCODE_KP_5, 0x47},      {SDL_SCANCODE_KP_9, 0x44},
  };
  for (const auto& c : cases) {
    auto k = pc98KeyFor(c.host);
    // Escape maps to 0x00, a real scan code, so a missing key shows only as an empty optional.
    ASSERT_TRUE(k.has_value()) << SDL_GetScancodeName(c.host);
    EXPECT_EQ(*k, c.pc98) << SDL_GetScancodeName(c.host);
  }
  EXPECT_FALSE(pc98KeyFor(SDL_SCANCODE_F11).has_value());
  EXPECT_FALSE(pc98KeyFor(SDL_SCANCODE_CAPSLOCK).has_value());
}

// Letters, digits and the punctuation at their JIS places land on the PC-98 keys that
// type those characters unshifted.
TEST(SdlKeys, CharacterKeysAgreeWithTheTypingTable) {
  for (int i = 0; i < 26; ++i) {
    auto k = pc98KeyFor(SDL_Scancode(SDL_SCANCODE_A + i));
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(*k, keyForChar(char('a' + i))->scan) << char('a' + i);
  }
  // SDL numbers the digit keys 1 to 9 and then 0, so 0 cannot be reached by offset from 1 in this
  // loop and is checked separately.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(*pc98KeyFor(SDL_Scancode(SDL_SCANCODE_1 + i)), keyForChar(char('1' + i))->scan);
  EXPECT_EQ(*pc98KeyFor(SDL_SCANCODE_0), keyForChar('0')->scan);
  struct Case {
    SDL_Scancode host;
    char c;
  };
  // The pairs go by place, not by a US key's label: the key SDL calls equals must give the PC-98
  // key for ^.
  const Case cases[] = {{SDL_SCANCODE_MINUS, '-'},        {SDL_SCANCODE_EQUALS, '^'},
                        {SDL_SCANCODE_INTERNATIONAL3, '\\'}, {SDL_SCANCODE_LEFTBRACKET, '@'},
                        {SDL_SCANCODE_RIGHTBRACKET, '['}, {SDL_SCANCODE_SEMICOLON, ';'},
                        {SDL_SCANCODE_APOSTROPHE, ':'},   {SDL_SCANCODE_BACKSLASH, ']'},
                        {SDL_SCANCODE_COMMA, ','},        {SDL_SCANCODE_PERIOD, '.'},
                        {SDL_SCANCODE_SLASH, '/'},        {SDL_SCANCODE_INTERNATIONAL1, '_'}};
  for (const auto& c : cases) EXPECT_EQ(*pc98KeyFor(c.host), keyForChar(c.c)->scan) << c.c;
}

// The config file's key names are read without SDL, from a table of its names: every
// name, in its own case and in others, finds the key SDL finds for it.
TEST(SdlKeys, HostKeyNamesAreSdlsOwn) {
  int named = 0;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const std::string name = SDL_GetScancodeName(SDL_Scancode(sc));
    // SDL returns an empty string for a scancode it has no name for, which leaves nothing to look
    // up.
    if (name.empty()) continue;
    ++named;
    std::string lower = name, upper = name;
    // The cast matters because tolower is undefined for a negative char, which a non-ASCII byte of
    // a name can be.
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& asked : {name, lower, upper})
      EXPECT_EQ(hostKeyByName(asked), int(SDL_GetScancodeFromName(asked.c_str()))) << asked;
  }
  // Guards against a loop that skipped nearly everything and so proved nothing.
  EXPECT_GT(named, 100);
  for (const char* unknown : {"", "F99", "Right  Ctrl", "Keypad"}) {
    // First confirms that SDL refuses the name too, doubled space included, so both lookups agree
    // on failures.
    EXPECT_EQ(SDL_GetScancodeFromName(unknown), SDL_SCANCODE_UNKNOWN) << unknown;
    EXPECT_FALSE(hostKeyByName(unknown)) << unknown;
  }
}

}  // namespace
}  // namespace tx::host
