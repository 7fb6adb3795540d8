#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/rgb-image.h"

// Drawing helpers of the picture generators. Everything is plain float arithmetic in a
// fixed order, so a picture comes out the same on every run.
namespace tx::tools::gen {

struct Col {
  float r = 0, g = 0, b = 0;
};
inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Col operator-(Col a, Col b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Col operator*(Col a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Col operator*(Col a, Col b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Col mix(Col a, Col b, float t) { return a + (b - a) * t; }
inline Col rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float a, float b, float x) {
  float t = clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}
inline float fract(float v) { return v - std::floor(v); }

// Integer hash (a fixed mix of multiplies and shifts).
inline uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
inline uint32_t hash2(int x, int y, uint32_t seed) {
  return hash32(uint32_t(x) * 0x9E3779B1U ^ hash32(uint32_t(y) + seed * 0x85EBCA77U));
}
inline float unitHash(int x, int y, uint32_t seed) { return float(hash2(x, y, seed) >> 8) / 16777216.0f; }

// Smooth value noise in [0, 1) and its fractal sum (octaves halving in size).
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);
// Ridged variant: sharp crests, for mountains.
float ridged(float x, float y, int octaves, uint32_t seed);

// A small deterministic random stream.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(hash32(seed) | 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float unit() { return float(next() >> 8) / 16777216.0f; }
  float range(float a, float b) { return a + (b - a) * unit(); }
  int below(int n) { return int(next() % uint32_t(n)); }
};

class Canvas {
 public:
  Canvas(int w, int h, Col fill = {}) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}
  int width() const { return w_; }
  int height() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  Col& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
  Col at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
  Col sample(int x, int y) const { return at(std::clamp(x, 0, w_ - 1), std::clamp(y, 0, h_ - 1)); }
  void blend(int x, int y, Col c, float alpha) {
    if (inside(x, y)) at(x, y) = mix(at(x, y), c, clamp01(alpha));
  }
  void add(int x, int y, Col c) {
    if (inside(x, y)) at(x, y) = at(x, y) + c;
  }
  void fillRect(int x0, int y0, int x1, int y1, Col c);  // inclusive corners, clipped
  // Antialiased disc and ellipse (coverage from 4x4 samples a pixel).
  void disc(float cx, float cy, float r, Col c, float alpha = 1);
  // Convex polygon by its corners, antialiased the same way.
  void polygon(const std::vector<std::pair<float, float>>& pts, Col c, float alpha = 1);
  void line(float x0, float y0, float x1, float y1, float width, Col c, float alpha = 1);
  // Each pixel from a function of its position, averaged over ss by ss samples.
  void render(int ss, const std::function<Col(float x, float y)>& shade);
  RgbImage toRgb() const;

 private:
  int w_, h_;
  std::vector<Col> px_;
};

// 5 by 7 capitals, digits and a few signs; a glyph row's bit 4 is its leftmost pixel.
const uint8_t* glyph5x7(char c);
// Draws text with each font pixel a scale by scale block; returns the width drawn.
int drawText(Canvas& cv, int x, int y, const char* text, int scale, Col c);
int textWidth(const char* text, int scale);

}  // namespace tx::tools::gen
