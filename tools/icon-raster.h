#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tx::tools {

// The icon's drawing: rounded rectangles filled with one opaque colour each, painted in
// order over a transparent square.
struct IconRect {
  double x = 0, y = 0, width = 0, height = 0, rx = 0;
  uint8_t r = 0, g = 0, b = 0;
};
struct IconDrawing {
  double viewSize = 0;  // the square viewBox, from 0 0
  std::vector<IconRect> rects;
};

// Reads the subset of SVG the icon is written in: one <svg> with a square
// viewBox="0 0 S S" and <rect> elements with x, y, width, height, optional rx and a
// fill="#rrggbb". Anything else (another element, a transform, a stroke, a gradient)
// is refused, so the PNGs can never quietly differ from what the SVG shows. Returns an
// empty string on success, else what is wrong.
std::string parseIconSvg(std::string_view svg, IconDrawing& out);

// The drawing at size by size pixels, RGBA with straight alpha, 16 samples a pixel.
std::vector<uint8_t> rasteriseIcon(const IconDrawing& d, int size);

}  // namespace tx::tools
