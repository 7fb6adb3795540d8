/*
 * Hands its arguments to tools::quantisePhoto and returns that call's result as its own.
 */
#include "host/web/portable-quantise.h"

namespace tx::web {

bool portableQuantise(const tools::RgbImage& image, tools::Dither dither, tools::Quantised& out, std::string* error) {
  return tools::quantisePhoto(image, dither, out, error);
}

}  // namespace tx::web
