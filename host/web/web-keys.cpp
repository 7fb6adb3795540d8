/*
 * Looks up a browser key's code string in one constant table and gives back the PC-98 scan code
 * beside it. The table is read-only and the lookup keeps no state, so calls may come in any order.
 * Several browser keys may share one scan code, but each browser key has one row.
 */
#include "host/web/web-keys.h"

#include "machine/devices/keyboard.h"

namespace tx::web {

namespace {

namespace scan = machine::scan;

struct KeyPair {
  // Views a string literal, which lives as long as the program, so the table owns and copies
  // nothing.
  std::string_view code;
  uint8_t pc98;
};

// The mapping can't be reversed: IntlYen and Backquote both give 0x0D, and left and right Shift
// both give kShift, so a caller can't tell from the result which of the two was pressed or let go.
constexpr KeyPair kKeys[] = {
    {"Escape", scan::kEsc},
    {"Digit1", 0x01}, {"Digit2", 0x02}, {"Digit3", 0x03}, {"Digit4", 0x04}, {"Digit5", 0x05},
    {"Digit6", 0x06}, {"Digit7", 0x07}, {"Digit8", 0x08}, {"Digit9", 0x09}, {"Digit0", 0x0A},
    {"Minus", 0x0B},          // - =
    {"Equal", 0x0C},          // ^ ~ (JIS place)
    {"IntlYen", 0x0D},        // ¥ |
    {"Backquote", 0x0D},      // ¥ | for keyboards without a yen key
    {"Backspace", scan::kBs},
    {"Tab", scan::kTab},
    {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14},
    {"KeyY", 0x15}, {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19},
    {"BracketLeft", 0x1A},    // @ `
    {"BracketRight", 0x1B},   // [ {
    {"Enter", scan::kReturn},
    {"NumpadEnter", scan::kReturn},
    {"KeyA", 0x1D}, {"KeyS", 0x1E}, {"KeyD", 0x1F}, {"KeyF", 0x20}, {"KeyG", 0x21},
    {"KeyH", 0x22}, {"KeyJ", 0x23}, {"KeyK", 0x24}, {"KeyL", 0x25},
    {"Semicolon", 0x26},      // ; +
    {"Quote", 0x27},          // : *
    {"Backslash", 0x28},      // ] }
    {"KeyZ", 0x29}, {"KeyX", 0x2A}, {"KeyC", 0x2B}, {"KeyV", 0x2C}, {"KeyB", 0x2D},
    {"KeyN", 0x2E}, {"KeyM", 0x2F},
    {"Comma", 0x30}, {"Period", 0x31}, {"Slash", 0x32},
    {"IntlRo", 0x33},         // _ (JIS ro key)
    {"IntlBackslash", 0x33},
    {"Space", scan::kSpace},
    {"PageDown", scan::kRollUp},
    {"PageUp", scan::kRollDown},
    {"Insert", scan::kIns},
    {"Delete", scan::kDel},
    {"ArrowUp", scan::kUp}, {"ArrowLeft", scan::kLeft}, {"ArrowRight", scan::kRight}, {"ArrowDown", scan::kDown},
    {"Home", scan::kHomeClr},
    {"End", scan::kHelp},
    // Keypad.
    {"NumpadSubtract", 0x40}, {"NumpadDivide", 0x41},
    {"Numpad7", 0x42}, {"Numpad8", 0x43}, {"Numpad9", 0x44}, {"NumpadMultiply", 0x45},
    {"Numpad4", 0x46}, {"Numpad5", 0x47}, {"Numpad6", 0x48}, {"NumpadAdd", 0x49},
    {"Numpad1", 0x4A}, {"Numpad2", 0x4B}, {"Numpad3", 0x4C}, {"NumpadEqual", 0x4D},
    {"Numpad0", 0x4E}, {"NumpadComma", 0x4F}, {"NumpadDecimal", 0x50},
    // f·1 to f·10.
    {"F1", 0x62}, {"F2", 0x63}, {"F3", 0x64}, {"F4", 0x65}, {"F5", 0x66},
    {"F6", 0x67}, {"F7", 0x68}, {"F8", 0x69}, {"F9", 0x6A}, {"F10", 0x6B},
    // Modifiers.
    {"ShiftLeft", scan::kShift}, {"ShiftRight", scan::kShift},
    {"ControlLeft", scan::kCtrl}, {"ControlRight", scan::kCtrl},
    {"AltLeft", scan::kGrph}, {"AltRight", scan::kGrph},
};

}  // namespace

// The match is exact and case-sensitive: "KeyA" gives 0x1D, while "keya", "F11" or an empty string
// match no row.
std::optional<uint8_t> pc98KeyForCode(std::string_view code) {
  // The first match wins, so a second row for the same code would be silently ignored.
  for (const auto& k : kKeys)
    if (k.code == code) return k.pc98;
  // An empty optional marks an unmapped key, which leaves every byte value free to be a scan code.
  return std::nullopt;
}

}  // namespace tx::web
