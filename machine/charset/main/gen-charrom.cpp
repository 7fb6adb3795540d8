// Build-time generator of the machine's character tables:
//   charrom-data.inc  8x16 glyphs of the one-byte codes and 16x16 glyphs of every JIS cell
//   charset-data.inc  Shift-JIS <-> Unicode tables (CP932 plus the machine's rows 29h-2Ch)
// Glyphs come from unifont (the Japanese variant first, the plain one for the rest);
// CP932 comes from the C library's converter, so the output depends only on its inputs.
//
// usage: gen-charrom <unifont_jp.hex> <unifont.hex> <output folder>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One glyph: 16 rows of 16 bits, bit 15 the leftmost pixel. Half-width glyphs use
// bits 15..8 only.
struct Glyph {
  std::array<uint16_t, 16> rows{};
  bool wide = false;
};

using Font = std::map<uint32_t, Glyph>;

bool loadHex(const std::string& path, Font& font) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    uint32_t cp = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
    std::string hex = line.substr(colon + 1);
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    if (font.count(cp)) continue;  // the first font loaded wins
    Glyph g;
    if (hex.size() == 32) {
      for (int r = 0; r < 16; ++r) g.rows[r] = uint16_t(std::stoul(hex.substr(r * 2, 2), nullptr, 16) << 8);
    } else if (hex.size() == 64) {
      g.wide = true;
      for (int r = 0; r < 16; ++r) g.rows[r] = uint16_t(std::stoul(hex.substr(r * 4, 4), nullptr, 16));
    } else {
      continue;
    }
    font[cp] = g;
  }
  return true;
}

bool bitAt(uint16_t row, int x) { return (row >> (15 - x)) & 1; }

// A half-width line-drawing glyph made full width: the middle keeps the strokes where
// they are and the edge columns run on outwards, so lines still meet their neighbours.
Glyph widenLines(const Glyph& g) {
  Glyph out;
  out.wide = true;
  for (int r = 0; r < 16; ++r) {
    uint16_t v = 0;
    for (int x = 0; x < 16; ++x) {
      int sx = x < 4 ? 0 : (x < 12 ? x - 4 : 7);
      if (bitAt(g.rows[r], sx)) v = uint16_t(v | (0x8000 >> x));
    }
    out.rows[r] = v;
  }
  return out;
}

Glyph centre(const Glyph& g) {
  Glyph out;
  out.wide = true;
  for (int r = 0; r < 16; ++r) out.rows[r] = uint16_t(g.rows[r] >> 4);
  return out;
}

// A full-width glyph squeezed into 8 columns: a pixel is set if either of its pair is.
Glyph compress(const Glyph& g) {
  Glyph out;
  for (int r = 0; r < 16; ++r) {
    uint16_t v = 0;
    for (int x = 0; x < 8; ++x)
      if (bitAt(g.rows[r], 2 * x) || bitAt(g.rows[r], 2 * x + 1)) v = uint16_t(v | (0x8000 >> x));
    out.rows[r] = v;
  }
  return out;
}

bool isLineDrawing(uint32_t cp) { return (cp >= 0x2500 && cp <= 0x257F) || cp == 0x2015; }

const Glyph* find(const Font& f, uint32_t cp) {
  auto it = f.find(cp);
  return it == f.end() ? nullptr : &it->second;
}

Glyph fullWidth(const Font& f, uint32_t cp) {
  const Glyph* g = find(f, cp);
  if (!g) return Glyph{{}, true};
  if (g->wide) return *g;
  return isLineDrawing(cp) ? widenLines(*g) : centre(*g);
}

Glyph halfWidth(const Font& f, uint32_t cp) {
  const Glyph* g = find(f, cp);
  if (!g) return Glyph{};
  return g->wide ? compress(*g) : *g;
}

// ---- Shift-JIS ---------------------------------------------------------------------

constexpr int kTrails = 0xFD - 0x40;  // 40h..FCh
constexpr int kLeads = 60;            // 81h..9Fh, E0h..FCh

int leadIndex(int lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }
int leadOf(int index) { return index < 31 ? 0x81 + index : 0xE0 + index - 31; }

