#include "tools/image-file.h"

#include <fstream>
#include <iterator>
#include <vector>

// The decoders and the resampler are compiled here, private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace tx::tools {

bool decodeImage(std::span<const uint8_t> bytes, RgbImage& out, std::string* error) {
  if (bytes.size() > size_t(INT32_MAX)) {
    if (error) *error = "file too large";
    return false;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!px) {
    if (error) *error = std::string("not a readable image (") + stbi_failure_reason() + ")";
    return false;
  }
  out = RgbImage::blank(w, h);
  const size_t count = size_t(w) * size_t(h);
  for (size_t i = 0; i < count; ++i) {
    unsigned a = px[4 * i + 3];
    for (size_t k = 0; k < 3; ++k) out.rgb[3 * i + k] = uint8_t((px[4 * i + k] * a + 127) / 255);
  }
  stbi_image_free(px);
  return true;
}

bool loadImageFile(const std::filesystem::path& path, RgbImage& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  if (!in) {
    if (error) *error = std::filesystem::exists(path, ec) ? "cannot open the file" : "no such file";
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read the file";
    return false;
  }
  return decodeImage(bytes, out, error);
}

RgbImage resampleRegion(const RgbImage& image, int x, int y, int w, int h, int outW, int outH) {
  RgbImage out = RgbImage::blank(outW, outH);
  stbir_resize_uint8_srgb_edgemode(image.at(x, y), w, h, image.width * 3, out.rgb.data(), outW, outH, outW * 3, 3,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP);
  return out;
}

}  // namespace tx::tools
