// The tesserix-import command line: options, the images read from files, one line of
// progress per image.
#include <charconv>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "machine/charset/charset.h"
#include "msdos/sjis-bytes.h"
#include "platform/formats/dos-name.h"
#include "pictures/formats/intro-file.h"
#include "tools/folder-files.h"
#include "tools/image-file.h"
#include "tools/import.h"

namespace tx::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tesserix-import [--drive DIR] [--name NAME] [--crop X,Y,SIZE | --crop centre]\n"
    "                       [--dither fs|ordered|none] [--intro \"line\" ...] [--source] [--force] IMAGE...\n"
    "Reads PNG, JPEG (also CMYK), BMP, GIF (its first frame), WebP, HEIC, AVIF and TIFF\n"
    "files of up to 256 MB; a large photo is decoded reduced to what its use needs, up to\n"
    "64 megapixels (8192 x 8192) decoded.\n";

// Writes the crop fields only once the whole text has parsed, so a refused value leaves the
// options as they were. "10,20,300" becomes x 10, y 20, size 300; "10,20" fails for want of a
// second comma. Whether the block fits is checked later, in preparePicture, when the image's size
// is known.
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
    // The order matters: from_chars leaves the number unset when it fails, so ec is looked at
    // first. It also accepts a minus sign, hence the test for negatives.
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

// A DOS base name from UTF-8 text, as the game's own picture creation may name a puzzle:
// in Shift-JIS (kana and kanji too), ASCII letters in upper case, characters a DOS name
// cannot hold dropped, cut to 8 bytes between characters. *cut: something was cut off.
std::string sjisBaseName(std::string_view utf8, bool* cut = nullptr) {
  const std::string sjis = machine::utf8ToSjis(utf8);
  std::string out;
  bool lost = false;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(sjis[i]);
    std::string ch;
    if (msdos::isSjisLead(c) && i + 1 < sjis.size() && msdos::isSjisTrail(static_cast<unsigned char>(sjis[i + 1])))
      ch = sjis.substr(i++, 2);
    else if (c < 0x80)
      ch = std::string(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c));
    else if (c >= 0xA1 && c <= 0xDF)  // half-width kana
      ch = std::string(1, char(c));
    if (ch.empty() || !game::isValidDosName(ch)) continue;
    if (out.size() + ch.size() > 8) {
      lost = true;
      break;
    }
    out += ch;
  }
  if (cut) *cut = lost;
  if (!out.empty() && !game::isValidDosName(out)) out = out.substr(0, 7) + "_";  // a device name
  return out;
}

// The n-th name of a base already taken: the number after it where there is room, else
// in place of its end after a "~" (HOLIDA~2), cut between characters.
std::string numbered(const std::string& base, int n) {
  const std::string digits = std::to_string(n);
  if (base.size() + digits.size() <= 8) return base + digits;
  const std::string tail = "~" + digits;
  size_t keep = 0;
  for (size_t i = 0; i < base.size();) {
    const size_t len = msdos::isSjisLead(static_cast<unsigned char>(base[i])) ? 2 : 1;
    if (i + len + tail.size() > 8) break;
    i += len, keep = i;
  }
  return base.substr(0, keep) + tail;
}

// Whether a picture of this base name is on the drive already.
bool taken(const Folder& folder, const std::string& base, bool source) {
  if (!source) return folder.findDosName(base + ".GR4").has_value();
  for (const char* ext : {".B1", ".R1", ".G1", ".E1", ".RGB"})
    if (folder.findDosName(base + ext)) return true;
  return false;
}

// The base name for an image of a batch, never one already used in this run. A name
// given with --name, or a file's whole name, is the named puzzle: kept even when it
// exists, so that it is refused or, with --force, replaced. A file name that had to be
// cut (IMG_20240101_... and IMG_20240102_... both begin IMG_2024) names no puzzle for
// sure, so it never takes an existing one: it gets a number instead.
std::string baseFor(const ImportOptions& o, const fs::path& image, const Folder& folder, std::set<std::string>& used) {
  bool cut = false;
  std::string base = o.name.empty() ? sjisBaseName(image.stem().string(), &cut) : sjisBaseName(o.name.substr(0, o.name.find('.')));
  if (base.empty()) base = "PICTURE";
  const std::string first = base;
  for (int n = 2; used.count(base) || (cut && taken(folder, base, o.source)); ++n) base = numbered(first, n);
  used.insert(base);
  return base;
}

}  // namespace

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
        bool ok = true;
        machine::utf8ToSjis(value, &ok);
        if (!ok) return usage("--name " + value + " has characters with no Shift-JIS form");
        if (sjisBaseName(value.substr(0, value.find('.'))).empty())
          return usage("--name " + value + " holds no character a DOS name can have");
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
  std::optional<Folder> folder = Folder::open(o.drive, &folderError);
  if (!folder) {
    err << "tesserix-import: cannot make the drive folder " << o.drive.string() << ": " << folderError << "\n";
    return 1;
  }

  std::set<std::string> used;
  int done = 0;
  for (size_t k = 0; k < images.size(); ++k) {
    const fs::path& image = images[k];
    std::string why;
    RgbImage rgb;
    if (!loadImageFile(image, rgb, &why, decodeGoalFor(o))) {
      err << "tesserix-import: " << image.string() << ": " << why << "\n";
      continue;
    }
    std::string base = baseFor(o, image, *folder, used);
    ImportResult r = importPicture(rgb, base, o);
    if (!r.ok) {
      err << "tesserix-import: " << image.string() << ": " << r.error << "\n";
      continue;
    }
    ++done;
    out << "[" << (k + 1) << "/" << images.size() << "] " << image.string() << " -> "
        << (o.drive / Folder::shownName(r.written[0])).string();
    std::ostringstream de;
    de << std::fixed << std::setprecision(1) << r.meanDeltaE;
    out << " (16 colours, mean error " << de.str() << " delta E)\n";
  }
  out << "imported " << done << " of " << images.size() << (images.size() == 1 ? " image" : " images") << " into "
      << o.drive.string() << "\n";
  return done == int(images.size()) ? 0 : 1;
}

}  // namespace tx::tools
