// PNG through libpng. libpng reports errors by longjmp, so everything that lives across
// the jump is owned by the caller and reached through one pointer that never changes.
#include <png.h>

#include <cstring>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

struct PngJob {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  uint64_t maxPixels = 0;
  std::string why;
  bool tooLarge = false;  // why is then the whole reason
  std::vector<uint8_t> pixels;  // 3 or 4 bytes a pixel, as libpng gives them
  uint32_t width = 0, height = 0;
  int channels = 0;
  int orientation = 1;
};

// The eXIf chunk's orientation.
int chunkOrientation(png_structp png, png_infop info) {
  png_uint_32 size = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(png, info, &size, &exif) && exif) return exifOrientation({exif, size});
  return 1;
}

void readBytes(png_structp png, png_bytep out, size_t n) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (n > job->bytes.size() - job->pos) png_error(png, "the file ends early");
  std::memcpy(out, job->bytes.data() + job->pos, n);
  job->pos += n;
}

[[noreturn]] void onError(png_structp png, png_const_charp msg) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  if (job->why.empty()) job->why = msg && *msg ? msg : "damaged";
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Everything that may jump. No object with a destructor is made here.
bool readPng(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, job, readBytes);
  // Ancillary chunks are bounded too: a few hundred of them, 8 MB at most each.
  png_set_chunk_cache_max(png, 256);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  job->width = w, job->height = h;
  if (uint64_t(w) * h > job->maxPixels) {
    job->why = tooLargeReason(w, h, job->maxPixels);
    job->tooLarge = true;
    return false;
  }
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  if ((channels != 3 && channels != 4) || rowBytes != size_t(w) * size_t(channels)) {
    job->why = "an unexpected pixel layout";
    return false;
  }
  job->pixels.resize(rowBytes * h);
  job->channels = channels;
  // Row by row into the picture; an interlaced file's later passes fill in the rows.
  for (int p = 0; p < passes; ++p)
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, job->pixels.data() + rowBytes * y, nullptr);
  // The chunk is read where it belongs, before the pixels; the end of the file is not
  // read for one, so that a file cut short after its pixels still gives its picture.
  job->orientation = chunkOrientation(png, info);
  return true;
}

}  // namespace

bool decodePng(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why) {
  out = {};
  PngJob job;
  job.bytes = bytes;
  job.maxPixels = goal.maxPixels;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    why = "out of memory";
    return false;
  }
  bool ok = false;
  try {
    ok = readPng(png, info, &job);
  } catch (const std::bad_alloc&) {
    job.why = "out of memory";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    why = job.tooLarge ? job.why : "not a readable PNG (" + job.why + ")";
    return false;
  }
  if (job.channels == 4) {
    // Laid over black, packed down to three bytes a pixel in the same buffer.
    const size_t count = size_t(job.width) * job.height;
    uint8_t* px = job.pixels.data();
    for (size_t i = 0; i < count; ++i) {
      const unsigned a = px[4 * i + 3];
      for (size_t k = 0; k < 3; ++k) px[3 * i + k] = uint8_t((px[4 * i + k] * a + 127) / 255);
    }
    job.pixels.resize(count * 3);
  }
  out.image.width = int(job.width), out.image.height = int(job.height);
  out.image.rgb = std::move(job.pixels);
  out.storedWidth = job.width, out.storedHeight = job.height;
  out.orientation = job.orientation;
  return true;
}

}  // namespace tx::tools
