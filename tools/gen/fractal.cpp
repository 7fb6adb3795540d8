#include <cmath>

#include "tools/exact-maths.h"
#include "tools/gen/canvas.h"
#include "tools/gen/pictures.h"

namespace tx::tools::gen {

RgbImage fractal(int w, int h) {
  // A spiral in the valley between the main cardioid and the period-2 bulb.
  const double cx = -0.743643887037151, cy = 0.131825904205330, span = 0.0018;
  const int maxIter = 1500;
  const Col stops[] = {rgb8(10, 10, 60),  rgb8(30, 90, 200), rgb8(240, 250, 255), rgb8(250, 180, 40),
                       rgb8(160, 30, 20), rgb8(40, 10, 60),  rgb8(10, 10, 60)};
  const int nStops = 6;
  Canvas cv(w, h);
  const double scale = span / double(std::min(w, h));
  cv.render(2, [&](float px, float py) {
    double x0 = cx + (double(px) - w / 2.0) * scale, y0 = cy - (double(py) - h / 2.0) * scale;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    int n = 0;
    while (n < maxIter && x2 + y2 < 256.0) {
      y = 2 * x * y + y0;
      x = x2 - y2 + x0;
      x2 = x * x;
      y2 = y * y;
      ++n;
    }
    if (n >= maxIter) return rgb8(5, 5, 20);
    // Smooth count, then a slow walk round the colour cycle.
    double mu = n + 1 - exact::log2(exact::log2(x2 + y2) * 0.5);
    double t = std::fmod(std::sqrt(mu) * 0.9, 1.0) * nStops;
    int k = int(t);
    return mix(stops[k], stops[k + 1], float(t - k));
  });
  return cv.toRgb();
}

}  // namespace tx::tools::gen
