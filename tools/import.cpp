#include "tools/import.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <set>
#include <system_error>

#include "machine/charset/charset.h"
#include "platform/formats/dos-name.h"
#include "pictures/formats/intro-file.h"
#include "pictures/formats/palette.h"
#include "pictures/formats/puzzle-file.h"
#include "tools/colour-error.h"
#include "tools/folder-files.h"
#include "tools/image-file.h"

namespace tx::tools {

namespace fs = std::filesystem;

// One introduction line as the game's text item grammar reads it back: an item ends at a
// comma and loses its leading spaces unless it is quoted, and a quoted item runs to the
// next quote. So a line with a comma or leading spaces is quoted; its quotes, which a
// quoted item cannot hold, become the full-width “ and ”, as does a quote that would
// open the line. Every other line is written as it is. (Works on the Shift-JIS bytes:
// a quote, comma or space is never the second byte of a two-byte character.)
IntroItem introItem(std::string line) {
  const size_t first = line.find_first_not_of(' ');
  const bool quoted = line.find(',') != std::string::npos || (first != 0 && !line.empty());
  const bool opensWithQuote = first != std::string::npos && line[first] == '"';
  if (line.find('"') != std::string::npos && (quoted || opensWithQuote)) {
    std::string out;
    bool open = true;
    for (char c : line) {
      if (c == '"') {
        out += open ? "\x81\x67" : "\x81\x68";
        open = !open;
      } else {
        out += c;
      }
    }
    line = out;
  }
  return {line, quoted ? "\"" + line + "\"" : line};
}

bool preparePicture(const RgbImage& image, const ImportOptions& o, RgbImage& out, std::string* error) {
  const int outW = o.source ? 640 : game::kPictureSize, outH = o.source ? 400 : game::kPictureSize;
  int x, y, w, h;
  if (o.cropRegion) {
    x = o.cropX, y = o.cropY, w = o.cropSize, h = int(int64_t(o.cropSize) * outH / outW);
    if (h < 1 || int64_t(x) + w > image.width || int64_t(y) + h > image.height) {
      if (error)
        *error = "the crop " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                 " does not lie inside the " + std::to_string(image.width) + "x" + std::to_string(image.height) + " image";
      return false;
    }
  } else {
    // The largest block of the output's shape, centred.
    if (int64_t(image.width) * outH > int64_t(image.height) * outW)
      h = image.height, w = int(int64_t(h) * outW / outH);
    else
      w = image.width, h = int(int64_t(w) * outH / outW);
    w = std::max(w, 1), h = std::max(h, 1);
    x = (image.width - w) / 2, y = (image.height - h) / 2;
  }
  if (w == outW && h == outH) {
    // Already the output's size: taken pixel for pixel, since a resampler's filter would
    // still soften the edges.
    out = RgbImage::blank(outW, outH);
    for (int row = 0; row < outH; ++row) std::copy_n(image.at(x, y + row), size_t(outW) * 3, out.at(0, row));
  } else {
    out = resampleRegion(image, x, y, w, h, outW, outH);
  }
  return true;
}

ImportResult importPicture(const RgbImage& image, const std::string& base, const ImportOptions& o) {
  ImportResult r;
  RgbImage picture;
  if (!preparePicture(image, o, picture, &r.error)) return r;
  std::vector<std::string> names;
  if (o.source)
    names = {base + ".B1", base + ".R1", base + ".G1", base + ".E1", base + ".RGB"};
  else {
    names = {base + ".GR4"};
    if (!o.intro.empty()) names.push_back(base + ".DAT");
  }
  std::string why;
  std::optional<Folder> folder = Folder::open(o.drive, &why);
  if (!folder) {
    r.error = "cannot open the drive folder " + o.drive.string() + ": " + why;
    return r;
  }
  // Each file goes to the name the folder already has for that DOS file, in whatever
  // case, so that the folder never holds two spellings of one DOS name.
  std::vector<std::string> targets;
  for (const std::string& n : names) {
    std::optional<std::string> existing = folder->findDosName(n);
    if (existing && !o.force) {
      r.error = n + " already exists (--force overwrites it)";
      return r;
    }
    if (existing && folder->kind(*existing) == Folder::Kind::kLink) {
      r.error = *existing + " in " + o.drive.string() + " is a symbolic link: not written through it";
      return r;
    }
    targets.push_back(existing.value_or(n));
  }
  Quantised q;
  if (!quantise(picture, o.dither, q, &r.error)) return r;
  r.meanDeltaE = meanDeltaE(picture, q);
  game::PlaneImage planes = q.planes();
  auto write = [&](size_t k, const void* data, size_t size) {
    if (!folder->writeAtomically(targets[k], {static_cast<const uint8_t*>(data), size}, &why)) {
      r.error = why + " (in " + o.drive.string() + ")";
      return false;
    }
    r.written.push_back(targets[k]);
    return true;
  };
  if (o.source) {
    for (int p = 0; p < 4; ++p)
      if (!write(size_t(p), planes.plane[size_t(p)].data(), planes.plane[size_t(p)].size())) return r;
    auto rgb = game::encodeRgb(q.palette);
    if (!write(4, rgb.data(), rgb.size())) return r;
  } else {
    std::vector<uint8_t> records = game::encodePuzzleRecords(planes, q.palette);
    if (!write(0, records.data(), records.size())) return r;
    if (!o.intro.empty()) {
      std::vector<std::string> lines;
      for (const std::string& l : o.intro) lines.push_back(introItem(machine::utf8ToSjis(l)).written);
      std::string text = game::encodeIntro(lines);
      if (!write(1, text.data(), text.size())) return r;
    }
  }
  r.ok = true;
  return r;
}

}  // namespace tx::tools
