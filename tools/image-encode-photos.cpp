// The formats phones and other programs write, for the importer's tests, fuzz seeds and
// benchmarks, through the same libraries that read them.
#include <gif_lib.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <memory>

#include "tools/image-encode.h"

namespace tx::tools {

std::vector<uint8_t> encodeWebp(const RgbImage& image, int quality, int orientation) {
  uint8_t* raw = nullptr;
  // The encoder returns 0 on failure. The buffer it allocates is libwebp's, to be freed with
  // WebPFree.
  const size_t size = quality < 0 ? WebPEncodeLosslessRGB(image.rgb.data(), image.width, image.height, image.width * 3, &raw)
                                  : WebPEncodeRGB(image.rgb.data(), image.width, image.height, image.width * 3,
                                                  float(quality), &raw);
  std::unique_ptr<uint8_t, void (*)(void*)> bitstream(raw, WebPFree);
  if (!size) return {};
  // The encoder's output is already a whole WebP file; only an EXIF chunk needs the mux.
  if (orientation == 1) return {raw, raw + size};
  std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxNew(), WebPMuxDelete);
  const std::vector<uint8_t> exif = exifWithOrientation(orientation, false);
  // These only point at raw and exif. The 1 passed with each below makes the mux take its own
  // copy.
  const WebPData image_{raw, size}, exifData{exif.data(), exif.size()};
  WebPData assembled{};
  if (!mux || WebPMuxSetImage(mux.get(), &image_, 1) != WEBP_MUX_OK ||
      WebPMuxSetChunk(mux.get(), "EXIF", &exifData, 1) != WEBP_MUX_OK ||
      WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
    return {};
  // The assembled file is in libwebp's memory, so it is copied out before being cleared.
  std::vector<uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

namespace {

// giflib's write callback; anything but n returned would count as a failed write.
int appendGif(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

}  // namespace

std::vector<uint8_t> encodeGif(const std::vector<RgbImage>& frames, bool interlaced) {
  if (frames.empty()) return {};
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, appendGif, &err);
  if (!gif) return {};
  GifColorType colours[256];
  // Entry i is the colour whose top bits are i: three of red, three of green, two of blue, each
  // spread over 0 to 255. Entry 204 (6, 3, 0) is 218, 109, 0.
  for (int i = 0; i < 256; ++i)
    colours[i] = {GifByteType((i >> 5) * 255 / 7), GifByteType(((i >> 2) & 7) * 255 / 7), GifByteType((i & 3) * 85)};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  bool ok = map && EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, map) != GIF_ERROR;
  EGifSetGifVersion(gif, true);
  // Sized by the first frame, so no later frame may be wider.
  std::vector<GifPixelType> line(size_t(frames[0].width));
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (const RgbImage& f : frames) {
    ok = ok && EGifPutImageDesc(gif, 0, 0, f.width, f.height, interlaced, nullptr) != GIF_ERROR;
    // Rows must be written in the order a reader expects them: for interlaced frames, every 8th
    // from 0, every 8th from 4, every 4th from 2, then the odd ones.
    for (int p = 0; ok && p < (interlaced ? 4 : 1); ++p)
      for (int y = interlaced ? kStart[p] : 0; ok && y < f.height; y += interlaced ? kStep[p] : 1) {
        for (int x = 0; x < f.width; ++x) {
          const uint8_t* px = f.at(x, y);
          // Must match the palette's layout above: 200, 100, 50 gives 6 << 5 | 3 << 2 | 0, which
          // is 204.
          line[size_t(x)] = GifPixelType((px[0] >> 5) << 5 | (px[1] >> 5) << 2 | px[2] >> 6);
        }
        ok = EGifPutLine(gif, line.data(), f.width) != GIF_ERROR;
      }
  }
  // The screen descriptor holds giflib's own copy of the map, so this one is freed here.
  GifFreeMapObject(map);
  // Closing writes the trailer and frees gif, so it is done after a failure too, and its own
  // failure discards the result.
  if (EGifCloseFile(gif, &err) == GIF_ERROR) ok = false;
  return ok ? out : std::vector<uint8_t>();
}

namespace {

// A growing file in memory for libtiff, which seeks back to fill in offsets it could not know
// earlier; plain appending would not do.
struct Sink {
  std::vector<uint8_t> bytes;
  uint64_t pos = 0;
};
tmsize_t sinkRead(thandle_t h, void* out, tmsize_t n) {
  auto* s = static_cast<Sink*>(h);
  // pos may lie past the end after a seek; that reads as nothing instead of wrapping the
  // subtraction.
  const size_t take = s->pos < s->bytes.size() ? std::min<size_t>(size_t(n), s->bytes.size() - s->pos) : 0;
  std::memcpy(out, s->bytes.data() + s->pos, take);
  s->pos += take;
  return tmsize_t(take);
}
tmsize_t sinkWrite(thandle_t h, void* data, tmsize_t n) {
  auto* s = static_cast<Sink*>(h);
  // Grows only when the write passes the end: 4 bytes at position 4 of 100 overwrite in place and
  // leave the size at 100. A gap left by a seek is filled with zeros.
  if (s->pos + uint64_t(n) > s->bytes.size()) s->bytes.resize(size_t(s->pos) + size_t(n));
  std::memcpy(s->bytes.data() + s->pos, data, size_t(n));
  s->pos += uint64_t(n);
  return n;
}
toff_t sinkSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<Sink*>(h);
  // off is unsigned, so a negative offset arrives wrapped and the addition wraps it back to the
  // right position.
  s->pos = (whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes.size() : 0) + off;
  return s->pos;
}
// Nothing to release: the sink is a local of encodeTiff and outlives the TIFF handle.
int sinkClose(thandle_t) { return 0; }
toff_t sinkSize(thandle_t h) { return static_cast<Sink*>(h)->bytes.size(); }

}  // namespace

