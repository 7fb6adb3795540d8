#include "tools/image-file.h"

// The resampler is compiled here, private to this file. It works on pictures already
// decoded and bounded; no file's bytes ever reach it.
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace tx::tools {

RgbImage resampleRegion(const RgbImage& image, int x, int y, int w, int h, int outW, int outH) {
  RgbImage out = RgbImage::blank(outW, outH);
  stbir_resize_uint8_srgb_edgemode(image.at(x, y), w, h, image.width * 3, out.rgb.data(), outW, outH, outW * 3, 3,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP);
  return out;
}

}  // namespace tx::tools
