// The importer's quantiser in the web build, where libimagequant is not to be had.
#include "host/web/portable-quantise.h"

namespace tx::tools {

bool quantise(const RgbImage& image, Dither dither, Quantised& out, std::string* error) {
  return web::portableQuantise(image, dither, out, error);
}

}  // namespace tx::tools
