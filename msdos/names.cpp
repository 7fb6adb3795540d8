/*
 * Checks an 8.3 name and folds it to upper case while keeping two-byte characters whole. checkName
 * splits the text at its first dot, has checkPart test and fold each part, then compares the
 * folded base with the device names.
 */
#include "msdos/names.h"

#include <array>

#include "msdos/sjis-bytes.h"

namespace tx::msdos {

namespace {

bool allowedPunctuation(uint8_t c) {
  static constexpr std::string_view kAllowed = "!#$%&'()-@^_`{}~";
  return kAllowed.find(char(c)) != std::string_view::npos;
}

// One part, byte by byte, folded to upper case onto `out`; false for a byte DOS refuses.
bool checkPart(std::string_view part, bool wildcards, std::string& out) {
  for (size_t i = 0; i < part.size(); ++i) {
    uint8_t c = uint8_t(part[i]);
    if (isSjisLead(c)) {
      if (i + 1 >= part.size() || !isSjisTrail(uint8_t(part[i + 1]))) return false;
      // Both bytes are copied unfolded: a trail byte may be 61h, and folding it to 41h would make
      // another character.
      out += part.substr(i, 2);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (c == 0x80 || c == 0xA0 || c >= 0xFD) return false;
      out += char(c);  // half-width katakana and the like
      continue;
    }
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || allowedPunctuation(c) ||
                    (wildcards && (c == '*' || c == '?'));
    if (!ok) return false;
    out += char(c);
  }
  return true;
}

}  // namespace

bool isDeviceName(std::string_view base) {
  static constexpr std::array<std::string_view, 12> kDevices = {
      "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  const std::string u = upper(base);
  for (auto d : kDevices)
    if (u == d) return true;
  return false;
}

std::string upper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t c = uint8_t(s[i]);
    // A lead byte at the very end has no partner and is copied alone, where checkPart would refuse
    // it.
    if (isSjisLead(c) && i + 1 < s.size()) {
      out += s.substr(i, 2);
      ++i;
      continue;
    }
    out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
  }
  return out;
}

NameCheck checkName(std::string_view text, bool wildcards) {
  NameCheck r;
  // The one dot between base and extension (a dot is never a trail byte, which starts
  // at 40h).
  const size_t dot = text.find('.');
  const std::string_view base = text.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  std::string b, e;
  // Lengths count bytes, so four two-byte characters fill a base. An empty extension passes, and
  // "NAME." comes out as "NAME".
  if (ext.find('.') != std::string_view::npos || base.empty() || base.size() > 8 || ext.size() > 3 ||
      !checkPart(base, wildcards, b) || !checkPart(ext, wildcards, e)) {
    r.refusal = NameRefusal::Name;
    return r;
  }
  // Only the base is compared, so "con.txt" is refused as a device too.
  if (isDeviceName(b)) {
    r.refusal = NameRefusal::Device;
    return r;
  }
  r.name = e.empty() ? b : b + "." + e;
  return r;
}

}  // namespace tx::msdos
