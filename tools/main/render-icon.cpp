// render-icon SVG SIZE PNG: the icon at SIZE by SIZE pixels (a build tool).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/icon-raster.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: render-icon SVG SIZE PNG\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open sets the stream's fail bit, which is still set here, so one test after the copy
  // is enough to catch it.
  if (!in) {
    std::cerr << "render-icon: cannot read " << argv[1] << "\n";
    return 1;
  }
  int size = std::atoi(argv[2]);
  // atoi gives 0 for text that does not start with a number, so the lower bound refuses that as
  // well.
  if (size < 1 || size > 1024) {
    std::cerr << "render-icon: SIZE must be 1 to 1024\n";
    return 2;
  }
  tx::tools::IconDrawing d;
  // An empty string from the parser means success.
  if (auto err = tx::tools::parseIconSvg(text.str(), d); !err.empty()) {
    std::cerr << "render-icon: " << argv[1] << ": " << err << "\n";
    return 1;
  }
  auto px = tx::tools::rasteriseIcon(d, size);
  // Four bytes a pixel with no padding between rows: at size 48 a row is 192 bytes.
  if (!stbi_write_png(argv[3], size, size, 4, px.data(), size * 4)) {
    std::cerr << "render-icon: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
