#include "platform/formats/dos-name.h"

#include "msdos/names.h"

namespace tx::game {

bool isValidDosName(std::string_view name) {
  // A dot with nothing after it DOS would drop; a name the game writes has none.
  if (!name.empty() && name.back() == '.') return false;
  return msdos::checkName(name, false).ok();
}

std::string dosBaseName(std::string_view text, std::string_view fallback) {
  std::string out;
  for (unsigned char c : msdos::upper(text)) {
    if (out.size() == 8) break;
    // Only ASCII: a Shift-JIS pair cut in half would not be a name.
    if (c < 0x80 && msdos::checkName(std::string(1, char(c)), false).ok()) out += char(c);
  }
  if (out.empty()) out = msdos::upper(fallback).substr(0, 8);
  if (msdos::isDeviceName(out)) out = out.substr(0, 7) + "_";
  return out;
}

}  // namespace tx::game
