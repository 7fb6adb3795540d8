/*
 * Picks a decoder by the first bytes of a picture, without looking at its file name, and turns the
 * outcome into an upright picture or a reason for the failure. A path enters through
 * loadImageFile, which checks the opened file and then either streams a JPEG to its decoder or
 * reads the bytes into memory for decodeImage. Both routes end in finish, so orientation, the
 * recorded full size and the error text are handled alike. The Decoded and the reason string are
 * local to each call.
 */
#include "tools/image-file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/image-decoders.h"

#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace tx::tools {

namespace {

bool startsWith(std::span<const uint8_t> b, std::string_view magic) {
  // The size test comes first so that a short span is not read past its end. The cast matters
  // where char is signed: 0xFF would otherwise compare as -1 and not match.
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin(),
                                                [](char m, uint8_t c) { return uint8_t(m) == c; });
}

// A megapixel here is 2^20 pixels: 64 << 20 gives "64-megapixel", while 1000000 is no whole
// multiple and gives "1000000-pixel".
std::string megapixels(uint64_t pixels) {
  return pixels % (1u << 20) == 0 ? std::to_string(pixels >> 20) + "-megapixel"
                                  : std::to_string(pixels) + "-pixel";
}

// Closes the descriptor however the read ends.
struct Fd {
  int fd;
  ~Fd() {
    // A failed open and a descriptor handed on to a stream are both -1 and are skipped.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// The size named is the caller's choice: the JPEG decoder passes the reduced size, not the stored
// one.
std::string tooLargeReason(uint64_t width, uint64_t height, uint64_t maxPixels) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
         megapixels(maxPixels) + " limit";
}

namespace {

// The ISO media file brands of HEIF pictures: the major brand and the compatible ones.
const char* heifKind(std::span<const uint8_t> b) {
  if (b.size() < 16 || !std::equal(b.begin() + 4, b.begin() + 8, "ftyp")) return nullptr;
  const uint64_t boxSize = uint64_t(b[0]) << 24 | uint64_t(b[1]) << 16 | uint64_t(b[2]) << 8 | b[3];
  // The brand list ends with its box, but within the data and the first 4096 bytes. A box size of
  // 24 gives brands at 8, 16 and 20; a size below 16 leaves only the major brand.
  const size_t end = size_t(std::min<uint64_t>(std::max<uint64_t>(boxSize, 16), std::min<uint64_t>(b.size(), 4096)));
  bool heic = false, avif = false, image = false;
  // The first step is 8 to pass over the minor version at offset 12, which is no brand.
  for (size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
    const std::string brand(b.begin() + long(at), b.begin() + long(at) + 4);
    avif |= brand == "avif" || brand == "avis";
    heic |= brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc" ||
            brand == "hevx";
    image |= brand == "mif1" || brand == "msf1";
  }
  // Decided after all the brands are gathered, since an AVIF file may also list the general mif1.
  return avif ? "AVIF" : heic || image ? "HEIC" : nullptr;
}

using namespace std::literals;

// Formats people have that are not read, by their signatures, with what to do.
struct Unread {
  std::string_view magic;
  size_t at;
  const char* what;
};
constexpr Unread kUnread[] = {
    {"\xFF\x0A"sv, 0, "a JPEG XL picture"},
    {"JXL \r\n\x87\n"sv, 4, "a JPEG XL picture"},
    {"jP  \r\n\x87\n"sv, 4, "a JPEG 2000 picture"},
    {"\xFF\x4F\xFF\x51"sv, 0, "a JPEG 2000 picture"},
    {"8BPS"sv, 0, "a Photoshop document"},
    {"%PDF"sv, 0, "a PDF document"},
    {"<svg"sv, 0, "an SVG drawing"},
    {"<?xml"sv, 0, "an XML file (an SVG drawing?)"},
    {"qoif"sv, 0, "a QOI picture"},
    {"\0\0\1\0"sv, 0, "a Windows icon"},
};

// The decoded picture upright, its own size kept when it was reduced; or the failure.
bool finish(bool ok, Decoded& d, const std::string& why, RgbImage& out, std::string* error) {
  if (ok) {
    RgbImage& img = d.image;
    // Compared before the turn, while both sizes are still in stored axes. An 8000 x 6000 photo
    // decoded at 2/8 is 2000 x 1500 and records 8000 x 6000.
    if (uint64_t(img.width) != d.storedWidth || uint64_t(img.height) != d.storedHeight)
      img.fullWidth = int(d.storedWidth), img.fullHeight = int(d.storedHeight);
    out = applyOrientation(std::move(img), d.orientation);
    return true;
  }
  out = {};
  if (error) *error = why;
  return false;
}

}  // namespace

bool decodeImage(std::span<const uint8_t> bytes, const DecodeGoal& goal, RgbImage& out, std::string* error) {
  std::string why;
  bool ok = false;
  Decoded d;
  auto at = [&](std::string_view magic, size_t offset) {
    // subspan needs an offset within the span, so this test must come first.
    return bytes.size() >= offset && startsWith(bytes.subspan(offset), magic);
  };
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) {
    ok = decodePng(bytes, goal, d, why);
  } else if (startsWith(bytes, "\xFF\xD8\xFF")) {
    ok = decodeJpeg(bytes, goal, d, why);
  } else if (startsWith(bytes, "BM")) {
    ok = decodeBmp(bytes, goal, d, why);
  } else if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) {
    ok = decodeGif(bytes, goal, d, why);
  } else if (startsWith(bytes, "RIFF") && at("WEBP", 8)) {
    // RIFF also holds sound and video, so the form type at offset 8 decides.
    ok = decodeWebp(bytes, goal, d, why);
  } else if (startsWith(bytes, std::string_view("II*\0", 4)) || startsWith(bytes, std::string_view("MM\0*", 4))) {
    ok = decodeTiff(bytes, goal, d, why);
  } else if (const char* kind = heifKind(bytes)) {
    ok = decodeHeif(bytes, goal, kind, d, why);
  } else {
    why = std::string("not a picture that is read (") + kFormatsRead + ")";
    for (const Unread& u : kUnread)
      if (at(u.magic, u.at)) {
        why = std::string(u.what) + ", which is not read: save it as PNG or JPEG first";
        break;
      }
  }
  return finish(ok, d, why, out, error);
}

