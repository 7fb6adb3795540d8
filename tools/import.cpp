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

namespace {

constexpr const char* kUsage =
    "usage: tesserix-import [--drive DIR] [--name NAME] [--crop X,Y,SIZE | --crop centre]\n"
    "                       [--dither fs|ordered|none] [--intro \"line\" ...] [--source] [--force] IMAGE...\n"
    "Reads PNG, JPEG and uncompressed BMP pictures of up to 64 megapixels (8192 x 8192)\n"
    "and files of up to 256 MB.\n";

bool parseCrop(const std::string& v, ImportOptions& o) {
  if (v == "centre" || v == "center") {
    o.cropRegion = false;
    return true;
  }
  int vals[3];
  const char* p = v.data();
  const char* end = v.data() + v.size();
  for (int i = 0; i < 3; ++i) {
    auto [next, ec] = std::from_chars(p, end, vals[i]);
    if (ec != std::errc() || vals[i] < 0) return false;
    p = next;
    if (i < 2) {
      if (p == end || *p != ',') return false;
      ++p;
    }
  }
  if (p != end || vals[2] < 1) return false;
  o.cropRegion = true;
  o.cropX = vals[0], o.cropY = vals[1], o.cropSize = vals[2];
  return true;
}

// One introduction line as the game's text item grammar reads it back: an item ends at a
// comma and loses its leading spaces unless it is quoted, and a quoted item runs to the
// next quote. So a line with a comma or leading spaces is quoted; its quotes, which a
// quoted item cannot hold, become the full-width “ and ”, as does a quote that would
// open the line. Every other line is written as it is. (Works on the Shift-JIS bytes:
// a quote, comma or space is never the second byte of a two-byte character.)
struct IntroItem {
  std::string shown, written;
};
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

// The base name for the k-th image of a batch, never one already used in this run.
std::string baseFor(const ImportOptions& o, const fs::path& image, std::set<std::string>& used) {
  std::string wanted = o.name.empty() ? image.stem().string() : o.name.substr(0, o.name.find('.'));
  std::string base = game::dosBaseName(wanted);
  for (int n = 2; used.count(base); ++n) {
    std::string digits = std::to_string(n);
    base = game::dosBaseName(wanted).substr(0, 8 - digits.size()) + digits;
  }
  used.insert(base);
  return base;
}

}  // namespace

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

int runImport(const std::vector<std::string>& args, const fs::path& defaultDrive, std::ostream& out, std::ostream& err) {
  ImportOptions o;
  o.drive = defaultDrive;
  std::vector<fs::path> images;
  auto usage = [&](const std::string& why) {
    err << "tesserix-import: " << why << "\n" << kUsage;
    return 2;
  };
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (optionsEnd || a.size() < 2 || a[0] != '-') {
      images.emplace_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (size_t eq = a.find('='); eq != std::string::npos) value = a.substr(eq + 1), a = a.substr(0, eq), hasValue = true;
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a == "--source" || a == "--force") {
      (a == "--source" ? o.source : o.force) = true;
    } else if (a == "--drive" || a == "--name" || a == "--crop" || a == "--dither" || a == "--intro") {
      if (!takeValue()) return usage(a + " needs a value");
      if (a == "--drive") {
        o.drive = value;
      } else if (a == "--name") {
        if (game::dosBaseName(value.substr(0, value.find('.')), "").empty()) return usage("--name " + value + " holds no character a DOS name can have");
        o.name = value;
      } else if (a == "--crop") {
        if (!parseCrop(value, o)) return usage("--crop takes X,Y,SIZE or centre, not " + value);
      } else if (a == "--dither") {
        if (value == "fs") o.dither = Dither::kFloydSteinberg;
        else if (value == "ordered") o.dither = Dither::kOrdered;
        else if (value == "none") o.dither = Dither::kNone;
        else return usage("--dither takes fs, ordered or none, not " + value);
      } else {
        if (o.intro.size() == game::kIntroMaxLines) return usage("at most three --intro lines");
        if (value.find_first_of("\r\n") != std::string::npos) return usage("an --intro line holds a line break");
        bool ok = true;
        const std::string sjis = machine::utf8ToSjis(value, &ok);
        if (!ok) return usage("--intro line \"" + value + "\" has characters with no Shift-JIS form");
        if (introItem(sjis).shown.size() > 38)
          out << "tesserix-import: note: the game shows the first 38 bytes of the line \"" << value << "\"\n";
        o.intro.push_back(value);
      }
    } else {
      return usage("unknown option " + a);
    }
  }
  if (images.empty()) return usage("no image given");
  if (o.source && !o.intro.empty()) return usage("--intro belongs to a puzzle, not to a --source picture");
  std::string folderError;
  if (!Folder::open(o.drive, &folderError)) {
    err << "tesserix-import: cannot make the drive folder " << o.drive.string() << ": " << folderError << "\n";
    return 1;
  }

  std::set<std::string> used;
  int done = 0;
  for (size_t k = 0; k < images.size(); ++k) {
    const fs::path& image = images[k];
    std::string why;
    RgbImage rgb;
    if (!loadImageFile(image, rgb, &why)) {
      err << "tesserix-import: " << image.string() << ": " << why << "\n";
      continue;
    }
    std::string base = baseFor(o, image, used);
    ImportResult r = importPicture(rgb, base, o);
    if (!r.ok) {
      err << "tesserix-import: " << image.string() << ": " << r.error << "\n";
      continue;
    }
    ++done;
    out << "[" << (k + 1) << "/" << images.size() << "] " << image.string() << " -> " << (o.drive / r.written[0]).string();
    std::ostringstream de;
    de << std::fixed << std::setprecision(1) << r.meanDeltaE;
    out << " (16 colours, mean error " << de.str() << " delta E)\n";
  }
  out << "imported " << done << " of " << images.size() << (images.size() == 1 ? " image" : " images") << " into "
      << o.drive.string() << "\n";
  return done == int(images.size()) ? 0 : 1;
}

}  // namespace tx::tools
