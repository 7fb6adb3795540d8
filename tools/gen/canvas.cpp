/*
 * Supplies what the picture generators draw with: seeded lattice noise, antialiased shapes,
 * per-pixel shading and bitmap text. Canvas colours stay unclamped floats, so light can be added
 * past 1 and is cut to the 8-bit range only in toRgb. disc and polygon share coverage, which
 * counts subsamples and passes the share to blend, while line turns itself into a polygon. The
 * noise keeps no state: equal arguments give equal values.
 */
#include "tools/gen/canvas.h"

#include <cstring>

namespace tx::tools::gen {

float valueNoise(float x, float y, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  // The eased weights have zero slope at 0 and 1; plain linear weights would leave visible creases
  // along the lattice lines.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = unitHash(ix, iy, seed), b = unitHash(ix + 1, iy, seed);
  float c = unitHash(ix, iy + 1, seed), d = unitHash(ix + 1, iy + 1, seed);
  // This is a bilinear blend multiplied out. At tx = ty = 1 the terms cancel down to d, the corner
  // the next cell starts from, so cells join without a seam.
  return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

// Dividing by the summed amplitudes keeps the result in the range of one octave, whatever their
// number: three octaves sum to 0.875. octaves must be at least 1, or this divides zero by zero.
float fbm(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(x, y, seed + uint32_t(o) * 101u);
    norm += amp;
    amp *= 0.5f;
    // A rotation-like shear between octaves hides the lattice.
    float nx = x * 1.6f + y * 1.2f, ny = -x * 1.2f + y * 1.6f;
    // The shear above also doubles the frequency, since 1.6 and 1.2 make a vector of length 2. The
    // offsets keep the origin from being a lattice point in every octave.
    x = nx + 3.1f;
    y = ny + 1.7f;
  }
  return sum / norm;
}

float ridged(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0, weight = 1;
  for (int o = 0; o < octaves; ++o) {
    // Folding the noise about its middle makes the crest: 0.5 becomes 1, while 0 and values near 1
    // fall to about 0.
    float n = 1 - std::fabs(2 * valueNoise(x, y, seed + uint32_t(o) * 131u) - 1);
    n = n * n * weight;
    // The next octave is scaled by this one, so fine detail gathers on the crests and valleys stay
    // smooth. An n of 0.4 passes on a weight of 0.6; from about 0.67 up the weight is full.
    weight = clamp01(n * 1.5f);
    sum += amp * n;
    norm += amp;
    amp *= 0.5f;
    x = x * 2.03f + 5.3f;
    y = y * 2.03f + 2.9f;
  }
  return sum / norm;
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, Col c) {
  // A rectangle wholly outside, or with swapped corners, ends with its start past its end, so the
  // loops draw nothing.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_ - 1), y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) at(x, y) = c;
}

namespace {
// Tests inside at 16 points in each pixel of the bounding box, clipped to the canvas first so
// large or distant shapes cost no wasted pixels. The box must enclose the shape, or its edges are
// cut off.
template <class Inside>
void coverage(Canvas& cv, float minX, float minY, float maxX, float maxY, Col c, float alpha, Inside inside) {
  int x0 = std::max(0, int(std::floor(minX))), y0 = std::max(0, int(std::floor(minY)));
  int x1 = std::min(cv.width() - 1, int(std::ceil(maxX))), y1 = std::min(cv.height() - 1, int(std::ceil(maxY)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      // The share of hits scales the opacity: 4 hits of 16 at alpha 0.8 blend at 0.2.
      if (hits) cv.blend(x, y, c, alpha * float(hits) / 16);
    }
}
}  // namespace

void Canvas::disc(float cx, float cy, float r, Col c, float alpha) {
  coverage(*this, cx - r, cy - r, cx + r, cy + r, c, alpha,
           [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void Canvas::polygon(const std::vector<std::pair<float, float>>& pts, Col c, float alpha) {
  if (pts.size() < 3) return;
  float minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
  for (auto [x, y] : pts) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  // Inside a convex polygon: on the same side of every edge.
  coverage(*this, minX, minY, maxX, maxY, c, alpha, [&](float x, float y) {
    // The first edge with a nonzero cross product fixes the side, so corners may be listed in
    // either winding. A point exactly on an edge's line gives 0 and doesn't decide. A concave
    // outline would lose parts of its area.
    int sign = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % pts.size()];
      float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
      int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
      if (s == 0) continue;
      if (sign == 0) sign = s;
      else if (s != sign) return false;
    }
    return true;
  });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Col c, float alpha) {
  float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction to divide by, so it becomes a dot of the same width.
  if (len <= 0) return disc(x0, y0, width / 2, c, alpha);
  // This is half the width, at right angles to the line. A horizontal line at y 10 with width 2
  // gets ny = 1 and covers y 9 to 11; the ends are flat and stop at the given points.
  float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c, alpha);
}

// With ss 1 the single sample is the pixel centre, such as 7.5 for column 7. A pixel is stored
// only after its samples are taken, so shade may read the old value of its own pixel. ss must be
// at least 1.
void Canvas::render(int ss, const std::function<Col(float, float)>& shade) {
  const float inv = 1.0f / float(ss * ss);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Col sum;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) sum = sum + shade(x + (sx + 0.5f) / float(ss), y + (sy + 0.5f) / float(ss));
      at(x, y) = sum * inv;
    }
}

RgbImage Canvas::toRgb() const {
  RgbImage out = RgbImage::blank(w_, h_);
  for (size_t i = 0; i < px_.size(); ++i) {
    // Adding 0.5 rounds to nearest rather than down: 0.5 gives 128, and anything over 1 is held at
    // 255.
    out.rgb[3 * i] = uint8_t(clamp01(px_[i].r) * 255 + 0.5f);
    out.rgb[3 * i + 1] = uint8_t(clamp01(px_[i].g) * 255 + 0.5f);
    out.rgb[3 * i + 2] = uint8_t(clamp01(px_[i].b) * 255 + 0.5f);
  }
  return out;
}

const uint8_t* glyph5x7(char c) {
  struct G {
    char c;
    uint8_t rows[7];
  };
  static const G kFont[] = {
      {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
      {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
      {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
      {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
      {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
      {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
      {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
      {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
      {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
      {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
      {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
      {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
      {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},       {' ', {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const G& g : kFont)
    if (g.c == c) return g.rows;
  // Characters without an entry, lower-case letters included, get the last row of the table, so
  // the space must stay last.
  return kFont[sizeof(kFont) / sizeof(kFont[0]) - 1].rows;
}

int textWidth(const char* text, int scale) {
  int n = int(std::strlen(text));
  // Each character takes five columns and a gap, and the last gap is dropped: two characters at
  // scale 2 give 2 * 12 - 2 = 22. Empty text gives 0 instead of a negative width.
  return n ? n * 6 * scale - scale : 0;
}

int drawText(Canvas& cv, int x, int y, const char* text, int scale, Col c) {
  int cx = x;
  for (const char* p = text; *p; ++p, cx += 6 * scale) {
    const uint8_t* rows = glyph5x7(*p);
    for (int r = 0; r < 7; ++r)
      for (int k = 0; k < 5; ++k)
        if (rows[r] >> (4 - k) & 1) cv.fillRect(cx + k * scale, y + r * scale, cx + k * scale + scale - 1, y + r * scale + scale - 1, c);
  }
  return textWidth(text, scale);
}

}  // namespace tx::tools::gen
