// HEIC and AVIF through libheif, which turns, mirrors and crops the picture as the file
// says (its EXIF orientation, if any, only repeats that and is not applied again).
#include <libheif/heif.h>

#include <algorithm>
#include <memory>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Context = std::unique_ptr<heif_context, Freer<heif_context, heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, Freer<const heif_image_handle, heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, Freer<const heif_image, heif_image_release>>;
using Options = std::unique_ptr<heif_decoding_options, Freer<heif_decoding_options, heif_decoding_options_free>>;

bool fail(std::string& why, const char* what, const heif_error& e) {
  why = std::string("not a readable ") + what + " (" + (e.message && *e.message ? e.message : "damaged") + ")";
  return false;
}

}  // namespace

bool decodeHeif(std::span<const uint8_t> bytes, const DecodeGoal& goal, const char* what, Decoded& out,
                std::string& why) {
  out = {};
  const bool avif = std::string_view(what) == "AVIF";
  if (!heif_have_decoder_for_format(avif ? heif_compression_AV1 : heif_compression_HEVC)) {
    why = std::string("a ") + what + " picture, but this libheif has no " + (avif ? "AV1" : "HEVC") +
          " decoder: convert it to JPEG first (heif-convert photo." + (avif ? "avif" : "heic") + " photo.jpg)";
    return false;
  }
  Context ctx(heif_context_alloc());
  if (!ctx) {
    why = "out of memory";
    return false;
  }
  // libheif refuses, before decoding, a picture wider or taller than this.
  heif_context_set_maximum_image_size_limit(ctx.get(), 1 << 16);
  heif_error e = heif_context_read_from_memory_without_copy(ctx.get(), bytes.data(), bytes.size(), nullptr);
  if (e.code != heif_error_Ok) return fail(why, what, e);
  heif_image_handle* raw = nullptr;
  e = heif_context_get_primary_image_handle(ctx.get(), &raw);
  if (e.code != heif_error_Ok || !raw) return fail(why, what, e);
  Handle handle(raw);
  // The size as shown, after the file's own turning and cropping; its stored tiles are
  // decoded whole, so this is what is decoded.
  const int w = heif_image_handle_get_width(handle.get()), h = heif_image_handle_get_height(handle.get());
  if (w < 1 || h < 1) {
    why = std::string("not a readable ") + what + " (a bad picture size)";
    return false;
  }
  const uint64_t storedW = uint64_t(heif_image_handle_get_ispe_width(handle.get()));
  const uint64_t storedH = uint64_t(heif_image_handle_get_ispe_height(handle.get()));
  if (uint64_t(w) * uint64_t(h) > goal.maxPixels || storedW * storedH > goal.maxPixels) {
    why = tooLargeReason(uint64_t(w), uint64_t(h), goal.maxPixels);
    return false;
  }
  Options options(heif_decoding_options_alloc());
  if (options) options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  // Alpha is taken too, so that it is laid over black as in the other formats.
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
  e = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  if (e.code != heif_error_Ok || !decoded) return fail(why, what, e);
  Image image(decoded);
  int stride = 0;
  const uint8_t* px = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int iw = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int ih = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!px || iw < 1 || ih < 1 || stride < iw * (alpha ? 4 : 3)) {
    why = std::string("not a readable ") + what + " (an unexpected pixel layout)";
    return false;
  }
  out.image = RgbImage::blank(iw, ih);
  for (int y = 0; y < ih; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(stride);
    uint8_t* dest = out.image.at(0, y);
    for (int x = 0; x < iw; ++x, dest += 3)
      if (alpha) {
        const unsigned a = row[4 * x + 3];
        for (int c = 0; c < 3; ++c) dest[c] = uint8_t((row[4 * x + c] * a + 127) / 255);
      } else {
        std::copy_n(row + 3 * x, 3, dest);
      }
  }
  out.storedWidth = uint64_t(iw), out.storedHeight = uint64_t(ih);
  return true;
}

}  // namespace tx::tools
