/*
 * Splits a DOS file name into drive and checked name, and matches names against search patterns.
 * parse strips the drive prefix, refuses paths, then leaves the name itself to msdos::checkName.
 * matches compares position by position, so name and pattern must both go through pack first.
 */
#include "machine/dos/dos-names.h"

#include "msdos/sjis-bytes.h"

namespace tx::machine::dosname {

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
    // The second byte of a Shift-JIS character can be 5Ch, the code of a backslash, so it is
    // skipped with its lead byte.
    if (msdos::isSjisLead(c)) {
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
  const msdos::NameCheck checked = msdos::checkName(rest, wildcards);
  switch (checked.refusal) {
    case msdos::NameRefusal::None: break;
    case msdos::NameRefusal::Name: r.refusal = Refusal::Name; return r;
    case msdos::NameRefusal::Device: r.refusal = Refusal::Device; return r;
  }
  // Set only on success; a refused name may still have left its drive in the result.
  r.parsed.name = checked.name;
  return r;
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
