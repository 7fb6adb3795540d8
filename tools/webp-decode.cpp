// WebP through libwebp: lossy and lossless, scaled as it decodes where the picture is
// larger than its use needs; an animation gives its first frame.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

bool fail(std::string& why, const char* what) {
  // The result is false for every reason, so a caller can set why and leave in one statement.
  why = std::string("not a readable WebP (") + what + ")";
  return false;
}

// The orientation in the EXIF chunk, which some writers start with "Exif\0\0".
int chunkOrientation(const WebPData& data) {
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
  // A container that cannot be taken apart is no failure here: it counts as upright, 1, and the
  // decoding itself decides whether the file is readable.
  if (!demux) return 1;
  WebPChunkIterator it;
  int orientation = 1;
  if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &it)) {
    // This is a view of the chunk, not a copy, so it is read before the iterator is released.
    std::span<const uint8_t> exif(it.chunk.bytes, it.chunk.size);
    // The length is tested first, so memcmp never reads beyond a short chunk.
    if (exif.size() > 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0) exif = exif.subspan(6);
    orientation = exifOrientation(exif);
    WebPDemuxReleaseChunkIterator(&it);
  }
  return orientation;
}

// Premultiplied RGBA, which is the picture laid over black, into three bytes a pixel.
RgbImage fromPremultiplied(const uint8_t* rgba, int w, int h, int stride) {
  // stride is the length of a source row in bytes and may exceed 4 * w, so each pixel's place is
  // worked out from it. Three of every four bytes are copied and alpha is dropped.
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(img.at(x, y), rgba + size_t(y) * size_t(stride) + size_t(x) * 4, 3);
  return img;
}

}  // namespace

bool decodeWebp(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why) {
  out = {};
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &f) != VP8_STATUS_OK) return fail(why, "a damaged header");
  if (f.width < 1 || f.height < 1) return fail(why, "a bad picture size");
  const WebPData data{bytes.data(), bytes.size()};
  out.storedWidth = uint64_t(f.width), out.storedHeight = uint64_t(f.height);
  // Found before any pixels are decoded, because leastScale below takes it.
  out.orientation = chunkOrientation(data);

  if (f.has_animation) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return fail(why, "the library's version");
    // The lower-case rgb in MODE_rgbA means premultiplied colour, which fromPremultiplied expects.
    options.color_mode = MODE_rgbA;
    options.use_threads = 0;
    // An animation is decoded at full canvas size whatever the goal's scale, so the full size is
    // held against the limit, before the decoder allocates its canvas.
    if (uint64_t(f.width) * uint64_t(f.height) > goal.maxPixels) {
      why = tooLargeReason(uint64_t(f.width), uint64_t(f.height), goal.maxPixels);
      return false;
    }
    std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> dec(WebPAnimDecoderNew(&data, &options),
                                                                     WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!dec || !WebPAnimDecoderGetInfo(dec.get(), &info)) return fail(why, "a damaged animation");
    uint8_t* frame = nullptr;
    int timestamp = 0;
    // frame points into the decoder's own canvas, so it must be copied before dec is destroyed.
    if (!WebPAnimDecoderGetNext(dec.get(), &frame, &timestamp) || !frame) return fail(why, "a damaged first frame");
    out.storedWidth = info.canvas_width, out.storedHeight = info.canvas_height;
    out.image = fromPremultiplied(frame, int(info.canvas_width), int(info.canvas_height), int(info.canvas_width) * 4);
    return true;
  }

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return fail(why, "the library's version");
  int w = f.width, h = f.height;
  // The scaler averages areas: used only where it takes the picture down by half or more.
  const double least = goal.leastScale(uint64_t(w), uint64_t(h), out.orientation);
  if (least <= 0.5) {
    // Rounding up keeps each side at or above the size needed: 4001 x 3000 at 0.25 becomes 1001 x
    // 750. At 0.6 this branch is skipped and the picture is decoded in full.
    w = std::max(1, int(std::ceil(w * least))), h = std::max(1, int(std::ceil(h * least)));
    config.options.use_scaling = 1;
    config.options.scaled_width = w, config.options.scaled_height = h;
  }
  // Here the limit applies to the size after scaling, so a picture too large as stored can still
  // pass when it is decoded small enough.
  if (uint64_t(w) * uint64_t(h) > goal.maxPixels) {
    why = tooLargeReason(uint64_t(w), uint64_t(h), goal.maxPixels);
    return false;
  }
  // With alpha a pixel takes four bytes, premultiplied; without it three, already in RgbImage's
  // layout, so whole rows can be copied below.
  config.output.colorspace = f.has_alpha ? MODE_rgbA : MODE_RGB;
  // WebPDecode allocates the output buffer itself. This frees it on every way out, after a failed
  // decode too, and after the pixels have been copied on success.
  struct Release {
    WebPDecBuffer* buffer;
    ~Release() { WebPFreeDecBuffer(buffer); }
  } release{&config.output};
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  if (status != VP8_STATUS_OK) {
    return fail(why, status == VP8_STATUS_NOT_ENOUGH_DATA ? "the file ends early" : "damaged");
  }
  const WebPRGBABuffer& rgba = config.output.u.RGBA;
  if (f.has_alpha) {
    out.image = fromPremultiplied(rgba.rgba, config.output.width, config.output.height, rgba.stride);
  } else {
    // The sizes come from the output buffer, since after scaling they differ from f.width and
    // f.height.
    out.image = RgbImage::blank(config.output.width, config.output.height);
    for (int y = 0; y < config.output.height; ++y)
      std::memcpy(out.image.at(0, y), rgba.rgba + size_t(y) * size_t(rgba.stride), size_t(config.output.width) * 3);
  }
  return true;
}

}  // namespace tx::tools
