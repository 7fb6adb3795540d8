#include "machine/video-out.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "machine/charset/char-rom.h"
#include "machine/machine.h"
#include "machine/video-out-lines.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TX_VECTOR_COMPOSE 1
#endif

namespace tx::machine {
namespace {

constexpr int kW = Display::kWidth;
constexpr int kStride = Display::kStride;

// Frames at 56.42 Hz: blinking text shows 72 frames and hides 24; the cursor toggles
// every 24 frames.
constexpr uint64_t kFramesPer100s = 5642;
constexpr uint64_t kBlinkCycle = 96, kBlinkShown = 72, kCursorHalf = 24;

uint32_t expand4(uint16_t v) { return uint32_t(v & 0x0F) * 0x11; }

// Attribute bits 5 B, 6 R, 7 G: the eight digital colours at full level.
uint32_t textColour(uint8_t a) {
  return ((a & 0x40) ? 0xFF0000u : 0) | ((a & 0x80) ? 0x00FF00u : 0) | ((a & 0x20) ? 0x0000FFu : 0);
}

bool vectorAllowed = true;

#ifdef TX_VECTOR_COMPOSE
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Spreads the 8 bits of a plane byte into the low bit of 8 nibbles, the leftmost pixel
// (bit 7) into the highest nibble, so four planes combine into 8 colour indexes at once.
constexpr std::array<uint32_t, 256> makeSpread() {
  std::array<uint32_t, 256> t{};
  for (uint32_t v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit)
      if (v & (1u << bit)) t[v] |= 1u << (4 * bit);
  return t;
}
constexpr std::array<uint32_t, 256> kSpread = makeSpread();

struct Palette {
  std::array<uint32_t, 16> rgb;
  // Two neighbouring pixels at once: index (left << 4 | right), the left pixel first
  // in memory.
  std::array<uint64_t, 256> pairs;
};

void makePalette(const Display& d, Palette& p) {
  for (int i = 0; i < 16; ++i) {
    uint16_t e = d.palette[size_t(i)];
    p.rgb[size_t(i)] = expand4(e >> 4) << 16 | expand4(e >> 8) << 8 | expand4(e);
  }
  for (int i = 0; i < 256; ++i) p.pairs[size_t(i)] = uint64_t(p.rgb[size_t(i & 15)]) << 32 | p.rgb[size_t(i >> 4)];
}

// One text row as pixel patterns: for each cell its 16 scan lines of 8 bits (set = the
// cell's colour), and for each scan line whether any cell shows anything on it.
struct TextRow {
  alignas(16) uint8_t bits[TextScreen::kCols][16];
  bool any[16];
  uint32_t colour[TextScreen::kCols];
  // Per four cells, the B, G and R bytes of their colours (for the vector path).
  uint32_t channels[TextScreen::kCols / 4][3];
};

void prepareRow(const Machine& m, const video::TextPhase& ph, int row, TextRow& t) {
  const uint8_t* ram = m.memory.raw();
  const uint8_t* chars = ram + (uint32_t(Memory::kTextSeg) << 4);
  const uint8_t* attrs = ram + (uint32_t(Memory::kAttrSeg) << 4);
  static const uint8_t kBlank[16] = {};
  // Scan lines as two 64-bit halves, line 0 in the lowest byte of the first.
  uint64_t cursor[2] = {0, 0};
  for (int y = ph.cursorFirst; y <= ph.cursorLast && y < 16; ++y) cursor[y / 8] |= uint64_t(0xFF) << (8 * (y % 8));
  uint64_t any[2] = {0, 0};
  for (int col = 0; col < TextScreen::kCols; ++col) {
    int cell = row * TextScreen::kCols + col;
    uint16_t word = uint16_t(chars[cell * 2] | chars[cell * 2 + 1] << 8);
    uint8_t a = attrs[cell * 2];
    bool hideGlyph = !(a & 0x01) || ((a & 0x02) && ph.blinkHidden);
    const uint8_t* glyph = hideGlyph ? kBlank : charrom::cell(word);
    uint64_t lo, hi;
    std::memcpy(&lo, glyph, 8);
    std::memcpy(&hi, glyph + 8, 8);
    if (a & 0x08) hi |= uint64_t(0xFF) << 56;  // underline: scan line 15
    if (a & 0x10) {                            // a vertical line at the cell's left edge
      lo |= 0x8080808080808080u;
      hi |= 0x8080808080808080u;
    }
    if (a & 0x04) {  // reverse
      lo = ~lo;
      hi = ~hi;
    }
    if (cell == ph.cursorCell) {
      lo ^= cursor[0];
      hi ^= cursor[1];
    }
    std::memcpy(t.bits[col], &lo, 8);
    std::memcpy(t.bits[col] + 8, &hi, 8);
    // Per scan line, whether any bit is set: OR-ing the bytes keeps each line's own.
    any[0] |= lo;
    any[1] |= hi;
    t.colour[col] = textColour(a);
  }
  for (int q = 0; q < TextScreen::kCols / 4; ++q) {
    const uint32_t* c = &t.colour[q * 4];
    for (int ch = 0; ch < 3; ++ch) {
      int s = 8 * ch;
      t.channels[q][ch] = (c[0] >> s & 0xFF) | (c[1] >> s & 0xFF) << 8 | (c[2] >> s & 0xFF) << 16 | (c[3] >> s & 0xFF) << 24;
    }
  }
  for (int y = 0; y < 16; ++y) t.any[y] = (any[y / 8] >> (8 * (y % 8))) & 0xFF;
}

void linePlain(const uint8_t* const line[4], const Palette& pal, const TextRow* text, int y, uint32_t* out) {
  if (line[0]) {
    for (int i = 0; i < kStride; ++i) {
      uint32_t idx = kSpread[line[0][i]] | kSpread[line[1][i]] << 1 | kSpread[line[2][i]] << 2 | kSpread[line[3][i]] << 3;
      for (int k = 0; k < 4; ++k) {
        uint64_t two = pal.pairs[(idx >> (24 - 8 * k)) & 0xFF];
        std::memcpy(out + size_t(i) * 8 + size_t(k) * 2, &two, sizeof two);
      }
    }
  } else {
    std::fill(out, out + kW, 0u);
  }
  if (!text) return;
  for (int c = 0; c < TextScreen::kCols; ++c) {
    uint8_t b = text->bits[c][y];
    if (!b) continue;
    uint32_t* px = out + size_t(c) * 8;
    for (int k = 0; k < 8; ++k)
      if (b & (0x80 >> k)) px[k] = text->colour[c];
  }
}

#ifdef TX_VECTOR_COMPOSE
// Four bytes of bits to one byte a pixel, FFh where the bit is set, in the order below.
__attribute__((target("avx2"), always_inline)) inline __m256i expand(uint32_t w, __m256i spread, __m256i bit) {
  __m256i v = _mm256_shuffle_epi8(_mm256_set1_epi32(int(w)), spread);
  return _mm256_cmpeq_epi8(_mm256_and_si256(v, bit), bit);
}
// The same, straight from memory (the broadcast is then a plain load).
__attribute__((target("avx2"), always_inline)) inline __m256i expandAt(const uint8_t* at, __m256i spread,
                                                                         __m256i bit) {
  __m256i v = _mm256_shuffle_epi8(_mm256_broadcastd_epi32(_mm_loadu_si32(at)), spread);
  return _mm256_cmpeq_epi8(_mm256_and_si256(v, bit), bit);
}

// 32 pixels (4 bytes of each plane, 4 text cells) a step. Each 128-bit half holds one
// byte a pixel, in the order that makes the unpacking into 32-bit pixels come out in
// screen order: the low half pixels 0-3, 8-11, 16-19, 24-27, the high half 4-7, 12-15,
// 20-23, 28-31. A plane's (or the text's) 4 bytes become 0/FFh a pixel by a shuffle and
// a bit test; the colour index is looked up a channel at a time (16 entries fit one byte
// shuffle), and the text colour is blended in by channel where its bits are set.
__attribute__((target("avx2"))) void lineAvx2(const uint8_t* const line[4], const Palette& pal,
                                              const TextRow* text, int y, uint32_t* out) {
  alignas(16) uint8_t ch[3][16];
  for (int i = 0; i < 16; ++i) {
    uint32_t c = line[0] ? pal.rgb[size_t(i)] : 0;
    ch[0][i] = uint8_t(c);
    ch[1][i] = uint8_t(c >> 8);
    ch[2][i] = uint8_t(c >> 16);
  }
  const __m256i palB = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(ch[0])));
  const __m256i palG = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(ch[1])));
  const __m256i palR = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(ch[2])));
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                          0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  const __m256i bit = _mm256_setr_epi32(0x10204080, 0x10204080, 0x10204080, 0x10204080,  //
                                        0x01020408, 0x01020408, 0x01020408, 0x01020408);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i weight[4] = {_mm256_set1_epi8(1), _mm256_set1_epi8(2), _mm256_set1_epi8(4), _mm256_set1_epi8(8)};
  const bool withText = text && text->any[y];
  for (int i = 0; i < kStride; i += 4) {
    __m256i idx = zero;
    if (line[0]) {
      idx = _mm256_or_si256(_mm256_and_si256(expandAt(line[0] + i, spread, bit), weight[0]),
                            _mm256_and_si256(expandAt(line[1] + i, spread, bit), weight[1]));
      idx = _mm256_or_si256(idx, _mm256_or_si256(_mm256_and_si256(expandAt(line[2] + i, spread, bit), weight[2]),
                                                 _mm256_and_si256(expandAt(line[3] + i, spread, bit), weight[3])));
    }
    __m256i b = _mm256_shuffle_epi8(palB, idx);
    __m256i g = _mm256_shuffle_epi8(palG, idx);
    __m256i r = _mm256_shuffle_epi8(palR, idx);
    if (withText) {
      const uint8_t* cells = &text->bits[i][0];
      uint32_t tw = uint32_t(cells[y]) | uint32_t(cells[16 + y]) << 8 | uint32_t(cells[32 + y]) << 16 |
                    uint32_t(cells[48 + y]) << 24;
      if (tw) {
        __m256i set = expand(tw, spread, bit);
        const uint32_t* c = text->channels[i / 4];
        b = _mm256_blendv_epi8(b, _mm256_shuffle_epi8(_mm256_set1_epi32(int(c[0])), spread), set);
        g = _mm256_blendv_epi8(g, _mm256_shuffle_epi8(_mm256_set1_epi32(int(c[1])), spread), set);
        r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(_mm256_set1_epi32(int(c[2])), spread), set);
      }
    }
    __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
    __m256i r0Lo = _mm256_unpacklo_epi8(r, zero), r0Hi = _mm256_unpackhi_epi8(r, zero);
    auto* o = reinterpret_cast<__m256i*>(out + size_t(i) * 8);
    _mm256_storeu_si256(o + 0, _mm256_unpacklo_epi16(bgLo, r0Lo));
    _mm256_storeu_si256(o + 1, _mm256_unpackhi_epi16(bgLo, r0Lo));
    _mm256_storeu_si256(o + 2, _mm256_unpacklo_epi16(bgHi, r0Hi));
    _mm256_storeu_si256(o + 3, _mm256_unpackhi_epi16(bgHi, r0Hi));
  }
}
#endif

