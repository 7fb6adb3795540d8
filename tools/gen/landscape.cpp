#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

namespace {

// Both pictures fill this by position, so a field added or moved here shifts the values in their
// lists.
struct Light {
  Col skyTop, skyHorizon, sun, haze;
  float sunX, sunY, sunR;  // in units of the height
  Col rock, snow, forest;
  bool snowCaps;
  bool stars;
  uint32_t seed;
};

float ridge(const Light& L, int layer, float x) {
  // Height of mountain layer `layer` over the horizon, in units of the picture height.
  float f = 2.2f + 1.4f * float(layer);
  float r = ridged(x * f + float(layer) * 17.3f, float(layer) * 3.7f, 6, L.seed + uint32_t(layer));
  // Far layers are taller, so they show over the near ones: layer 0 has a base of 0.30 and layer 3
  // of 0.105. The result lies between 0.35 and 1.25 times the base.
  float base = 0.30f - 0.065f * float(layer);
  return base * (0.35f + 0.9f * r);
}

// ridge() remembered by its exact argument: every sample of a column above the lake asks
// the same few. A slot holds one argument; another one landing there replaces it.
class RidgeCache {
 public:
  RidgeCache(const Light& L, int layers) : L_(L), slot_(size_t(layers) << kBits) {}
  float operator()(int layer, float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    Slot& s = slot_[size_t(layer) << kBits | ((bits * 2654435761u) >> (32 - kBits))];
    if (!s.used || s.bits != bits) s = {bits, ridge(L_, layer, x), true};
    return s.value;
  }

