#include <cmath>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

namespace {

constexpr float kPi = 3.14159265f;

// The design laid in stone: colour at a point given in units where the picture is 0..1.
Col design(float u, float v) {
  const Col cream = rgb8(225, 210, 175), terracotta = rgb8(170, 70, 40), ochre = rgb8(215, 160, 60),
            navy = rgb8(30, 50, 100), sky = rgb8(90, 150, 200), leaf = rgb8(60, 120, 60), black = rgb8(35, 30, 30),
            rose = rgb8(200, 110, 120);
  // Border: a band of meander (a key pattern) between two dark rules.
  float edge = std::min(std::min(u, v), std::min(1 - u, 1 - v));
  if (edge < 0.085f) {
    if (edge < 0.012f || (edge > 0.073f)) return black;
    float along = (u < 0.085f || u > 0.915f) ? v : u;
    float a = fract(along * 14), b = (edge - 0.012f) / 0.061f;
    bool key = (b < 0.2f) || (a < 0.2f && b < 0.8f) || (b > 0.6f && b < 0.8f && a < 0.6f) ||
               (a > 0.4f && a < 0.6f && b > 0.4f && b < 0.8f);
    return key ? terracotta : cream;
  }
  float x = u - 0.5f, y = v - 0.5f, r = std::sqrt(x * x + y * y), th = exact::atan2(y, x);
  // Centre: an eight-petalled rose in rings.
  if (r < 0.09f) return r < 0.03f ? ochre : mix(rose, terracotta, smoothstep(0.03f, 0.09f, r));
  if (r < 0.2f) {
    float petal = exact::cos(8 * th) * 0.5f + 0.5f;
    float rr = (r - 0.09f) / 0.11f;
    if (rr < petal * 0.95f) return rr < petal * 0.5f ? ochre : terracotta;
    return navy;
  }
  if (r < 0.225f) return black;
  if (r < 0.3f) {  // a running wave
    float wave = 0.2625f + 0.025f * exact::sin(th * 12);
    return r < wave ? sky : cream;
  }
  if (r < 0.315f) return black;
  if (r < 0.37f) {  // a ring of leaves
    float a = fract(th / (2 * kPi) * 20);
    float rr = (r - 0.315f) / 0.055f;
    float leafShape = exact::sin(a * kPi) * exact::sin(rr * kPi);
    return leafShape > 0.45f ? leaf : (leafShape > 0.25f ? rgb8(40, 80, 40) : cream);
  }
  if (r < 0.38f) return terracotta;
  // Corners: each with its own pattern so that no two are alike.
  bool right = x > 0, bottom = y > 0;
  float cu = fract(u * 9), cv = fract(v * 9);
  if (!right && !bottom) {  // fish scales
    float s = std::sqrt((cu - 0.5f) * (cu - 0.5f) + (cv - 1.0f) * (cv - 1.0f));
    return fract(s * 2.2f) < 0.5f ? navy : sky;
  }
  if (right && !bottom) {  // chequers of two sizes
    bool big = (int(u * 9) + int(v * 9)) & 1, small = (int(u * 27) + int(v * 27)) & 1;
    return big ? (small ? ochre : cream) : terracotta;
  }
  if (!right && bottom) {  // lozenges
    float d = std::fabs(cu - 0.5f) + std::fabs(cv - 0.5f);
    return d < 0.22f ? rose : (d < 0.36f ? cream : leaf);
  }
  float d = std::sqrt((cu - 0.5f) * (cu - 0.5f) + (cv - 0.5f) * (cv - 0.5f));  // suns
  float ray = exact::cos(exact::atan2(cv - 0.5f, cu - 0.5f) * 8);
  return d < 0.18f ? ochre : (d < 0.3f + 0.08f * ray ? terracotta : navy);
}

}  // namespace

RgbImage mosaic(int w, int h) {
  Canvas cv(w, h, rgb8(150, 140, 125));
  const float S = float(std::min(w, h));
  const int cell = 7;  // a stone and its joint
  for (int ty = 0; ty * cell < h; ++ty)
    for (int tx = 0; tx * cell < w; ++tx) {
      // Stones sit a little off the grid and vary in tint.
      int jx = int(hash2(tx, ty, 1) % 3) - 1, jy = int(hash2(tx, ty, 2) % 3) - 1;
      float cu = (float(tx * cell) + cell / 2.0f) / S, cvv = (float(ty * cell) + cell / 2.0f) / S;
      Col c = design(cu - (float(w) - S) / (2 * S), cvv - (float(h) - S) / (2 * S));
      float tint = 0.92f + 0.16f * unitHash(tx, ty, 3);
      c = c * tint;
      int x0 = tx * cell + std::max(0, jx), y0 = ty * cell + std::max(0, jy);
      int x1 = tx * cell + cell - 2 + std::min(0, jx) + 1, y1 = ty * cell + cell - 2 + std::min(0, jy) + 1;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          if (!cv.inside(x, y)) continue;
          // A glazed face: lighter towards the top left.
          float shade = 1.06f - 0.12f * (float(x - x0) + float(y - y0)) / float(2 * (cell - 2));
          cv.at(x, y) = c * shade;
        }
    }
  // Grime in the joints and wear across the floor.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) cv.at(x, y) = cv.at(x, y) * (0.9f + 0.15f * fbm(x / S * 6, y / S * 6, 4, 12));
  return cv.toRgb();
}

}  // namespace tx::tools::gen
