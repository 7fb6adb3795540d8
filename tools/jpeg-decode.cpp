// JPEG through libjpeg (libjpeg-turbo). Errors leave by longjmp, as in the PNG decoder:
// what lives across the jump is the caller's and is reached through one pointer.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

// A progressive file may repeat its scans without end; real ones have a dozen or so.
constexpr int kMaxScans = 500;
// The decoder's own working memory (a progressive file keeps every coefficient).
constexpr long kMaxDecoderMemory = 1024L << 20;

struct JpegJob {
  jpeg_error_mgr err{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  std::span<const uint8_t> bytes;
  std::FILE* file = nullptr;  // read from here instead, a buffer at a time
  const DecodeGoal* goal = nullptr;
  char message[JMSG_LENGTH_MAX] = {};
  bool tooLarge = false;  // message is then the whole reason
  Decoded* out = nullptr;
  std::vector<uint8_t> row;  // one row of four components, for CMYK
};

// The orientation of the first APP1 marker that holds EXIF.
int markerOrientation(j_decompress_ptr d) {
  for (jpeg_saved_marker_ptr m = d->marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
      return exifOrientation({m->data + 6, m->data_length - 6});
  return 1;
}

// A CMYK pixel as a screen shows it. Files with Adobe's marker (Photoshop's and most
// others') hold the inks inverted, 255 for none.
void cmykToRgb(const uint8_t* cmyk, size_t pixels, bool inverted, uint8_t* rgb) {
  for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = uint8_t((ink * k + 127) / 255);
    }
  }
}

[[noreturn]] void onError(j_common_ptr c) {
  auto* job = reinterpret_cast<JpegJob*>(c->err);
  if (!job->message[0]) c->err->format_message(c, job->message);
  std::longjmp(job->jump, 1);
}

// Warnings go unshown, but a file that ends before its picture does is refused rather
// than finished in grey.
void onMessage(j_common_ptr c, int level) {
  if (level == -1 && c->err->msg_code == JWRN_JPEG_EOF) {
    auto* job = reinterpret_cast<JpegJob*>(c->err);
    std::snprintf(job->message, sizeof job->message, "the file ends early");
    std::longjmp(job->jump, 1);
  }
}

void onProgress(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kMaxScans) {
    auto* job = reinterpret_cast<JpegJob*>(c->err);
    std::snprintf(job->message, sizeof job->message, "more than %d scans", kMaxScans);
    std::longjmp(job->jump, 1);
  }
}

bool readJpeg(jpeg_decompress_struct* d, JpegJob* job) {
  if (setjmp(job->jump)) return false;
  jpeg_create_decompress(d);
  d->mem->max_memory_to_use = kMaxDecoderMemory;
  d->progress = &job->progress;
  if (job->file)
    jpeg_stdio_src(d, job->file);
  else
    jpeg_mem_src(d, job->bytes.data(), static_cast<unsigned long>(job->bytes.size()));
  jpeg_save_markers(d, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(d, TRUE);
  job->out->storedWidth = d->image_width, job->out->storedHeight = d->image_height;
  job->out->orientation = markerOrientation(d);
  // The scaled DCT gives M/8 of the picture for M of 1..8: the least M that keeps detail.
  const double least = job->goal->leastScale(d->image_width, d->image_height, job->out->orientation);
  d->scale_num = 8, d->scale_denom = 8;
  while (d->scale_num > 1 && double(d->scale_num - 1) / 8 >= least) --d->scale_num;
  const bool cmyk = d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK;
  d->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(d);
  if (uint64_t(d->output_width) * d->output_height > job->goal->maxPixels) {
    const std::string why = tooLargeReason(d->output_width, d->output_height, job->goal->maxPixels);
    std::snprintf(job->message, sizeof job->message, "%s", why.c_str());
    job->tooLarge = true;
    return false;
  }
  jpeg_start_decompress(d);
  if (d->output_components != (cmyk ? 4 : 3)) {
    std::snprintf(job->message, sizeof job->message, "an unexpected pixel layout");
    return false;
  }
  RgbImage& img = job->out->image;
  img = RgbImage::blank(int(d->output_width), int(d->output_height));
  if (cmyk) job->row.resize(size_t(d->output_width) * 4);
  while (d->output_scanline < d->output_height) {
    uint8_t* dest = img.rgb.data() + size_t(d->output_scanline) * d->output_width * 3;
    JSAMPROW row = cmyk ? job->row.data() : dest;
    if (jpeg_read_scanlines(d, &row, 1) != 1) {
      std::snprintf(job->message, sizeof job->message, "the file ends early");
      return false;
    }
    if (cmyk) cmykToRgb(job->row.data(), d->output_width, d->saw_Adobe_marker, dest);
  }
  return true;
}

}  // namespace

namespace {

bool decode(std::span<const uint8_t> bytes, std::FILE* file, const DecodeGoal& goal, Decoded& out, std::string& why) {
  out = {};
  JpegJob job;
  job.bytes = bytes;
  job.file = file;
  job.goal = &goal;
  job.out = &out;
  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&job.err);
  job.err.error_exit = onError;
  job.err.emit_message = onMessage;
  job.progress.progress_monitor = onProgress;
  bool ok = false;
  try {
    ok = readJpeg(&d, &job);
  } catch (const std::bad_alloc&) {
    std::snprintf(job.message, sizeof job.message, "out of memory");
  }
  jpeg_destroy_decompress(&d);
  if (!ok) {
    out = {};
    why = job.tooLarge ? std::string(job.message)
                       : std::string("not a readable JPEG (") + (job.message[0] ? job.message : "damaged") + ")";
  }
  return ok;
}

}  // namespace

bool decodeJpeg(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why) {
  return decode(bytes, nullptr, goal, out, why);
}

bool decodeJpegFile(std::FILE* file, const DecodeGoal& goal, Decoded& out, std::string& why) {
  return decode({}, file, goal, out, why);
}

}  // namespace tx::tools
