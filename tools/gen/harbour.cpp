/*
 * Paints a night harbour from back to front on one canvas, each part covering or brightening what
 * is already there. The hill's curve also places the houses and the church tower. The water has to
 * follow the town, because it is made by reading back the picture above it; the boats come later
 * still, so the water does not mirror them. The houses take their sizes, colours and windows from
 * one seeded stream, so adding or removing a draw shifts all the draws after it.
 */
#include <cmath>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

RgbImage harbourAtNight(int w, int h) {
  const float W = float(w), H = float(h), quay = 0.64f * H;
  Canvas cv(w, h);
  // Sky, stars and the moon.
  cv.render(1, [&](float x, float y) {
    Col c = mix(rgb8(5, 8, 30), rgb8(40, 35, 80), exact::pow(clamp01(y / quay), 2.0f));
    float s = unitHash(int(x), int(y), 5);
    // About one pixel in 250 passes, and the factor 250 stretches the remaining 0.004 to 0..1, so
    // stars differ in brightness.
    if (s > 0.996f) c = c + Col{0.8f, 0.8f, 0.9f} * ((s - 0.996f) * 250);
    return c;
  });
  const float mx = 0.78f * W, my = 0.16f * H, mr = 0.055f * H;
  for (int y = 0; y < int(quay); ++y)
    for (int x = 0; x < w; ++x) {
      float d = std::sqrt((x - mx) * (x - mx) + (y - my) * (y - my));
      // The glow starts at the rim and falls to 37% every 0.08 H; the last factor keeps it off the
      // disc.
      cv.add(x, y, rgb8(60, 60, 50) * exact::exp(-(d - mr) / (0.08f * H)) * (d > mr ? 1.0f : 0.0f));
    }
  cv.disc(mx, my, mr, rgb8(245, 240, 210));
  // Spots lie at most 0.55 mr out with radii up to 0.4 mr, so they stay within the moon.
  for (int i = 0; i < 7; ++i) {
    float a = float(i) * 2.4f, r = mr * (0.2f + 0.1f * float(i % 3));
    cv.disc(mx + exact::cos(a) * mr * 0.55f, my + exact::sin(a) * mr * 0.5f, r, rgb8(200, 195, 170), 0.6f);
  }
  // The hill the town is built on.
  auto hill = [&](float x) { return quay - H * (0.26f * exact::exp(-exact::pow((x / W - 0.3f) * 2.6f, 2.0f)) + 0.04f); };
  // The hill peaks 0.30 H above the quay at x = 0.3 W and flattens to 0.04 H far from it.
  for (int x = 0; x < w; ++x)
    for (int y = int(hill(float(x))); y < int(quay); ++y) cv.at(x, y) = rgb8(18, 20, 32) * (0.8f + 0.4f * fbm(x / H * 20, y / H * 20, 3, 8));
  // Houses, back rows first so the nearer ones overlap them.
  Rng rng(31);
  const Col walls[] = {rgb8(70, 60, 70), rgb8(60, 70, 90), rgb8(90, 70, 50), rgb8(80, 80, 80), rgb8(100, 60, 50)};
  for (int row = 0; row < 7; ++row) {
    float x = -rng.range(0, 20);
    while (x < W * 0.78f) {
      float hw = rng.range(0.045f, 0.09f) * H, hh = rng.range(0.06f, 0.11f) * H;
      // Each row stands 0.035 H lower down the slope than the one before, but never below the
      // quay; a base within 2 pixels of it is snapped on to it.
      float base = std::min(quay, hill(x + hw / 2) + H * 0.035f * float(row + 1) + hh * 0.4f);
      if (base > quay - 2) base = quay;
      Col wall = walls[rng.below(5)];
      cv.fillRect(int(x), int(base - hh), int(x + hw), int(base), wall);
      cv.polygon({{x - 2, base - hh}, {x + hw / 2, base - hh - hw * 0.45f}, {x + hw + 2, base - hh}},
                 rgb8(110, 50, 40) * rng.range(0.5f, 1.0f));
      // Window spacing is in pixels, not in parts of H: a house 30 wide and 40 high gets 3 columns
      // and 3 rows. Another picture height can therefore change the number of draws, and with it
      // the rest of the town.
      int cols = std::max(1, int(hw / 9)), rows = std::max(1, int(hh / 12));
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
          float wx = x + (float(c) + 0.5f) * hw / float(cols) - 2, wy = base - hh + 4 + float(r) * 12;
          bool lit = rng.unit() < 0.5f;
          Col glass = lit ? mix(rgb8(255, 200, 90), rgb8(255, 240, 170), rng.unit()) : rgb8(20, 25, 40);
          cv.fillRect(int(wx), int(wy), int(wx + 4), int(wy + 6), glass);
        }
      x += hw + rng.range(1, 6);
    }
  }
  // A church tower with a lit clock.
  float tx = 0.36f * W, tb = hill(tx) + 0.06f * H;
  cv.fillRect(int(tx), int(tb - 0.22f * H), int(tx + 0.045f * H), int(tb), rgb8(85, 80, 90));
  cv.polygon({{tx - 3, tb - 0.22f * H}, {tx + 0.0225f * H, tb - 0.31f * H}, {tx + 0.045f * H + 3, tb - 0.22f * H}}, rgb8(60, 90, 80));
  cv.disc(tx + 0.0225f * H, tb - 0.18f * H, 0.013f * H, rgb8(255, 230, 150));
  // The quay wall with its lamps.
  cv.fillRect(0, int(quay), w - 1, int(quay + 0.025f * H), rgb8(70, 65, 60));
  for (int x = 0; x < w; x += 6) cv.fillRect(x, int(quay), x, int(quay + 0.025f * H), rgb8(45, 40, 40));
  for (float lx = 0.05f * W; lx < 0.75f * W; lx += 0.13f * W) {
    cv.fillRect(int(lx), int(quay - 0.07f * H), int(lx + 1), int(quay), rgb8(30, 30, 30));
    for (int y = int(quay - 0.16f * H); y < int(quay + 0.02f * H); ++y)
      for (int x = int(lx - 0.09f * H); x < int(lx + 0.09f * H); ++x) {
        // At the box's side, 0.09 H away, the glow is down to about 3%, so its cut edge hardly
        // shows.
        float d = std::sqrt((x - lx) * (x - lx) + (y - quay + 0.075f * H) * (y - quay + 0.075f * H));
        cv.add(x, y, rgb8(120, 90, 30) * exact::exp(-d / (0.025f * H)));
      }
    cv.disc(lx + 0.5f, quay - 0.075f * H, 2.5f, rgb8(255, 240, 180));
  }
  // The lighthouse on the pier, with its beam.
  float lhx = 0.86f * W, pier = quay + 0.01f * H;
  cv.fillRect(int(0.76f * W), int(pier), w - 1, int(pier + 0.02f * H), rgb8(80, 75, 70));
  // Six bands of 0.05 H, from the pier up, narrow the half width from 0.025 H to 0.013 H; the lamp
  // sits on top at 0.30 H.
  for (int s = 0; s < 6; ++s) {
    float y0 = pier - 0.05f * H * float(s + 1), y1 = pier - 0.05f * H * float(s);
    float hw0 = 0.025f * H - 0.002f * H * float(s + 1), hw1 = 0.025f * H - 0.002f * H * float(s);
    cv.polygon({{lhx - hw0, y0}, {lhx + hw0, y0}, {lhx + hw1, y1}, {lhx - hw1, y1}}, s % 2 ? rgb8(200, 40, 40) : rgb8(230, 230, 220));
  }
  float lampY = pier - 0.33f * H;
  cv.fillRect(int(lhx - 0.018f * H), int(lampY), int(lhx + 0.018f * H), int(lampY + 0.03f * H), rgb8(255, 250, 200));
  cv.fillRect(int(lhx - 0.022f * H), int(lampY - 0.01f * H), int(lhx + 0.022f * H), int(lampY), rgb8(40, 40, 40));
  for (int y = 0; y < int(quay); ++y)
    for (int x = 0; x < int(lhx); ++x) {
      float dx = lhx - float(x), dy = float(y) - lampY - 0.015f * H;
      // A difference of slopes, not an angle: the beam's middle drops 8 pixels in every 100 to the
      // left and it widens with distance. The loop ends short of lhx, so dx is never zero. The
      // reversed smoothstep edges give 1 in the middle and 0 at 0.12.
      float ang = std::fabs(dy / dx - 0.08f);
      if (dx > 0) cv.add(x, y, rgb8(70, 70, 50) * (smoothstep(0.12f, 0.0f, ang) * exact::exp(-dx / (0.8f * W))));
    }
  // The harbour water: the town upside down, broken into streaks.
  const float top = quay + 0.026f * H;
  for (int y = int(top); y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float depth = (float(y) - top) / (H - top);
      // The noise varies 30 times faster down than across, which breaks the image into flat
      // streaks; the sideways shift grows from 0.0075 H at the quay to about 0.03 H at the bottom.
      float wob = (valueNoise(x / H * 4, float(y) / H * 120, 2) - 0.5f) * H * 0.05f * (0.3f + depth);
      // Mirrors the row about top, a little compressed with depth. The lowest row reads from about
      // 0.30 H, so the moon's disc is not reflected.
      int sy = int(2 * top - float(y) - 0.03f * H * depth);
      Col r = cv.sample(int(float(x) + wob), std::max(0, sy));
      Col base = mix(rgb8(8, 14, 35), rgb8(15, 25, 55), depth);
      float streak = smoothstep(0.35f, 0.75f, valueNoise(x / H * 3, float(y) / H * 60, 4));
      cv.at(x, y) = base + r * (0.25f + 0.45f * streak);
    }
  // Boats at their moorings.
  for (int i = 0; i < 4; ++i) {
    float bx = (0.08f + 0.17f * float(i)) * W, by = top + (0.09f + 0.06f * float(i % 2)) * H, bw = 0.11f * H;
    Col hull = i % 2 ? rgb8(140, 40, 40) : rgb8(40, 70, 120);
    cv.polygon({{bx - bw, by - 0.025f * H}, {bx + bw, by - 0.025f * H}, {bx + bw * 0.7f, by}, {bx - bw * 0.7f, by}}, hull);
    cv.fillRect(int(bx - bw * 0.9f), int(by - 0.028f * H), int(bx + bw * 0.9f), int(by - 0.024f * H), rgb8(200, 190, 160));
    cv.line(bx, by - 0.025f * H, bx, by - 0.2f * H, 1.5f, rgb8(150, 140, 120));
    cv.polygon({{bx + 1, by - 0.19f * H}, {bx + 1, by - 0.05f * H}, {bx + bw * 0.8f, by - 0.05f * H}}, rgb8(170, 165, 150), 0.8f);
    cv.disc(bx, by - 0.2f * H, 1.8f, rgb8(255, 80, 60));
    // The mast light's reflection: five dots 3 pixels apart below the hull, fading from 0.5 to
    // 0.1.
    for (int k = 1; k < 6; ++k) cv.blend(int(bx), int(by + float(k) * 3), rgb8(200, 60, 50), 0.5f / float(k));
  }
  return cv.toRgb();
}

}  // namespace tx::tools::gen
