/*
 * Paints a chart of an island whose coast, contours and colour bands follow one noise height
 * field, with the shoreline at zero. The ground is computed point by point first; grid, frame,
 * labels, road, towns, compass and ship are then drawn over it, so their order decides what covers
 * what. The island, towns and compass are placed in units of the shorter side S, which keeps the
 * island's proportions in a wide picture.
 */
#include <cmath>
#include <string>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

RgbImage islandMap(int w, int h) {
  const float S = float(std::min(w, h));
  // Noise makes the relief and distance from (0.52, 0.5) pulls it down, so the land sinks into sea
  // towards the edges. With noise at 0.5 the result is 0.36 at the centre and 0 at a weighted
  // distance of 0.5.
  auto height = [&](float u, float v) {
    float dx = u - 0.52f, dy = v - 0.5f;
    float fall = std::sqrt(dx * dx * 1.2f + dy * dy);
    return (fbm(u * 4, v * 4, 6, 41) * 1.1f - fall * 1.2f + 0.05f) * 0.6f;
  };
  const Col paper = rgb8(235, 222, 185), sea = rgb8(150, 190, 205), deep = rgb8(95, 140, 175), ink = rgb8(60, 40, 30);
  Canvas cv(w, h);
  cv.render(2, [&](float x, float y) {
    float u = x / S, v = y / S, e = height(u, v);
    Col c;
    if (e < 0) {
      c = mix(sea, deep, smoothstep(0.0f, -0.15f, e));
      // Little wave strokes scattered over the open sea.
      float wave = exact::sin((u * 3 + v) * 140 + 8 * fbm(u * 9, v * 9, 3, 17));
      c = mix(c, deep * 0.8f, smoothstep(0.55f, 0.95f, wave) * 0.35f * smoothstep(0.45f, 0.65f, fbm(u * 7, v * 7, 3, 19)));
      // Rings along the coast, as the old engravers drew them.
      if (e > -0.07f && fract(e * 100) < 0.18f) c = mix(c, ink, 0.35f);
    } else {
      Col low = rgb8(150, 180, 100), mid = rgb8(190, 170, 110), high = rgb8(140, 110, 80), peak = rgb8(245, 240, 230);
      // Three bands meet at 0.08 and 0.2. A height of 0.14 is halfway from mid to high; from 0.2
      // to 0.3 the clamp holds plain high, and peak is reached at 0.36.
      c = e < 0.08f ? mix(low, mid, e / 0.08f) : (e < 0.2f ? mix(mid, high, (e - 0.08f) / 0.12f) : mix(high, peak, clamp01((e - 0.3f) / 0.06f)));
      // One line per 0.025 of height, inked over the lowest tenth of each interval, so lines grow
      // thinner where the ground is steep.
      if (fract(e * 40) < 0.1f) c = mix(c, ink, 0.55f);  // contours
      if (e < 0.012f) c = mix(c, rgb8(230, 210, 150), 0.8f);  // the beach
      // Woods: clumps of little trees on the middle slopes.
      if (e > 0.03f && e < 0.12f && fbm(u * 12, v * 12, 3, 7) > 0.56f) {
        float tu = fract(u * 70), tv = fract(v * 70);
        if ((tu - 0.5f) * (tu - 0.5f) + (tv - 0.5f) * (tv - 0.5f) < 0.1f) c = mix(c, rgb8(40, 90, 40), 0.85f);
      }
    }
    return mix(c, paper, 0.25f);
  });
  // Graticule and border with its alternating scale.
  const int step = std::max(40, int(S / 6));
  // These loops and the label loops below share start and step; change them together or the
  // numbers leave their lines.
  for (int x = step / 2; x < w; x += step)
    for (int y = 0; y < h; ++y) cv.blend(x, y, rgb8(40, 60, 110), y % 4 < 2 ? 0.6f : 0.2f);
  for (int y = step / 2; y < h; y += step)
    for (int x = 0; x < w; ++x) cv.blend(x, y, rgb8(40, 60, 110), x % 4 < 2 ? 0.6f : 0.2f);
  // Written over the grid rather than blended. Both sides of the picture must be at least 6
  // pixels, since k counts inwards from each edge.
  for (int i = 0; i < w; ++i)
    for (int k = 0; k < 6; ++k) {
      Col c = (i / 12) % 2 ? ink : paper;
      if (k == 0 || k == 5) c = ink;
      cv.at(i, k) = c;
      cv.at(i, h - 1 - k) = c;
    }
  for (int i = 0; i < h; ++i)
    for (int k = 0; k < 6; ++k) {
      Col c = (i / 12) % 2 ? ink : paper;
      if (k == 0 || k == 5) c = ink;
      cv.at(k, i) = c;
      cv.at(w - 1 - k, i) = c;
    }
  // At 640 by 400 the step is 66, giving 120 to 165 across and 40 down to 15.
  for (int n = 0, x = step / 2; x < w; x += step, ++n) drawText(cv, x + 3, 9, std::to_string(120 + n * 5).c_str(), 1, ink);
  for (int n = 0, y = step / 2; y < h; y += step, ++n) drawText(cv, 9, y + 3, std::to_string(40 - n * 5).c_str(), 1, ink);
  // Towns on the coast, a road between them and their names.
  struct Town {
    float u, v;
    const char* name;
  };
  // The order is the route: the road runs from each town to the next and from the last back to the
  // first.
  const Town towns[] = {{0.30f, 0.42f, "PORT ALDER"}, {0.55f, 0.30f, "HIGHMOOR"}, {0.70f, 0.62f, "SALTBY"}, {0.42f, 0.70f, "FENWICK"}};
  for (int i = 0; i < 4; ++i) {
    const Town& a = towns[i];
    const Town& b = towns[(i + 1) % 4];
    // Steps of two leave every other sixtieth of a leg blank, making dashes. The sideways bend is
    // zero at the towns and 0.04 of S midway.
    for (int s = 0; s < 60; s += 2) {
      float t0 = float(s) / 60, t1 = float(s + 1) / 60;
      float bend = 0.04f * exact::sin(t0 * 3.14159f);
      float bend1 = 0.04f * exact::sin(t1 * 3.14159f);
      cv.line((a.u + (b.u - a.u) * t0 + bend) * S, (a.v + (b.v - a.v) * t0) * S, (a.u + (b.u - a.u) * t1 + bend1) * S,
              (a.v + (b.v - a.v) * t1) * S, 1.5f, rgb8(170, 40, 30));
    }
  }
  for (const Town& t : towns) {
    float x = t.u * S, y = t.v * S;
    cv.fillRect(int(x - 3), int(y - 3), int(x + 3), int(y + 3), rgb8(170, 40, 30));
    cv.fillRect(int(x - 1), int(y - 1), int(x + 1), int(y + 1), paper);
    drawText(cv, int(x + 6), int(y - 3), t.name, 1, ink);
  }
  // A compass rose out at sea.
  float rx = 0.16f * S, ry = 0.80f * S, rr = 0.1f * S;
  cv.disc(rx, ry, rr * 0.75f, paper, 0.7f);
  // Each point is two triangles sharing the edge from centre to tip, one coloured and one paper,
  // for a folded look. Odd points are shorter. As y grows downwards, k = 6 points up, under the N.
  for (int k = 0; k < 8; ++k) {
    float a = float(k) * 3.14159265f / 4, len = k % 2 ? rr * 0.6f : rr;
    float ca = exact::cos(a), sa = exact::sin(a), cb = exact::cos(a + 0.35f), sb = exact::sin(a + 0.35f), cc = exact::cos(a - 0.35f), sc = exact::sin(a - 0.35f);
    cv.polygon({{rx, ry}, {rx + cb * rr * 0.25f, ry + sb * rr * 0.25f}, {rx + ca * len, ry + sa * len}}, k % 2 ? rgb8(170, 40, 30) : ink);
    cv.polygon({{rx, ry}, {rx + ca * len, ry + sa * len}, {rx + cc * rr * 0.25f, ry + sc * rr * 0.25f}}, paper);
  }
  drawText(cv, int(rx - 2), int(ry - rr - 10), "N", 1, ink);
  // A ship under sail towards the island.
  float sx = 0.8f * S, sy = 0.17f * S;
  // The ship is sized in pixels, so only its position scales with the picture.
  cv.polygon({{sx - 10, sy}, {sx + 10, sy}, {sx + 6, sy + 5}, {sx - 6, sy + 5}}, ink);
  cv.polygon({{sx, sy - 16}, {sx + 8, sy - 2}, {sx, sy - 2}}, paper);
  cv.line(sx, sy, sx, sy - 17, 1, ink);
  return cv.toRgb();
}

}  // namespace tx::tools::gen
