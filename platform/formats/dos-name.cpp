#include "platform/formats/dos-name.h"

#include <array>
#include <cstring>

namespace tx::game {

namespace {
bool nameChar(unsigned char c) {
  if (c >= 0x80) return true;
  if (c <= 0x20 || c == 0x7F) return false;
  return std::strchr(".\"/\\[]:|<>+=;,*?", c) == nullptr;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

bool isDeviceName(std::string_view base) {
  static constexpr std::array<std::string_view, 14> kDevices = {
      "CON", "AUX", "PRN", "NUL", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "LPT4", "MOUSE"};
  std::string u = upper(base);
  for (auto d : kDevices)
    if (u == d) return true;
  return false;
}

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes from 80h are taken only as DOS takes them: a Shift-JIS lead byte with its trail
// byte inside the same part, or a single-byte character (not 80h, A0h, FDh-FFh).
bool validPart(std::string_view part, size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(part[i]);
    if (isLeadByte(c)) {
      if (i + 1 >= part.size()) return false;
      const unsigned char t = static_cast<unsigned char>(part[++i]);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
      continue;
    }
    if (c == 0x80 || c == 0xA0 || c >= 0xFD || !nameChar(c)) return false;
  }
  return true;
}
}  // namespace

bool isValidDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (!validPart(base, 8) || isDeviceName(base)) return false;
  if (dot == std::string_view::npos) return true;
  return validPart(name.substr(dot + 1), 3);
}

std::string dosBaseName(std::string_view text, std::string_view fallback) {
  std::string out;
  for (unsigned char c : upper(text)) {
    if (out.size() == 8) break;
    // Only ASCII: a Shift-JIS pair cut in half would not be a name.
    if (c < 0x80 && nameChar(c)) out += char(c);
  }
  if (out.empty()) out = upper(fallback).substr(0, 8);
  if (isDeviceName(out)) out = out.substr(0, 7) + "_";
  return out;
}

}  // namespace tx::game
