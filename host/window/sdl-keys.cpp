/*
 * Finds the PC-98 scan code for a host key by searching one constant table, keyed by SDL's scan
 * code (the key's place) and not by the character it types. WindowHost::onKey asks here once the
 * player's own bindings have given no key, for presses and releases alike. No state is kept, so a
 * release gets the same code as its press.
 */
#include "host/window/sdl-keys.h"

#include "machine/devices/keyboard.h"

namespace tx::host {

namespace {

namespace scan = machine::scan;

// One host key and the PC-98 key it plays. Two host keys may share a PC-98 code, so the pairs can
// be read from host to PC-98 but not back.
struct KeyPair {
  SDL_Scancode host;
  // A scan code, not a character: 0x31 is the period key here, while the 1 key is 0x01.
  uint8_t pc98;
};

// Each host key stands here once, so the order of the rows decides nothing; a second row for the
// same key would never be reached. The backslash and non-US hash keys both give 0x28, as boards
// have one or the other in that place. Page Down gives roll up and Page Up roll down, since the
// PC-98 names the way the text moves.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, scan::kEsc},
    {SDL_SCANCODE_1, 0x01}, {SDL_SCANCODE_2, 0x02}, {SDL_SCANCODE_3, 0x03}, {SDL_SCANCODE_4, 0x04},
    {SDL_SCANCODE_5, 0x05}, {SDL_SCANCODE_6, 0x06}, {SDL_SCANCODE_7, 0x07}, {SDL_SCANCODE_8, 0x08},
    {SDL_SCANCODE_9, 0x09}, {SDL_SCANCODE_0, 0x0A},
    {SDL_SCANCODE_MINUS, 0x0B},          // - =
    {SDL_SCANCODE_EQUALS, 0x0C},         // ^ ~ (JIS place)
    {SDL_SCANCODE_INTERNATIONAL3, 0x0D}, // ¥ | (JIS yen key)
    {SDL_SCANCODE_GRAVE, 0x0D},          // ¥ | for keyboards without a yen key
    {SDL_SCANCODE_BACKSPACE, scan::kBs},
    {SDL_SCANCODE_TAB, scan::kTab},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},    // @ `
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},   // [ {
    {SDL_SCANCODE_RETURN, scan::kReturn},
    {SDL_SCANCODE_KP_ENTER, scan::kReturn},
    {SDL_SCANCODE_A, 0x1D}, {SDL_SCANCODE_S, 0x1E}, {SDL_SCANCODE_D, 0x1F}, {SDL_SCANCODE_F, 0x20},
    {SDL_SCANCODE_G, 0x21}, {SDL_SCANCODE_H, 0x22}, {SDL_SCANCODE_J, 0x23}, {SDL_SCANCODE_K, 0x24},
    {SDL_SCANCODE_L, 0x25},
    {SDL_SCANCODE_SEMICOLON, 0x26},      // ; +
    {SDL_SCANCODE_APOSTROPHE, 0x27},     // : *
    {SDL_SCANCODE_BACKSLASH, 0x28},      // ] }
    {SDL_SCANCODE_NONUSHASH, 0x28},
    {SDL_SCANCODE_Z, 0x29}, {SDL_SCANCODE_X, 0x2A}, {SDL_SCANCODE_C, 0x2B}, {SDL_SCANCODE_V, 0x2C},
    {SDL_SCANCODE_B, 0x2D}, {SDL_SCANCODE_N, 0x2E}, {SDL_SCANCODE_M, 0x2F},
    {SDL_SCANCODE_COMMA, 0x30}, {SDL_SCANCODE_PERIOD, 0x31}, {SDL_SCANCODE_SLASH, 0x32},
    {SDL_SCANCODE_INTERNATIONAL1, 0x33}, // _ (JIS ro key)
    {SDL_SCANCODE_NONUSBACKSLASH, 0x33},
    {SDL_SCANCODE_SPACE, scan::kSpace},
    {SDL_SCANCODE_PAGEDOWN, scan::kRollUp},
    {SDL_SCANCODE_PAGEUP, scan::kRollDown},
    {SDL_SCANCODE_INSERT, scan::kIns},
    {SDL_SCANCODE_DELETE, scan::kDel},
    {SDL_SCANCODE_UP, scan::kUp}, {SDL_SCANCODE_LEFT, scan::kLeft},
    {SDL_SCANCODE_RIGHT, scan::kRight}, {SDL_SCANCODE_DOWN, scan::kDown},
    {SDL_SCANCODE_HOME, scan::kHomeClr},
    {SDL_SCANCODE_END, scan::kHelp},
    // Keypad.
    {SDL_SCANCODE_KP_MINUS, 0x40}, {SDL_SCANCODE_KP_DIVIDE, 0x41},
    {SDL_SCANCODE_KP_7, 0x42}, {SDL_SCANCODE_KP_8, 0x43}, {SDL_SCANCODE_KP_9, 0x44},
    {SDL_SCANCODE_KP_MULTIPLY, 0x45},
    {SDL_SCANCODE_KP_4, 0x46}, {SDL_SCANCODE_KP_5, 0x47}, {SDL_SCANCODE_KP_6, 0x48},
    {SDL_SCANCODE_KP_PLUS, 0x49},
    {SDL_SCANCODE_KP_1, 0x4A}, {SDL_SCANCODE_KP_2, 0x4B}, {SDL_SCANCODE_KP_3, 0x4C},
    {SDL_SCANCODE_KP_EQUALS, 0x4D}, {SDL_SCANCODE_KP_0, 0x4E}, {SDL_SCANCODE_KP_COMMA, 0x4F},
    {SDL_SCANCODE_KP_PERIOD, 0x50},
    // f·1 to f·10.
    {SDL_SCANCODE_F1, 0x62}, {SDL_SCANCODE_F2, 0x63}, {SDL_SCANCODE_F3, 0x64}, {SDL_SCANCODE_F4, 0x65},
    {SDL_SCANCODE_F5, 0x66}, {SDL_SCANCODE_F6, 0x67}, {SDL_SCANCODE_F7, 0x68}, {SDL_SCANCODE_F8, 0x69},
    {SDL_SCANCODE_F9, 0x6A}, {SDL_SCANCODE_F10, 0x6B},
    // Modifiers.
    {SDL_SCANCODE_LSHIFT, scan::kShift}, {SDL_SCANCODE_RSHIFT, scan::kShift},
    {SDL_SCANCODE_LCTRL, scan::kCtrl}, {SDL_SCANCODE_RCTRL, scan::kCtrl},
    {SDL_SCANCODE_LALT, scan::kGrph}, {SDL_SCANCODE_RALT, scan::kGrph},
};

}  // namespace

std::optional<uint8_t> pc98KeyFor(SDL_Scancode sc) {
  // A linear search is enough, as it runs once for a key event and not at every poll.
  for (const auto& k : kKeys)
    if (k.host == sc) return k.pc98;
  // F11 has no row and ends here; onKey then drops the event, so the machine sees neither press
  // nor release.
  return std::nullopt;
}

}  // namespace tx::host
