#include "machine/dos/dos-names.h"

#include <array>

namespace tx::machine::dosname {

namespace {

// The punctuation DOS allows in a file name besides letters and digits.
bool allowedPunctuation(uint8_t c) {
  static constexpr std::string_view kAllowed = "!#$%&'()-@^_`{}~";
  return kAllowed.find(char(c)) != std::string_view::npos;
}

bool isDeviceName(const std::string& base) {
  static constexpr std::array<std::string_view, 12> kDevices = {
      "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (auto d : kDevices)
    if (base == d) return true;
  return false;
}

// Checks one part (name or extension) byte by byte and folds it to upper case.
// Returns false for a byte DOS does not allow.
bool checkPart(std::string_view part, bool wildcards, std::string& out) {
  for (size_t i = 0; i < part.size(); ++i) {
    uint8_t c = uint8_t(part[i]);
    if (isLeadByte(c)) {
      if (i + 1 >= part.size()) return false;
      uint8_t t = uint8_t(part[i + 1]);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
      out += char(c);
      out += char(t);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (c == 0x80 || c == 0xA0 || c >= 0xFD) return false;
      out += char(c);  // half-width katakana and the like
      continue;
    }
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || allowedPunctuation(c) ||
              (wildcards && (c == '*' || c == '?'));
    if (!ok) return false;
    out += char(c);
  }
  return true;
}

// Length of a part counted in bytes, as the directory holds it.
size_t partLimit(bool ext) { return ext ? 3 : 8; }

}  // namespace

std::string upper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = uint8_t(s[i]);
    if (isLeadByte(c) && i + 1 < s.size()) {
      out += char(c);
      out += s[++i];
      continue;
    }
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    out += char(c);
  }
  return out;
}

ParseResult parse(std::string_view text, bool wildcards) {
  ParseResult r;
  std::string_view rest = text;
  if (rest.size() >= 2 && rest[1] == ':') {
    uint8_t d = uint8_t(rest[0]);
    if (d >= 'a' && d <= 'z') d = uint8_t(d - 'a' + 'A');
    if (d < 'A' || d > 'Z') {
      r.refusal = Refusal::Path;
      return r;
    }
    r.parsed.drive = d - 'A';
    rest.remove_prefix(2);
  }
  // Anything that names a folder (or another place) is a path, not a name of this one.
  for (size_t i = 0; i < rest.size(); ++i) {
    uint8_t c = uint8_t(rest[i]);
    if (isLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') {
      r.refusal = Refusal::Path;
      return r;
    }
  }
  if (rest == "." || rest == "..") {
    r.refusal = Refusal::Path;
    return r;
  }
  // Split at the one dot that may separate name and extension (a dot can never be a
  // trail byte, which starts at 40h).
  size_t dot = rest.find('.');
  std::string_view base = rest.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos || base.empty() || base.size() > partLimit(false) ||
      ext.size() > partLimit(true)) {
    r.refusal = Refusal::Name;
    return r;
  }
  std::string b, e;
  if (!checkPart(base, wildcards, b) || !checkPart(ext, wildcards, e)) {
    r.refusal = Refusal::Name;
    return r;
  }
  if (isDeviceName(b)) {
    r.refusal = Refusal::Device;
    return r;
  }
  r.parsed.name = e.empty() ? b : b + "." + e;
  return r;
}

std::optional<std::string> fromHost(const std::string& hostName) {
  auto r = parse(hostName, false);
  if (!r.ok() || r.parsed.drive >= 0) return std::nullopt;
  return r.parsed.name;
}

std::string pack(const std::string& name) {
  std::string out(11, ' ');
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto put = [&](const std::string& part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  put(base, 0, 8);
  put(ext, 8, 3);
  return out;
}

bool matches(const std::string& packedPattern, const std::string& packedName) {
  if (packedPattern.size() != 11 || packedName.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (packedPattern[i] != '?' && packedPattern[i] != packedName[i]) return false;
  return true;
}

}  // namespace tx::machine::dosname
