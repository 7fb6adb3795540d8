/*
 * Turns the icon's SVG text into a list of rectangles and that list into RGBA pixels. parseIconSvg
 * goes from tag to tag, splits each with readAttributes, checks the values with number and colour,
 * and stops at the first thing it does not know. rasteriseIcon then takes several sample points in
 * each pixel and asks inside which rectangles cover them. The order of the list is the order of
 * painting, so it must be kept between the two.
 */
#include "tools/icon-raster.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <map>

namespace tx::tools {

namespace {

// The attributes of one element, name to value; false on a malformed tag.
bool readAttributes(std::string_view tag, std::map<std::string, std::string>& attrs) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size()) break;
    size_t eq = tag.find('=', i);
    // The value must open with a double quote right after the equals sign; the length test comes
    // first so that the index stays within the tag.
    if (eq == std::string_view::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"') return false;
    std::string name(tag.substr(i, eq - i));
    size_t close = tag.find('"', eq + 2);
    if (close == std::string_view::npos || name.empty()) return false;
    // emplace fails on a name already present, so a repeated attribute makes the tag malformed.
    if (!attrs.emplace(name, std::string(tag.substr(eq + 2, close - eq - 2))).second) return false;
    i = close + 1;
  }
  return true;
}

bool number(const std::string& s, double& out) {
  // Plain decimals only (no sign, exponent or blanks); strtod, as not every C++ library
  // has a floating-point from_chars.
  if (s.empty() || s.size() > 32 || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole text must be used up: "1.2.3" passes the character test but strtod stops at the
  // second point.
  return end == s.c_str() + s.size();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes six digits and no short form: #ff8000 gives 255, 128, 0. On failure some parts may already
// be written.
bool colour(const std::string& s, IconRect& r) {
  if (s.size() != 7 || s[0] != '#') return false;
  uint8_t* parts[] = {&r.r, &r.g, &r.b};
  for (int k = 0; k < 3; ++k) {
    int hi = hexDigit(s[1 + 2 * k]), lo = hexDigit(s[2 + 2 * k]);
    if (hi < 0 || lo < 0) return false;
    *parts[k] = uint8_t(hi * 16 + lo);
  }
  return true;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so neighbours
// do not both claim a shared edge.
bool inside(const IconRect& r, double px, double py) {
  if (px < r.x || py < r.y || px >= r.x + r.width || py >= r.y + r.height) return false;
  // The radius is held to half the shorter side, so a 10 by 4 rectangle with rx 5 uses 2.
  // Otherwise the bounds given to clamp could cross.
  const double rx = std::min({r.rx, r.width / 2, r.height / 2});
  if (rx <= 0) return true;
  // Nearest point of the inner rectangle whose corners the arcs are drawn around.
  const double cx = std::clamp(px, r.x + rx, r.x + r.width - rx);
  const double cy = std::clamp(py, r.y + rx, r.y + r.height - rx);
  // In a 10 by 10 rectangle at the origin with rx 2, the point (0.5, 0.5) is nearest to (2, 2);
  // its squared distance 4.5 exceeds 4, so it is cut off by the corner.
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= rx * rx;
}

}  // namespace

// On failure out may hold what was read up to that point, so use it only after an empty result.
std::string parseIconSvg(std::string_view svg, IconDrawing& out) {
  out = {};
  bool inSvg = false, closed = false;
  size_t pos = 0;
  while ((pos = svg.find('<', pos)) != std::string_view::npos) {
    // Comments go first because their text may contain a > that would end a tag too early.
    if (svg.substr(pos, 4) == "<!--") {
      size_t end = svg.find("-->", pos);
      if (end == std::string_view::npos) return "a comment is not closed";
      pos = end + 3;
      continue;
    }
    size_t end = svg.find('>', pos);
    if (end == std::string_view::npos) return "a tag is not closed";
    std::string_view tag = svg.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    if (tag.substr(0, 4) == "?xml") continue;
    if (tag == "/svg") {
      if (!inSvg) return "</svg> without <svg>";
      closed = true;
      continue;
    }
    if (closed) return "something after </svg>";
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.remove_suffix(1);
    // A bare name has no blank after it; min turns the npos into the tag's length.
    size_t nameEnd = std::min(tag.find_first_of(" \t\r\n"), tag.size());
    std::string_view name = tag.substr(0, nameEnd);
    std::map<std::string, std::string> attrs;
    if (!readAttributes(tag.substr(nameEnd), attrs)) return "a malformed <" + std::string(name) + ">";
    if (name == "svg") {
      if (inSvg || selfClosing) return "one <svg> element, with content, is expected";
      inSvg = true;
      auto vb = attrs.find("viewBox");
      if (vb == attrs.end() || vb->second.rfind("0 0 ", 0) != 0) return "the viewBox must be \"0 0 S S\"";
      std::string rest = vb->second.substr(4);
      size_t sp = rest.find(' ');
      double w = 0, h = 0;
      // "0 0 64 64" leaves "64 64", split at the first blank. A second blank or a third value ends
      // up in the height, where number refuses it.
      if (sp == std::string::npos || !number(rest.substr(0, sp), w) || !number(rest.substr(sp + 1), h) || w != h || w <= 0)
        return "the viewBox must be a square \"0 0 S S\"";
      out.viewSize = w;
      // width and height are accepted but not used, since the pixel size comes from the caller of
      // rasteriseIcon.
      for (const auto& [k, v] : attrs)
        if (k != "viewBox" && k != "xmlns" && k != "width" && k != "height") return "<svg> has " + k + ", which the icon does not use";
    } else if (name == "rect") {
      if (!inSvg) return "<rect> outside <svg>";
      if (!selfClosing) return "<rect> must be self-closing";
      IconRect r;
      // Ties each numeric attribute to its field. x, y and rx stay 0 when absent.
      const std::pair<const char*, double*> fields[] = {{"x", &r.x}, {"y", &r.y}, {"width", &r.width}, {"height", &r.height}, {"rx", &r.rx}};
      for (const auto& [k, v] : attrs) {
        bool known = false;
        for (auto [fname, field] : fields) {
          if (k != fname) continue;
          known = true;
          if (!number(v, *field)) return "<rect> " + k + "=\"" + v + "\" is not a number";
        }
        if (k == "fill") {
          known = true;
          if (!colour(v, r)) return "<rect> fill=\"" + v + "\" is not #rrggbb";
        }
        if (!known) return "<rect> has " + k + ", which the icon does not use";
      }
      if (!attrs.count("fill") || !attrs.count("width") || !attrs.count("height")) return "a <rect> lacks fill, width or height";
      out.rects.push_back(r);
    } else {
      return "<" + std::string(name) + "> is not one of the icon's elements";
    }
  }
  if (!inSvg || !closed) return "no complete <svg> element";
  if (out.rects.empty()) return "nothing is drawn";
  return "";
}

std::vector<uint8_t> rasteriseIcon(const IconDrawing& d, int size) {
  constexpr int kSub = 4;
  std::vector<uint8_t> px(size_t(size) * size * 4, 0);
  const double scale = d.viewSize / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Samples sit in the middle of their sub-cells: for a view of 64 at size 32 the scale is
          // 2, and the first one lies at 0.125 * 2 = 0.25.
          const double vx = (x + (sx + 0.5) / kSub) * scale, vy = (y + (sy + 0.5) / kSub) * scale;
          const IconRect* top = nullptr;
          // The loop runs to the end because a later rectangle covers an earlier one.
          for (const auto& r : d.rects)
            if (inside(r, vx, vy)) top = &r;
          if (!top) continue;
          ++covered;
          sum[0] += top->r;
          sum[1] += top->g;
          sum[2] += top->b;
        }
      }
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      // The pixel stays fully transparent, and the division by covered is avoided.
      if (covered == 0) continue;
      // Averaging over the covered samples alone keeps edges from darkening; coverage goes into
      // alpha. Four red samples of 16 give 255, 0, 0 with alpha 64.
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(sum[k] / covered));
      p[3] = uint8_t(std::lround(255.0 * covered / (kSub * kSub)));
    }
  }
  return px;
}

}  // namespace tx::tools