std::vector<uint8_t> encodeTiff(const RgbImage& image, int orientation, bool lzw) {
  Sink sink;
  TIFF* tif = TIFFClientOpen("picture", "w", &sink, sinkRead, sinkWrite, sinkSeek, sinkClose, sinkSize, nullptr, nullptr);
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
  // Rows are grouped by 16, so a picture of 40 rows is stored as strips of 16, 16 and 8.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  bool ok = true;
  for (int y = 0; ok && y < image.height; ++y)
    ok = TIFFWriteScanline(tif, const_cast<uint8_t*>(image.at(0, y)), uint32_t(y), 0) == 1;
  // Closing writes what is still buffered and the directory, so sink.bytes is a complete file only
  // after this.
  TIFFClose(tif);
  return ok ? sink.bytes : std::vector<uint8_t>();
}

namespace {

// libheif's write callback; user is the vector given to heif_context_write.
heif_error appendHeif(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

std::vector<uint8_t> encodeHeif(const RgbImage& image, bool avif, int quality, int orientation) {
  std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(), heif_context_free);
  heif_encoder* raw = nullptr;
  if (!ctx || heif_context_get_encoder_for_format(ctx.get(), avif ? heif_compression_AV1 : heif_compression_HEVC, &raw)
                      .code != heif_error_Ok)
    return {};
  // Owned only once the call above has succeeded. Declared after ctx, the encoder is released
  // before the context.
  std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(raw, heif_encoder_release);
  heif_encoder_set_lossy_quality(encoder.get(), quality);
  heif_image* rawImage = nullptr;
  if (heif_image_create(image.width, image.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage).code !=
      heif_error_Ok)
    return {};
  std::unique_ptr<heif_image, void (*)(const heif_image*)> img(rawImage, heif_image_release);
  if (heif_image_add_plane(img.get(), heif_channel_interleaved, image.width, image.height, 8).code != heif_error_Ok)
    return {};
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(img.get(), heif_channel_interleaved, &stride);
  // Copied row by row because libheif may pad its rows: stride can be more than width * 3.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(plane + size_t(y) * size_t(stride), image.at(0, y), size_t(image.width) * 3);
  std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> options(heif_encoding_options_alloc(),
                                                                                   heif_encoding_options_free);
  // heif_orientation uses EXIF's numbers 1 to 8, so the value is cast as it is. The pixels are not
  // turned; the file records how to show them.
  options->image_orientation = heif_orientation(orientation);
  if (heif_context_encode_image(ctx.get(), img.get(), encoder.get(), options.get(), nullptr).code != heif_error_Ok)
    return {};
  std::vector<uint8_t> out;
  // The 1 is the version of the writer structure, which has a single callback.
  heif_writer writer{1, appendHeif};
  if (heif_context_write(ctx.get(), &writer, &out).code != heif_error_Ok) return {};
  return out;
}

}  // namespace tx::tools
