/*
 * Paints fields under a cloudy sky and sets three striped balloons over them. The render pass
 * gives each pixel its sky or field colour first; hills and then balloons are laid on top, so the
 * order decides what covers what. Balloon centres scale with width and height but radii with the
 * shorter side, which keeps them round in any picture shape.
 */
#include <cmath>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

RgbImage balloons(int w, int h) {
  const float S = float(std::min(w, h)), horizon = 0.68f * float(h);
  Canvas cv(w, h);
  cv.render(1, [&](float x, float y) {
    if (y < horizon) {
      Col c = mix(rgb8(60, 120, 210), rgb8(190, 220, 240), exact::pow(y / horizon, 1.5f));
      float cl = fbm(x / S * 3, y / S * 7, 5, 3);
      return mix(c, rgb8(250, 250, 250), smoothstep(0.55f, 0.72f, cl));
    }
    // Fields in perspective: a grid that widens towards the viewer.
    float depth = (y - horizon) / (float(h) - horizon);
    // The 0.03 keeps z finite at the horizon: it runs from about 33 there to 0.97 at the bottom
    // edge.
    float z = 1 / (depth + 0.03f);
    float fx = (x / S - 0.5f) * z * 4.0f + 0.37f, fz = z * 1.2f;
    int cx = int(std::floor(fx)), cz = int(std::floor(fz));
    const Col crops[] = {rgb8(110, 170, 60), rgb8(200, 190, 80), rgb8(80, 130, 50), rgb8(170, 120, 70), rgb8(140, 180, 90), rgb8(220, 210, 130)};
    Col c = crops[hash2(cx, cz, 9) % 6];
    float furrow = 0.9f + 0.1f * exact::sin((hash2(cx, cz, 4) % 2 ? fx : fz) * 40.0f);
    c = c * furrow;
    // One pixel across moves fx by 4z/S and one row moves fz by about 3.75 z²/h, so limits growing
    // as z and z² hold the hedges at a steady width, about 1.7 pixels at 400 by 400.
    if (fract(fx) < 0.017f * z || fract(fz) < 0.016f * z * z) c = rgb8(60, 90, 40);  // hedges
    return mix(rgb8(170, 190, 210), c, smoothstep(0.0f, 0.25f, depth));
  });
  // Far hills on the horizon.
  for (int x = 0; x < w; ++x) {
    float top = horizon - S * (0.03f + 0.03f * fbm(x / S * 4, 1, 4, 5));
    for (int y = int(top); y < int(horizon); ++y) cv.at(x, y) = rgb8(120, 150, 160);
  }
  struct Balloon {
    float x, y, r;
    Col a, b;
    int gores;
  };
  const Balloon list[] = {{0.30f, 0.32f, 0.17f, rgb8(220, 40, 40), rgb8(250, 210, 50), 8},
                          {0.72f, 0.22f, 0.11f, rgb8(40, 80, 200), rgb8(240, 240, 240), 6},
                          {0.80f, 0.55f, 0.07f, rgb8(60, 170, 80), rgb8(240, 120, 30), 6}};
  for (const Balloon& b : list) {
    float cx = b.x * float(w), cy = b.y * float(h), r = b.r * S;
    for (int y = int(cy - r * 1.2f); y <= int(cy + r * 1.4f); ++y)
      for (int x = int(cx - r); x <= int(cx + r); ++x) {
        float dx = (float(x) - cx) / r, dy = (float(y) - cy) / r;
        // An envelope that narrows to a mouth below.
        float halfWidth = dy < 0 ? std::sqrt(std::max(0.0f, 1 - dy * dy / 1.44f)) : std::sqrt(std::max(0.0f, 1 - dy * dy)) * (1 - 0.55f * dy);
        if (std::fabs(dx) > halfWidth || dy > 1.15f) continue;
        // The 1e-3 floor avoids dividing by zero where the envelope closes, and the clamp keeps
        // rounding inside asin's domain. Equal steps of lon make the stripes narrow towards the
        // sides.
        float lon = exact::asin(std::clamp(dx / std::max(halfWidth, 1e-3f), -1.0f, 1.0f));
        int gore = int(std::floor((lon / 3.14159f + 0.5f) * float(b.gores)));
        Col c = gore % 2 ? b.a : b.b;
        // Brightest at lon -0.6, left of the middle: at dy 0 it goes from 1.10 there to about 0.40
        // at the right edge.
        float light = 0.65f + 0.45f * exact::cos(lon + 0.6f) * (1 - 0.3f * dy);
        cv.blend(x, y, c * light, 1);
      }
    float by = cy + r * 1.45f, bw = r * 0.16f;
    cv.line(cx - r * 0.3f, cy + r * 1.12f, cx - bw, by, 1, rgb8(60, 50, 40));
    cv.line(cx + r * 0.3f, cy + r * 1.12f, cx + bw, by, 1, rgb8(60, 50, 40));
    cv.fillRect(int(cx - bw), int(by), int(cx + bw), int(by + r * 0.18f), rgb8(130, 90, 50));
  }
  return cv.toRgb();
}

}  // namespace tx::tools::gen
