/*
 * Translates between the names of host files and the 8.3 names DOS programs see. Going in, a host
 * name is brought to Shift-JIS bytes where it is UTF-8 and then parsed as a DOS name; going out, a
 * host spelling is accepted only if that same inward path gives the DOS name back. The folder-wide
 * naming groups files by this result and picks one file for each DOS name. Nothing is kept between
 * calls.
 */
#include "machine/dos/host-names.h"

#include <algorithm>
#include <map>

#include "machine/charset/charset.h"
#include "machine/dos/dos-names.h"

namespace tx::machine::dosname {

namespace {

bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; });
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate.
bool isUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the string fails here, which also keeps the inner loop in
    // range: E6 97 alone has extra 2 and size 2, and 0 + 2 >= 2.
    if (extra < 0 || i + size_t(extra) >= s.size()) return false;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
      const uint8_t c = uint8_t(s[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    // An overlong form decodes below the least value for its length: C0 AF gives 2Fh, under 80h.
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += size_t(extra) + 1;
  }
  return true;
}

// A name that parses with a drive letter is refused, as the result must stand for a plain folder
// entry.
std::optional<std::string> parsed(const std::string& name) {
  auto r = parse(name, false);
  if (!r.ok() || r.parsed.drive >= 0) return std::nullopt;
  return r.parsed.name;
}

// The bytes DOS would take the name as: its Shift-JIS form for UTF-8, else the bytes.
std::optional<std::string> dosBytes(const std::string& hostName) {
  // Bytes that are not well-formed UTF-8 pass unchanged, so nullopt here means only that a
  // character has no Shift-JIS form.
  if (isAscii(hostName) || !isUtf8(hostName)) return hostName;
  bool ok = false;
  std::string sjis = utf8ToSjis(hostName, &ok);
  if (!ok) return std::nullopt;
  return sjis;
}

}  // namespace

std::optional<std::string> fromHost(const std::string& hostName) {
  const auto bytes = dosBytes(hostName);
  if (!bytes) return std::nullopt;
  return parsed(*bytes);
}

std::optional<std::string> hostNameFor(const std::string& dosName) {
  if (isAscii(dosName)) return dosName;
  const std::string utf8 = sjisToUtf8(dosName);
  if (fromHost(utf8) == dosName) return utf8;
  if (fromHost(dosName) == dosName) return dosName;
  return std::nullopt;
}

HostNaming nameHostFiles(const std::vector<std::string>& hostNames) {
  HostNaming out;
  std::map<std::string, std::vector<size_t>> byName;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    const std::string& host = hostNames[i];
    if (auto name = fromHost(host)) {
      byName[*name].push_back(i);
    } else {
      // fromHost fails for two reasons; asking dosBytes again tells which.
      out.unshown.push_back({i, dosBytes(host) ? "not an 8.3 name" : "a character without a Shift-JIS form"});
    }
  }
  for (auto& entry : byName) {
    const std::string& name = entry.first;
    std::vector<size_t>& files = entry.second;
    // The host file spelled as the DOS name, else the first by byte order, so that the
    // choice never hangs on the order of the folder.
    std::sort(files.begin(), files.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
    auto exact = std::find_if(files.begin(), files.end(), [&](size_t f) { return hostNames[f] == name; });
    // "README.TXT" wins over "readme.txt" as the exact spelling; between "Readme.txt" and
    // "readme.txt" the first wins, as R (52h) sorts before r (72h).
    const size_t chosen = exact != files.end() ? *exact : files.front();
    out.shown.push_back({name, chosen, files.size() > 1});
    for (size_t f : files)
      if (f != chosen)
        out.unshown.push_back({f, "the same DOS name as " + quotedHostName(hostNames[chosen]) + ", shown read-only"});
  }
  // The two passes above add entries in different orders; sorting by host name makes the result
  // independent of the folder's order.
  std::sort(out.unshown.begin(), out.unshown.end(),
            [&](const HostNaming::Unshown& a, const HostNaming::Unshown& b) { return hostNames[a.file] < hostNames[b.file]; });
  return out;
}

std::string quotedHostName(const std::string& hostName) {
  const bool utf8 = isUtf8(hostName);
  std::string out = "\"";
  for (char ch : hostName) {
    const uint8_t c = uint8_t(ch);
    // The backslash is escaped too, so a \x in the output is always an escape.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || (c >= 0x80 && !utf8)) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace tx::machine::dosname
