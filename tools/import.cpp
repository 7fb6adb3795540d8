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
  // The cut is chosen in the picture as shown, at its own size, then taken from the
  // pixels decoded, which may be a reduction of it.
  const int shownW = image.shownWidth(), shownH = image.shownHeight();
  int x, y, w, h;
  if (o.cropRegion) {
    x = o.cropX, y = o.cropY, w = o.cropSize, h = int(int64_t(o.cropSize) * outH / outW);
    if (h < 1 || int64_t(x) + w > shownW || int64_t(y) + h > shownH) {
      if (error)
        *error = "the crop " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                 " does not lie inside the " + std::to_string(shownW) + "x" + std::to_string(shownH) + " image";
      return false;
    }
  } else {
    // The largest block of the output's shape, centred.
    if (int64_t(shownW) * outH > int64_t(shownH) * outW)
      h = shownH, w = int(int64_t(h) * outW / outH);
    else
      w = shownW, h = int(int64_t(w) * outH / outW);
    w = std::max(w, 1), h = std::max(h, 1);
    x = (shownW - w) / 2, y = (shownH - h) / 2;
  }
  if (shownW != image.width || shownH != image.height) {
    // Into the decoded pixels: edges scaled and rounded down, the block kept inside.
    auto scaleX = [&](int64_t v) { return int(v * image.width / shownW); };
    auto scaleY = [&](int64_t v) { return int(v * image.height / shownH); };
    const int x2 = scaleX(int64_t(x) + w), y2 = scaleY(int64_t(y) + h);
    x = scaleX(x), y = scaleY(y);
    w = std::max(1, x2 - x), h = std::max(1, y2 - y);
    x = std::min(x, image.width - w), y = std::min(y, image.height - h);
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

DecodeGoal decodeGoalFor(const ImportOptions& o) {
  DecodeGoal goal;
  goal.outW = o.source ? 640 : game::kPictureSize;
  goal.outH = o.source ? 400 : game::kPictureSize;
  goal.cropWidth = o.cropRegion ? o.cropSize : 0;
  return goal;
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
    targets.push_back(existing.value_or(Folder::hostNameFor(n)));
  }
  Quantised q;
  if (!quantisePhoto(picture, o.dither, q, &r.error)) return r;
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
    } else if (std::optional<std::string> old = folder->findDosName(base + ".DAT")) {
      // An introduction left by an erased or replaced puzzle belongs to another picture.
      if (!folder->remove(*old, &why)) {
        r.error = why + " (in " + o.drive.string() + ")";
        return r;
      }
      r.removed.push_back(*old);
    }
  }
  r.ok = true;
  return r;
}

}  // namespace tx::tools
