// JPEG through libjpeg (libjpeg-turbo). Errors leave by longjmp, as in the PNG decoder:
// what lives across the jump is the caller's and is reached through one pointer.
#include <csetjmp>
#include <cstdio>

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
  uint64_t maxPixels = 0;
  char message[JMSG_LENGTH_MAX] = {};
  bool tooLarge = false;  // message is then the whole reason
  RgbImage* out = nullptr;
};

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
  jpeg_mem_src(d, job->bytes.data(), static_cast<unsigned long>(job->bytes.size()));
  jpeg_read_header(d, TRUE);
  if (uint64_t(d->image_width) * d->image_height > job->maxPixels) {
    const std::string why = tooLargeReason(d->image_width, d->image_height, job->maxPixels);
    std::snprintf(job->message, sizeof job->message, "%s", why.c_str());
    job->tooLarge = true;
    return false;
  }
  d->out_color_space = JCS_RGB;
  jpeg_start_decompress(d);
  if (d->output_components != 3) {
    std::snprintf(job->message, sizeof job->message, "an unexpected pixel layout");
    return false;
  }
  *job->out = RgbImage::blank(int(d->output_width), int(d->output_height));
  while (d->output_scanline < d->output_height) {
    JSAMPROW row = job->out->rgb.data() + size_t(d->output_scanline) * d->output_width * 3;
    if (jpeg_read_scanlines(d, &row, 1) != 1) {
      std::snprintf(job->message, sizeof job->message, "the file ends early");
      return false;
    }
  }
  return true;
}

}  // namespace

bool decodeJpeg(std::span<const uint8_t> bytes, uint64_t maxPixels, RgbImage& out, std::string& why) {
  out = {};
  JpegJob job;
  job.bytes = bytes;
  job.maxPixels = maxPixels;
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

}  // namespace tx::tools
