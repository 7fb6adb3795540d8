/*
 * Translates characters and script key names into PC-98 scan codes, with a flag for SHIFT.
 * keyByName hands single characters to keyForChar, which searches the layout rows; longer names
 * are looked up in a table, and function keys are worked out from their number.
 */
#include "host/shared/key-names.h"

#include <cctype>
#include <string>

#include "machine/devices/keyboard.h"

namespace tx::host {

namespace {

namespace scan = machine::scan;

// The PC-98 main block, row by row: the unshifted and the shifted character of each
// key, from the first scan code of the row. '\0' marks a key with no shifted character.
struct KeyRow {
  uint8_t first;
  // Position i in both strings is the same key, so shifted must be as long as plain. The sv suffix
  // keeps the length past an embedded '\0', where a plain C string would end.
  std::string_view plain;
  std::string_view shifted;
};
using namespace std::literals;
constexpr KeyRow kRows[] = {
    {0x01, "1234567890-^\\"sv, "!\"#$%&'()\0=`|"sv},
    {0x10, "qwertyuiop@["sv, "QWERTYUIOP~{"sv},
    {0x1D, "asdfghjkl;:]"sv, "ASDFGHJKL+*}"sv},
    {0x29, "zxcvbnm,./_"sv, "ZXCVBNM<>?\0"sv},
};

struct NamedKey {
  std::string_view name;
  uint8_t scan;
};
constexpr NamedKey kNamed[] = {
    {"RETURN", scan::kReturn}, {"ESC", scan::kEsc},         {"TAB", scan::kTab},
    {"BS", scan::kBs},         {"SPACE", scan::kSpace},     {"UP", scan::kUp},
    {"DOWN", scan::kDown},     {"LEFT", scan::kLeft},       {"RIGHT", scan::kRight},
    {"HOME", scan::kHomeClr},  {"HELP", scan::kHelp},       {"ROLLUP", scan::kRollUp},
    {"ROLLDOWN", scan::kRollDown}, {"INS", scan::kIns},     {"DEL", scan::kDel},
    {"SHIFT", scan::kShift},   {"CTRL", scan::kCtrl},       {"GRPH", scan::kGrph},
};

}  // namespace

std::optional<KeyStroke> keyForChar(char c) {
  if (c == ' ') return KeyStroke{scan::kSpace, false};
  for (const auto& row : kRows) {
    for (size_t i = 0; i < row.plain.size(); ++i) {
      // The scan code is the row's first plus the position: 'e' is third in the row from 0x10, so
      // 0x12. '=' is at position 10 of the first row's shifted string, so 0x0B with SHIFT.
      if (row.plain[i] == c) return KeyStroke{uint8_t(row.first + i), false};
      // Without the '\0' test, a '\0' passed as c would match a key that has no shifted character.
      if (row.shifted[i] != '\0' && row.shifted[i] == c) return KeyStroke{uint8_t(row.first + i), true};
    }
  }
  return std::nullopt;
}

std::optional<KeyStroke> keyByName(std::string_view name) {
  // Taken before the name is upper-cased, so "a" and "A" stay different strokes.
  if (name.size() == 1) return keyForChar(name[0]);
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& k : kNamed)
    if (k.name == upper) return KeyStroke{k.scan, false};
  if (upper.size() >= 2 && upper[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < upper.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(upper[i]))) return std::nullopt;
      n = n * 10 + (upper[i] - '0');
      // Giving up past 10 also keeps a long run of digits from overflowing n.
      if (n > 10) return std::nullopt;
    }
    // The first-digit test refuses "F01". F1 to F10 are taken as consecutive scan codes, so F10 is
    // kF1 + 9.
    if (upper[1] != '0' && n >= 1 && n <= 10) return KeyStroke{uint8_t(scan::kF1 + n - 1), false};
  }
  return std::nullopt;
}

}  // namespace tx::host