 private:
  static constexpr int kBits = 14;
  struct Slot {
    uint32_t bits = 0;
    float value = 0;
    bool used = false;
  };
  const Light& L_;
  std::vector<Slot> slot_;
};

RgbImage landscape(int w, int h, const Light& L) {
  Canvas cv(w, h);
  const float H = float(h), horizon = 0.62f * H;
  const int layers = 4;
  RidgeCache ridgeAt(L, layers);
  auto land = [&](float x, float y, bool& hit) -> Col {
    // Mountains from far (0) to near; the nearest that covers the point wins, so the
    // search starts from the nearest and only the winner is shaded.
    float u = x / H;
    Col c;
    hit = false;
    for (int k = layers - 1; k >= 0 && !hit; --k) {
      float top = horizon - ridgeAt(k, u) * H;
      if (y < top) continue;
      hit = true;
      float depth = float(k) / float(layers - 1);
      float slope = ridgeAt(k, u + 0.002f) - ridgeAt(k, u - 0.002f);
      float shade = clamp01(0.55f + slope * 90.0f * (L.sunX * H > x ? -1.0f : 1.0f));
      float tex = fbm(u * 40, y / H * 40, 4, L.seed + 50 + uint32_t(k));
      Col rock = mix(L.rock * 0.6f, L.rock * 1.25f, shade) * (0.8f + 0.4f * tex);
      float alt = (y - top) / H;
      if (k >= 2) rock = mix(rock, L.forest * (0.7f + 0.5f * tex), smoothstep(0.01f, 0.05f, alt));
      if (L.snowCaps && k <= 1 && alt < 0.035f * (0.6f + tex)) rock = mix(L.snow * (0.8f + 0.3f * shade), rock, alt * 10);
      // Air between the viewer and the far ranges.
      c = mix(L.haze, rock, 0.35f + 0.65f * depth);
    }
    return c;
  };
  auto sky = [&](float x, float y) -> Col {
    float t = clamp01(y / horizon);
    Col c = mix(L.skyTop, L.skyHorizon, exact::pow(t, 1.6f));
    float dx = x / H - L.sunX, dy = y / H - L.sunY, d = std::sqrt(dx * dx + dy * dy);
    c = c + L.sun * (0.5f * exact::exp(-d * 7.0f));
    if (d < L.sunR) c = mix(c, L.sun * 1.2f, smoothstep(L.sunR, L.sunR * 0.85f, d));
    // Streaks of cloud, lit from below near the horizon.
    float cl = fbm(x / H * 3, y / H * 14, 5, L.seed + 9);
    float cloud = smoothstep(0.52f, 0.72f, cl) * (1 - t * 0.6f);
    Col cloudCol = mix(L.skyHorizon * 1.1f, L.skyTop * 0.8f, clamp01(1.2f - t * 1.4f));
    c = mix(c, cloudCol, cloud * 0.8f);
    if (L.stars) {  // the first stars of the evening, high up
      float s = unitHash(int(x), int(y), L.seed + 31);
      if (s > 0.985f) c = c + Col{0.9f, 0.85f, 0.8f} * ((s - 0.985f) * 60 * (1 - smoothstep(0.1f, 0.45f, t)) * (1 - cloud));
    }
    return c;
  };
  cv.render(2, [&](float x, float y) {
    if (y < horizon) {
      bool hit;
      Col l = land(x, y, hit);
      return hit ? l : sky(x, y);
    }
    // The lake mirrors what stands above it, broken by ripples.
    float depth = (y - horizon) / (H - horizon);
    float ripple = (valueNoise(x / H * 6, (y - horizon) / H * 90 / (0.2f + depth), L.seed + 77) - 0.5f);
    float my = 2 * horizon - y + ripple * H * 0.02f * (0.3f + depth);
    float mx = x + ripple * H * 0.01f;
    bool hit;
    Col c = land(mx, my, hit);
    if (!hit) c = sky(mx, my);
    Col water = mix(c * 0.75f, L.skyTop * 0.6f, 0.25f + 0.35f * depth);
    // Glitter on the sun's path.
    float path = exact::exp(-std::fabs(x / H - L.sunX) * (6 + 30 * depth));
    float glint = smoothstep(0.62f, 0.8f, valueNoise(x / H * 80, y / H * 300, L.seed + 3));
    return water + L.sun * (path * glint * 0.8f);
  });
  // Pines on the near shore, left and right.
  Rng rng(L.seed + 1000);
  for (int i = 0; i < 40; ++i) {
    bool left = i % 2 == 0;
    float bx = left ? rng.range(-0.05f, 0.28f) * H : float(w) - rng.range(-0.05f, 0.22f) * H;
    float by = H * rng.range(0.86f, 1.02f), th = H * rng.range(0.12f, 0.3f), tw = th * 0.32f;
    Col dark = mix(L.forest * 0.25f, L.haze * 0.2f, 0.3f) * rng.range(0.7f, 1.3f);
    for (int tier = 0; tier < 5; ++tier) {
      float y0 = by - th * (0.15f + 0.17f * float(tier)), half = tw * (1 - 0.17f * float(tier));
      cv.polygon({{bx, y0 - th * 0.3f}, {bx + half, y0}, {bx - half, y0}}, dark);
    }
    cv.fillRect(int(bx - 1), int(by - th * 0.18f), int(bx + 1), int(by), dark);
  }
  cv.render(1, [&](float x, float y) {  // the shore under the trees
    Col c = cv.at(int(x), int(y));
    float shore = H * (0.93f + 0.04f * fbm(x / H * 5, 0.5f, 3, L.seed + 5));
    if (y > shore && (x < 0.32f * H || x > float(w) - 0.26f * H))
      return mix(c, L.forest * (0.1f + 0.25f * fbm(x / H * 30, y / H * 30, 4, L.seed + 6)), 0.9f);
    return c;
  });
  return cv.toRgb();
}

}  // namespace

RgbImage sunsetMountains(int w, int h) {
  Light L{rgb8(40, 30, 90),  rgb8(250, 140, 60), rgb8(255, 220, 120), rgb8(200, 110, 110), 0.62f, 0.33f, 0.05f,
          rgb8(120, 70, 80), rgb8(255, 210, 200), rgb8(40, 70, 50), true, true, 11};
  // sunX is in units of the height, so the fraction of the width is multiplied by the aspect
  // ratio: 0.62 at 640 by 480 becomes about 0.83. It replaces the value in the list above.
  L.sunX = 0.62f * float(w) / float(h);
  return landscape(w, h, L);
}

RgbImage morningLake(int w, int h) {
  Light L{rgb8(40, 100, 200), rgb8(190, 215, 235), rgb8(255, 250, 220), rgb8(170, 190, 215), 0.3f, 0.14f, 0.035f,
          rgb8(120, 110, 105), rgb8(250, 250, 255), rgb8(50, 110, 50), true, false, 23};
  L.sunX = 0.25f * float(w) / float(h);
  return landscape(w, h, L);
}

}  // namespace tx::tools::gen