bool decodeImage(std::span<const uint8_t> bytes, RgbImage& out, std::string* error, uint64_t maxPixels) {
  DecodeGoal goal;
  goal.maxPixels = maxPixels;
  return decodeImage(bytes, goal, out, error);
}

bool loadImageFile(const std::filesystem::path& path, RgbImage& out, std::string* error, const DecodeGoal& goal) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Without blocking, so that a FIFO is refused rather than waited on.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (f.fd < 0) return fail(errno == ENOENT ? "no such file" : std::string("cannot open the file: ") + std::strerror(errno));
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced meanwhile.
  if (::fstat(f.fd, &st) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("a folder, not a picture");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  if (uint64_t(st.st_size) > kMaxImageFileBytes)
    return fail("the file is larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MB");
  // A JPEG, the large photo's format, is decoded as it is read.
  uint8_t head[3] = {};
  // pread leaves the file position at 0, so the stream or the read loop below still starts at the
  // first byte.
  if (::pread(f.fd, head, 3, 0) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    std::FILE* file = ::fdopen(f.fd, "rb");
    if (!file) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    // Only after fdopen has succeeded: until then the guard must still close the descriptor, and
    // afterwards it would close it a second time.
    f.fd = -1;  // the stream closes it
    std::string why;
    Decoded d;
    const bool ok = decodeJpegFile(file, goal, d, why);
    std::fclose(file);
    return finish(ok, d, why, out, error);
  }
  std::vector<uint8_t> bytes(size_t(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;  // it shrank while read: what is there is decoded
    got += size_t(n);
  }
  bytes.resize(got);
  return decodeImage(bytes, goal, out, error);
}

std::string decoderVersions() {
  auto dotted = [](int v) { return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 255) + "." + std::to_string(v & 255); };
  std::string tiff = TIFFGetVersion();
  // Keeps the first line only; without a line break, find gives npos and the whole text stays.
  tiff = tiff.substr(0, tiff.find('\n'));
#define TX_TEXT(x) #x
// The second macro makes its argument expand first; TX_TEXT alone would give the macro's name
// instead of its value.
#define TX_VALUE(x) TX_TEXT(x)
  return std::string("libpng ") + png_get_libpng_ver(nullptr) + ", libjpeg-turbo " + TX_VALUE(LIBJPEG_TURBO_VERSION) +
         ", giflib " + std::to_string(GIFLIB_MAJOR) + "." +
         std::to_string(GIFLIB_MINOR) + "." + std::to_string(GIFLIB_RELEASE) + ", libwebp " +
         dotted(WebPGetDecoderVersion()) + ", libheif " + heif_get_version() + " (HEVC " +
         (heif_have_decoder_for_format(heif_compression_HEVC) ? "yes" : "no") + ", AV1 " +
         (heif_have_decoder_for_format(heif_compression_AV1) ? "yes" : "no") + "), " + tiff;
#undef TX_VALUE
#undef TX_TEXT
}

}  // namespace tx::tools