// One screen line: the graphics (none when line[0] is null) with the text row over it
// (none when text is null); y is the scan line within the text row.
void composeLine(const uint8_t* const line[4], const Palette& pal, const TextRow* text, int y, uint32_t* out) {
#ifdef TX_VECTOR_COMPOSE
  if (vectorAllowed && hasAvx2()) return lineAvx2(line, pal, text, y, out);
#endif
  linePlain(line, pal, text, y, out);
}

}  // namespace

namespace video {

TextPhase textPhase(const Display& d, uint64_t nowUs) {
  TextPhase ph;
  uint64_t frame = nowUs * kFramesPer100s / 100'000'000;
  ph.blinkHidden = frame % kBlinkCycle >= kBlinkShown;
  bool cursorVisible = d.cursor.shown && (!d.cursor.blink || (frame / kCursorHalf) % 2 == 0);
  if (cursorVisible) {
    ph.cursorCell = d.cursor.offset / 2;
    ph.cursorFirst = d.cursor.firstLine;
    ph.cursorLast = d.cursor.lastLine;
  }
  return ph;
}

void composeLines(const Machine& m, const TextPhase& phase, const bool* want, uint32_t* out) {
  const Display& d = m.display;
  Palette pal;
  if (d.graphicsOn) makePalette(d, pal);
  TextRow row;
  int prepared = -1;
  for (int y = 0; y < Display::kHeight; ++y) {
    if (want && !want[y]) continue;
    const uint8_t* line[4] = {};
    if (d.graphicsOn)
      for (int p = 0; p < 4; ++p) line[p] = d.plane(d.shownPage, p) + size_t(y) * kStride;
    if (d.textOn && prepared != y / 16) {
      prepared = y / 16;
      prepareRow(m, phase, prepared, row);
    }
    composeLine(line, pal, d.textOn ? &row : nullptr, y % 16, out + size_t(y) * kW);
  }
}

}  // namespace video

void composeFrame(const Machine& m, uint64_t nowUs, std::span<uint32_t> out) {
  constexpr size_t kPixels = size_t(Display::kWidth) * Display::kHeight;
  if (out.size() < kPixels) return;
  video::composeLines(m, video::textPhase(m.display, nowUs), nullptr, out.data());
}

void allowVectorCompose(bool allow) { vectorAllowed = allow; }

}  // namespace tx::machine
