#include "machine/charset/charset.h"

#include <algorithm>

#include "machine/charset/jis.h"

namespace tx::machine {
namespace {
#include "machine/charset-data.inc"

constexpr char32_t kReplacement = 0xFFFD;

// Seven JIS X 0208 characters have two Unicode forms: the standard's (what input methods
// commonly type) and the one the CP932 tables use. Both give the same code.
constexpr struct {
  char32_t jis, cp932;
} kJisForms[] = {
    {0x301C, 0xFF5E},  // wave dash, 8160h
    {0x2016, 0x2225},  // double vertical line, 8161h
    {0x2212, 0xFF0D},  // minus sign, 817Ch
    {0x00A2, 0xFFE0},  // cent sign, 8191h
    {0x00A3, 0xFFE1},  // pound sign, 8192h
    {0x00AC, 0xFFE2},  // not sign, 81CAh
    {0x2014, 0x2015},  // em dash (the CP932 tables' horizontal bar), 815Ch
};

char32_t cp932Form(char32_t cp) {
  for (const auto& f : kJisForms)
    if (f.jis == cp) return f.cp932;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 character at s[i], advancing i; nullopt for a malformed sequence
// (which is skipped one byte at a time).
std::optional<char32_t> nextUtf8(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i++]);
  if (b < 0x80) return b;
  int extra;
  char32_t cp;
  if ((b & 0xE0) == 0xC0) {
    extra = 1;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    cp = b & 0x07;
  } else {
    return std::nullopt;
  }
  if (i + size_t(extra) > s.size()) {
    i = s.size();
    return std::nullopt;
  }
  for (int k = 0; k < extra; ++k) {
    uint8_t c = uint8_t(s[i]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

}  // namespace

std::optional<char32_t> sjisToUnicode(uint16_t sjis) {
  if (sjis < 0x100) {
    if (sjis < 0x80) return char32_t(sjis);
    if (sjis >= 0xA1 && sjis <= 0xDF) return char32_t(0xFF61 + (sjis - 0xA1));
    return std::nullopt;
  }
  uint8_t lead = uint8_t(sjis >> 8), trail = uint8_t(sjis);
  if (!isSjisLead(lead) || !isSjisTrail(trail)) return std::nullopt;
  int li = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  uint16_t cp = kSjisToUnicode[size_t(li) * kSjisTrails + (trail - 0x40)];
  if (!cp) return std::nullopt;
  return char32_t(cp);
}

std::optional<uint16_t> unicodeToSjis(char32_t cp) {
  if (cp < 0x80) return uint16_t(cp);
  if (cp >= 0xFF61 && cp <= 0xFF9F) return uint16_t(0xA1 + (cp - 0xFF61));
  if (cp > 0xFFFF) return std::nullopt;
  cp = cp932Form(cp);
  auto end = std::end(kUnicodeToSjis);
  auto it = std::lower_bound(std::begin(kUnicodeToSjis), end, cp,
                             [](const UnicodeToSjis& e, char32_t c) { return e.cp < c; });
  if (it == end || it->cp != cp) return std::nullopt;
  return it->sjis;
}

std::string utf8ToSjis(std::string_view utf8, bool* ok) {
  std::string out;
  out.reserve(utf8.size());
  bool allOk = true;
  for (size_t i = 0; i < utf8.size();) {
    auto cp = nextUtf8(utf8, i);
    auto code = cp ? unicodeToSjis(*cp) : std::nullopt;
    if (!code) {
      allOk = false;
      out += '?';
      continue;
    }
    if (*code >= 0x100) out += char(*code >> 8);
    out += char(*code & 0xFF);
  }
  if (ok) *ok = allOk;
  return out;
}

std::string sjisToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t b = uint8_t(sjis[i]);
    if (isSjisLead(b) && i + 1 < sjis.size() && isSjisTrail(uint8_t(sjis[i + 1]))) {
      auto cp = sjisToUnicode(uint16_t(b << 8 | uint8_t(sjis[i + 1])));
      appendUtf8(out, cp.value_or(kReplacement));
      ++i;
      continue;
    }
    appendUtf8(out, isSjisLead(b) ? kReplacement : sjisToUnicode(b).value_or(kReplacement));
  }
  return out;
}

std::string vramWordToUtf8(uint16_t word) {
  uint8_t lo = uint8_t(word), hi = uint8_t(word >> 8);
  std::string out;
  if (hi == 0) {
    // Control codes show as blanks in a dump; the screen draws them as the ROM has them.
    appendUtf8(out, lo < 0x20 ? U' ' : sjisToUnicode(lo).value_or(kReplacement));
    return out;
  }
  if (lo & 0x80) return out;  // right half of a two-cell character
  uint16_t jis = uint16_t((lo + 0x20) << 8 | hi);
  if ((jis >> 8) < 0x21 || (jis >> 8) > 0x7E || hi < 0x21 || hi > 0x7E) {
    appendUtf8(out, kReplacement);
    return out;
  }
  appendUtf8(out, sjisToUnicode(jisToSjis(jis)).value_or(kReplacement));
  return out;
}

}  // namespace tx::machine
