/*
 * Ray-traces two small scenes. Each picture function fills a Scene, render() sends rays from the
 * eye through the canvas samples, and trace() shades the nearest surface found by intersect(),
 * calling itself for reflections. The floor is the plane y = 0 and the wall stands at z = wallZ,
 * with y upwards. Ray directions must have unit length, because the sphere test leaves out the
 * squared length and shadow rays compare t with a distance.
 */
#include <cmath>
#include <vector>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

namespace {

struct V {
  float x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The argument must not be the zero vector, as its length is divided by without a test.
V norm(V a) { return a * (1.0f / std::sqrt(dot(a, a))); }

// marbles() casts a drawn number to this type, so reordering the values changes that picture.
enum Kind { kMatte, kGlossy, kMirror, kMetal };
struct Sphere {
  V c;
  float r;
  Col colour;
  Kind kind;
};
// Sides are parallel to the axes, and lo must not exceed hi on any axis.
struct Box {
  V lo, hi;
  Col colour;
};

struct Scene {
  std::vector<Sphere> spheres;
  std::vector<Box> boxes;
  V light;
  Col floorA, floorB;
  float check = 0.5f;
  float wallZ = 4;
  Col wall;
};

// On entry to intersect() t is the farthest distance of interest; on a hit it becomes the distance
// found. The other fields mean something only after a hit.
struct Hit {
  float t = 1e30f;
  V p, n;
  Col colour;
  Kind kind = kMatte;
};

// Solves t² + 2bt + c = 0 for a unit d. For a sphere of radius 1 centred 5 ahead, b = -5, c = 24
// and disc = 1, so the roots are 4 and 6 and the nearer wins.
bool hitSphere(const Sphere& s, V o, V d, float tmax, float& t) {
  V oc = o - s.c;
  float b = dot(oc, d), c = dot(oc, oc) - s.r * s.r, disc = b * b - c;
  if (disc < 0) return false;
  float q = std::sqrt(disc), t0 = -b - q;
  // The near root lies behind the start when the ray begins inside the sphere, so the far side is
  // tried.
  if (t0 < 1e-3f) t0 = -b + q;
  if (t0 < 1e-3f || t0 >= tmax) return false;
  t = t0;
  return true;
}

// Cuts the ray by the three pairs of faces, keeping the latest entry in t0 and the earliest exit
// in t1. Once entry passes exit the ray has missed.
bool hitBox(const Box& b, V o, V d, float tmax, float& t, V& n) {
  float t0 = 1e-3f, t1 = tmax;
  V nn;
  const float* lo = &b.lo.x;
  const float* hi = &b.hi.x;
  const float* oo = &o.x;
  const float* dd = &d.x;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to these faces never crosses them: it misses if it starts outside them,
    // otherwise this axis sets no limit. This also avoids dividing by almost zero.
    if (std::fabs(dd[a]) < 1e-9f) {
      if (oo[a] < lo[a] || oo[a] > hi[a]) return false;
      continue;
    }
    float inv = 1 / dd[a], ta = (lo[a] - oo[a]) * inv, tb = (hi[a] - oo[a]) * inv;
    float sign = -1;
    // Moving towards positive values the ray enters at lo, where the normal is -1; after a swap it
    // enters at hi, where it is +1.
    if (ta > tb) std::swap(ta, tb), sign = 1;
    if (ta > t0) {
      t0 = ta;
      nn = V{};
      (&nn.x)[a] = sign;
    }
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  // No entry ahead of the start means the ray began inside or on the box, which counts as a miss.
  if (t0 <= 1e-3f) return false;
  t = t0;
  n = nn;
  return true;
}

bool intersect(const Scene& sc, V o, V d, Hit& h) {
  bool any = false;
  for (const Sphere& s : sc.spheres) {
    float t;
    if (hitSphere(s, o, d, h.t, t)) {
      h.t = t;
      h.p = o + d * t;
      h.n = norm(h.p - s.c);
      h.colour = s.colour;
      h.kind = s.kind;
      any = true;
    }
  }
  for (const Box& b : sc.boxes) {
    float t;
    V n;
    if (hitBox(b, o, d, h.t, t, n)) {
      h.t = t;
      h.p = o + d * t;
      h.n = n;
      h.colour = b.colour;
      h.kind = kGlossy;
      any = true;
    }
  }
  // Only descending rays can reach the floor from above: from height 1.6 with d.y = -0.4, t is 4.
  if (d.y < -1e-6f) {
    float t = -o.y / d.y;
    if (t > 1e-3f && t < h.t) {
      h.t = t;
      h.p = o + d * t;
      h.n = {0, 1, 0};
      // Rounding down, not towards zero, keeps the squares beside the axes from merging: -0.1 /
      // 0.45 gives -1, not 0.
      int cx = int(std::floor(h.p.x / sc.check)), cz = int(std::floor(h.p.z / sc.check));
      // A woven look: fine threads across each square.
      float weave = 0.92f + 0.08f * std::fabs(exact::sin(h.p.x * 60) * exact::sin(h.p.z * 60));
      h.colour = ((cx + cz) & 1 ? sc.floorA : sc.floorB) * weave;
      h.kind = kGlossy;
      any = true;
    }
  }
  if (d.z > 1e-6f) {
    float t = (sc.wallZ - o.z) / d.z;
    if (t > 1e-3f && t < h.t) {
      h.t = t;
      h.p = o + d * t;
      h.n = {0, 0, -1};
      float stripe = 0.85f + 0.15f * smoothstep(0.3f, 0.7f, std::fabs(exact::sin(h.p.x * 6)));
      h.colour = sc.wall * stripe;
      h.kind = kMatte;
      any = true;
    }
  }
  return any;
}

// Adds ambient, diffuse and highlight light, then mixes in a reflection. The result may exceed 1;
// render() clamps it.
Col trace(const Scene& sc, V o, V d, int depth) {
  Hit h;
  if (!intersect(sc, o, d, h)) return mix(rgb8(30, 30, 40), rgb8(90, 80, 70), clamp01(d.y + 0.5f));
  V toLight = sc.light - h.p;
  float lightDist = std::sqrt(dot(toLight, toLight));
  V l = toLight * (1 / lightDist);
  Hit shadow;
  // Limiting the search to the light's distance keeps objects beyond it from casting shadows.
  shadow.t = lightDist;
  // The start is lifted off the surface so that rounding does not make it shadow itself.
  bool lit = !intersect(sc, h.p + h.n * 2e-3f, l, shadow);
  float diff = std::max(0.0f, dot(h.n, l)) * (lit ? 1.0f : 0.0f);
  V refl = norm(d - h.n * (2 * dot(d, h.n)));
  float spec = lit ? exact::pow(std::max(0.0f, dot(refl, l)), h.kind == kMatte ? 8.0f : 60.0f) : 0;
  Col base = h.colour;
  Col c = base * (0.22f + 0.85f * diff);
  float reflectivity = h.kind == kMirror ? 0.85f : h.kind == kMetal ? 0.6f : h.kind == kGlossy ? 0.18f : 0.0f;
  float specK = h.kind == kMatte ? 0.15f : 0.8f;
  c = c + Col{1, 0.95f, 0.85f} * (spec * specK);
  // Stops facing mirrors from recursing without end: a ray from the eye gets at most four bounces.
  if (reflectivity > 0 && depth < 4) {
    Col r = trace(sc, h.p + h.n * 2e-3f, refl, depth + 1);
    if (h.kind == kMetal) r = r * base;
    c = mix(c, r, reflectivity);
  }
  return c;
}

// Builds the camera axes; looking along +z gives right = +x and up = +y. The view must not be
// vertical, or the first cross product vanishes. The angle fov is vertical, in radians, and the
// aspect ratio widens it sideways.
RgbImage render(const Scene& sc, V eye, V target, float fov, int w, int h) {
  V fwd = norm(target - eye), right = norm(cross({0, 1, 0}, fwd)), up = cross(fwd, right);
  float scale = exact::tan(fov * 0.5f);
  float aspect = float(w) / float(h);
  Canvas cv(w, h);
  cv.render(2, [&](float x, float y) {
    float u = (2 * x / float(w) - 1) * scale * aspect, v = (1 - 2 * y / float(h)) * scale;
    Col c = trace(sc, eye, norm(fwd + right * u + up * v), 0);
    // Gentle tone curve towards the display.
    return Col{std::sqrt(clamp01(c.r)), std::sqrt(clamp01(c.g)), std::sqrt(clamp01(c.b))};
  });
  return cv.toRgb();
}

}  // namespace

RgbImage stillLife(int w, int h) {
  Scene sc;
  sc.light = {-3, 5, -3};
  sc.floorA = rgb8(180, 40, 40);
  sc.floorB = rgb8(230, 215, 180);
  sc.check = 0.45f;
  sc.wall = rgb8(70, 90, 120);
  sc.wallZ = 3.5f;
  // Each centre's height equals its radius, so the spheres rest on the floor; change both
  // together.
  sc.spheres = {{{-0.85f, 0.75f, 0.6f}, 0.75f, rgb8(230, 230, 230), kMirror},
                {{0.75f, 0.45f, -0.2f}, 0.45f, rgb8(200, 60, 30), kGlossy},
                {{0.0f, 0.28f, -1.1f}, 0.28f, rgb8(255, 190, 80), kMetal},
                {{1.45f, 0.6f, 1.1f}, 0.6f, rgb8(40, 120, 200), kGlossy},
                {{-1.75f, 0.25f, -0.7f}, 0.25f, rgb8(60, 170, 70), kMatte},
                {{0.55f, 0.18f, -1.45f}, 0.18f, rgb8(150, 60, 170), kGlossy}};
  sc.boxes = {{{-0.3f, 0.0f, 1.3f}, {0.5f, 1.0f, 2.1f}, rgb8(200, 170, 90)}};
  return render(sc, {0.2f, 1.6f, -4.2f}, {0.1f, 0.55f, 0.2f}, 0.85f, w, h);
}

RgbImage marbles(int w, int h) {
  Scene sc;
  sc.light = {2, 6, -4};
  sc.floorA = rgb8(40, 50, 60);
  sc.floorB = rgb8(200, 200, 190);
  sc.check = 0.6f;
  sc.wall = rgb8(120, 90, 70);
  sc.wallZ = 6;
  Rng rng(7);
  const Col colours[] = {rgb8(220, 50, 50), rgb8(240, 200, 60), rgb8(60, 160, 220), rgb8(80, 190, 90),
                         rgb8(200, 90, 200), rgb8(240, 140, 40), rgb8(230, 230, 230)};
  // These are 26 attempts, not 26 marbles: one too near an earlier marble is dropped, not retried.
  for (int i = 0; i < 26; ++i) {
    float r = rng.range(0.18f, 0.5f);
    V c{rng.range(-4.2f, 4.2f), r, rng.range(-1.5f, 4.5f)};
    bool clear = true;
    for (const Sphere& s : sc.spheres) {
      V d = s.c - c;
      // Compares squares to avoid a root. Radii 0.2 and 0.3 need centres at least 0.55 apart.
      if (dot(d, d) < (s.r + r + 0.05f) * (s.r + r + 0.05f)) clear = false;
    }
    if (!clear) continue;
    // Kind is drawn before colour, and only for accepted marbles; moving either draw changes all
    // that follows from the fixed seed.
    Kind k = Kind(rng.below(4));
    sc.spheres.push_back({c, r, colours[rng.below(7)], k});
  }
  sc.boxes = {{{-2.9f, 0, 3.0f}, {-2.1f, 1.4f, 3.8f}, rgb8(90, 140, 200)},
              {{1.8f, 0, 2.4f}, {2.6f, 0.8f, 3.2f}, rgb8(210, 120, 60)}};
  return render(sc, {0, 2.4f, -5.5f}, {0, 0.3f, 1.2f}, 0.8f, w, h);
}

}  // namespace tx::tools::gen
