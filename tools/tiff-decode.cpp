// TIFF through libtiff's RGBA reader: the first picture of the file, any of its sample
// layouts and compressions that libtiff reads, its orientation applied by the importer.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

// The picture's bytes as libtiff's client handle. readProc, seekProc and sizeProc work on bytes
// and pos and onError writes message, so the Source must outlive the TIFF that points to it.
struct Source {
  std::span<const uint8_t> bytes;
  uint64_t pos = 0;
  std::string message = {};
};

tmsize_t readProc(thandle_t h, void* out, tmsize_t n) {
  auto* s = static_cast<Source*>(h);
  if (n < 0 || s->pos > s->bytes.size()) return 0;
  // A read past the end is shortened, not refused: with 10 bytes left, a request for 64 copies 10
  // and returns 10.
  const size_t take = size_t(std::min<uint64_t>(uint64_t(n), s->bytes.size() - s->pos));
  std::memcpy(out, s->bytes.data() + s->pos, take);
  s->pos += take;
  return tmsize_t(take);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t seekProc(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<Source*>(h);
  const uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes.size() : 0;
  // off is unsigned, so a step backwards arrives as a huge value and the 64-bit sum wraps to the
  // right place. pos may land beyond the data; readProc then gives 0.
  s->pos = base + off;
  return s->pos;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<Source*>(h)->bytes.size(); }

int onError(TIFF*, void* user, const char*, const char* fmt, va_list args) {
  auto* s = static_cast<Source*>(user);
  // Keeps the first message only, cut to 255 characters; decodeTiff reports it in place of its own
  // general wording.
  if (s->message.empty()) {
    char b[256];
    std::vsnprintf(b, sizeof b, fmt, args);
    s->message = b;
  }
  // Non-zero tells libtiff the message has been dealt with, so its global handler stays quiet.
  return 1;
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

bool decodeTiff(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why) {
  out = {};
  Source src{bytes};
  auto fail = [&](const char* what) {
    why = std::string("not a readable TIFF (") + (src.message.empty() ? what : src.message.c_str()) + ")";
    return false;
  };
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  if (!options) return fail("out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &src);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
  // 256 << 20 is 256 MiB: the limit for one allocation by libtiff, not for their sum.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(256) << 20);
  std::unique_ptr<TIFF, void (*)(TIFF*)> tif(
      TIFFClientOpenExt("picture", "rm", &src, readProc, writeProc, seekProc, closeProc, sizeProc, nullptr, nullptr,
                        options.get()),
      TIFFClose);
  if (!tif) return fail("damaged");
  char message[1024] = {};
  TIFFRGBAImage img{};
  if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&img, tif.get(), 0, message)) {
    // These two calls can explain a refusal through message alone, without onError; its text is
    // used only when the handler received none.
    if (src.message.empty()) src.message = message;
    return fail("an unknown layout");
  }
  // Declared after tif, so it is destroyed first: TIFFRGBAImageEnd runs while the file is still
  // open.
  std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> end(&img, TIFFRGBAImageEnd);
  const uint64_t w = img.width, h = img.height;
  out.storedWidth = w, out.storedHeight = h;
  if (w < 1 || h < 1) return fail("a bad picture size");
  // The sizes are 32-bit values held in 64 bits, so the product cannot overflow. The test must
  // come before raster is allocated.
  if (w * h > goal.maxPixels) {
    why = tooLargeReason(w, h, goal.maxPixels);
    return false;
  }
  // The rows as stored, top first; the importer turns them as the file's orientation says.
  const int orientation = img.orientation >= 1 && img.orientation <= 8 ? img.orientation : 1;
  // libtiff would otherwise deliver the bottom row first; asking for the orientation the file
  // already has makes it leave the rows unturned.
  img.req_orientation = uint16_t(orientation);
  std::vector<uint32_t> raster(size_t(w * h));
  if (!TIFFRGBAImageGet(&img, raster.data(), uint32_t(w), uint32_t(h))) return fail("damaged");
  out.image = RgbImage::blank(int(w), int(h));
  // Alpha comes premultiplied: the picture is already laid over black.
  for (size_t i = 0; i < raster.size(); ++i) {
    const uint32_t p = raster[i];
    // Each raster word packs four components; the macros pick them by shifts, so the machine's
    // byte order does not matter.
    out.image.rgb[3 * i] = uint8_t(TIFFGetR(p)), out.image.rgb[3 * i + 1] = uint8_t(TIFFGetG(p)),
    out.image.rgb[3 * i + 2] = uint8_t(TIFFGetB(p));
  }
  out.orientation = orientation;
  return true;
}

}  // namespace tx::tools