uint16_t jisToSjis(int row, int cell) {
  int hi = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
  int lo = (row & 1) ? cell + (cell >= 0x60 ? 0x20 : 0x1F) : cell + 0x7E;
  return uint16_t(hi << 8 | lo);
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != iconv_t(-1); }
  bool run(const std::string& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[32];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft != 0) return false;
    out.assign(buf, size_t(dst - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

std::string utf32(uint32_t cp) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char((cp >> (8 * i)) & 0xFF);
  return s;
}

// The half-width kana of row 2Ah after JIS X 0201's: shown as, and read back as, the
// full-width katakana they stand for.
constexpr uint16_t kRow2AExtras[31] = {0x30F0, 0x30F1, 0x30EE, 0x30F5, 0x30F6, 0x30F4, 0x30AC, 0x30AE,
                                       0x30B0, 0x30B2, 0x30B4, 0x30B6, 0x30B8, 0x30BA, 0x30BC, 0x30BE,
                                       0x30C0, 0x30C2, 0x30C5, 0x30C7, 0x30C9, 0x30D0, 0x30D3, 0x30D6,
                                       0x30D9, 0x30DC, 0x30D1, 0x30D4, 0x30D7, 0x30DA, 0x30DD};

void writeBytes(std::ostream& out, const char* name, const std::vector<uint8_t>& data) {
  out << "static const unsigned char " << name << "[" << data.size() << "] = {\n";
  for (size_t i = 0; i < data.size(); ++i) {
    out << int(data[i]) << (i + 1 == data.size() ? "" : ",");
    if (i % 32 == 31) out << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gen-charrom <unifont_jp.hex> <unifont.hex> <output folder>\n";
    return 2;
  }
  Font font;
  if (!loadHex(argv[1], font) || !loadHex(argv[2], font)) {
    std::cerr << "gen-charrom: cannot read the unifont files (install the unifont package)\n";
    return 1;
  }
  Converter fromSjis("UTF-32LE", "CP932"), toSjis("CP932", "UTF-32LE");
  if (!fromSjis.ok() || !toSjis.ok()) {
    std::cerr << "gen-charrom: the C library has no CP932 converter\n";
    return 1;
  }

  // Forward table: every two-byte code CP932 defines (the user-defined area left out).
  std::vector<uint16_t> forward(size_t(kLeads) * kTrails, 0);
  std::vector<bool> oneWay(forward.size(), false);
  auto slot = [](uint16_t sjis) { return size_t(leadIndex(sjis >> 8)) * kTrails + ((sjis & 0xFF) - 0x40); };
  for (int li = 0; li < kLeads; ++li) {
    for (int t = 0x40; t <= 0xFC; ++t) {
      if (t == 0x7F) continue;
      std::string in{char(leadOf(li)), char(t)}, out;
      if (!fromSjis.run(in, out) || out.size() != 4) continue;
      uint32_t cp = uint8_t(out[0]) | uint8_t(out[1]) << 8 | uint8_t(out[2]) << 16 | uint32_t(uint8_t(out[3])) << 24;
      if (cp == 0 || cp > 0xFFFF || (cp >= 0xE000 && cp <= 0xF8FF)) continue;
      forward[size_t(li) * kTrails + size_t(t - 0x40)] = uint16_t(cp);
    }
  }
  // The machine's rows. 29h: half-width ASCII, column = code, yen at 5Ch.
  for (int c = 0x21; c <= 0x7E; ++c) {
    size_t i = slot(jisToSjis(0x29, c));
    forward[i] = uint16_t(c == 0x5C ? 0x00A5 : c);
    oneWay[i] = true;
  }
  // 2Ah: half-width katakana, then the extras.
  for (int c = 0x21; c <= 0x7E; ++c) {
    size_t i = slot(jisToSjis(0x2A, c));
    forward[i] = c <= 0x5F ? uint16_t(0xFF61 + (c - 0x21)) : kRow2AExtras[c - 0x60];
    oneWay[i] = true;
  }
  // 2Bh: half-width box pieces in the order of 2Ch; 2Ch: three blanks, then the 76 box
  // characters in Unicode's order (these are what U+2500... convert to).
  for (int k = 0; k < 76; ++k) {
    size_t half = slot(jisToSjis(0x2B, 0x24 + k));
    forward[half] = uint16_t(0x2500 + k);
    oneWay[half] = true;
    forward[slot(jisToSjis(0x2C, 0x24 + k))] = uint16_t(0x2500 + k);
  }
  for (int c = 0x21; c <= 0x23; ++c) {
    size_t i = slot(jisToSjis(0x2C, c));
    forward[i] = 0x3000;
    oneWay[i] = true;
  }

  // Reverse table: the code CP932 itself picks for each character, except the box
  // characters, which are the machine's row 2Ch.
  std::map<uint16_t, uint16_t> reverse;
  for (size_t i = 0; i < forward.size(); ++i) {
    uint16_t cp = forward[i];
    if (!cp || oneWay[i] || reverse.count(cp)) continue;
    if (cp >= 0x2500 && cp <= 0x254B) {
      reverse[cp] = uint16_t(0x86A2 + (cp - 0x2500));
      continue;
    }
    std::string out;
    if (!toSjis.run(utf32(cp), out)) continue;
    if (out.size() == 2) reverse[cp] = uint16_t(uint8_t(out[0]) << 8 | uint8_t(out[1]));
  }
  for (uint16_t cp : {0x00A5, 0x203E}) {
    std::string out;
    if (toSjis.run(utf32(cp), out) && out.size() == 1) reverse[cp] = uint8_t(out[0]);
  }

  // One-byte glyphs: ASCII (the machine shows a yen sign at 5Ch) and the half-width
  // katakana; the rest stay blank.
  std::vector<uint8_t> ank(256 * 16, 0);
  for (int c = 0x20; c <= 0xDF; ++c) {
    uint32_t cp;
    if (c <= 0x7E)
      cp = c == 0x5C ? 0x00A5 : uint32_t(c);
    else if (c >= 0xA1)
      cp = 0xFF61 + uint32_t(c - 0xA1);
    else
      continue;
    Glyph g = halfWidth(font, cp);
    for (int r = 0; r < 16; ++r) ank[size_t(c) * 16 + size_t(r)] = uint8_t(g.rows[r] >> 8);
  }

  // JIS cells: 94 rows of 94, 32 bytes each (16 rows of the left half, then 16 of the
  // right half). Single-cell rows 29h-2Bh hold their 8x16 glyph in the left half.
  std::vector<uint8_t> jis(94 * 94 * 32, 0);
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      uint16_t cp = forward[slot(jisToSjis(row, cell))];
      if (!cp || cp == 0x3000) continue;
      Glyph g;
      if (row == 0x2B)
        g = halfWidth(font, cp);  // the box pieces: unifont's own narrow ones
      else if (row == 0x29 || row == 0x2A)
        g = halfWidth(font, cp);
      else
        g = fullWidth(font, cp);
      size_t base = (size_t(row - 0x21) * 94 + size_t(cell - 0x21)) * 32;
      for (int r = 0; r < 16; ++r) {
        jis[base + size_t(r)] = uint8_t(g.rows[r] >> 8);
        jis[base + 16 + size_t(r)] = uint8_t(g.rows[r]);
      }
    }
  }

  std::string dir = argv[3];
  {
    std::ostringstream out;
    out << "// Generated by gen-charrom from unifont. Do not edit.\n";
    writeBytes(out, "kAnkGlyphs", ank);
    writeBytes(out, "kJisGlyphs", jis);
    std::ofstream f(dir + "/charrom-data.inc");
    f << out.str();
    if (!f) {
      std::cerr << "gen-charrom: cannot write " << dir << "/charrom-data.inc\n";
      return 1;
    }
  }
  {
    std::ostringstream out;
    out << "// Generated by gen-charrom from the CP932 converter. Do not edit.\n";
    out << "static constexpr int kSjisLeads = " << kLeads << ", kSjisTrails = " << kTrails << ";\n";
    out << "static const uint16_t kSjisToUnicode[" << forward.size() << "] = {\n";
    for (size_t i = 0; i < forward.size(); ++i) {
      out << forward[i] << (i + 1 == forward.size() ? "" : ",");
      if (i % 24 == 23) out << "\n";
    }
    out << "};\n";
    out << "struct UnicodeToSjis { uint16_t cp; uint16_t sjis; };\n";
    out << "static const UnicodeToSjis kUnicodeToSjis[" << reverse.size() << "] = {\n";
    size_t n = 0;
    for (auto [cp, sj] : reverse) {
      out << "{" << cp << "," << sj << "}" << (++n == reverse.size() ? "" : ",");
      if (n % 12 == 0) out << "\n";
    }
    out << "};\n";
    std::ofstream f(dir + "/charset-data.inc");
    f << out.str();
    if (!f) {
      std::cerr << "gen-charrom: cannot write " << dir << "/charset-data.inc\n";
      return 1;
    }
  }
  return 0;
}
