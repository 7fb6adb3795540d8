/*
 * Encodes an RgbImage in memory as PNG, JPEG or BMP. The first two go through libpng and libjpeg,
 * whose errors jump back into writePng or writeJpeg; the public function then releases the
 * library's objects and returns an empty vector. BMP needs no library and is put together byte by
 * byte.
 */
#include "tools/image-encode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tx::tools {

namespace {

void appendPng(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void flushPng(png_structp) {}
// libpng does not allow its error handler to return, so this jumps to the setjmp in writePng.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// The vector and the libpng structs belong to encodePng, so a jump back to setjmp skips no
// destructor here and the caller can clean up either way.
bool writePng(png_structp png, png_infop info, const RgbImage* image, bool interlaced, std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, appendPng, flushPng);
  png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Adam7 takes seven passes and a plain picture one. Every pass is given all the rows, and libpng
  // picks the pixels it needs.
  const int passes = png_set_interlace_handling(png);
  for (int p = 0; p < passes; ++p)
    for (int y = 0; y < image->height; ++y) png_write_row(png, image->at(0, y));
  png_write_end(png, nullptr);
  return true;
}

// err must stay the first member: jpegFailed casts the pointer to it into a pointer to the whole
// struct.
struct JpegFailure {
  jpeg_error_mgr err{};
  std::jmp_buf jump{};
};
[[noreturn]] void jpegFailed(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); }

bool writeJpeg(jpeg_compress_struct* c, JpegFailure* f, const RgbImage* image, int quality, bool progressive,
               unsigned char** buffer, unsigned long* size) {
  // Set before jpeg_create_compress, as that call can already fail.
  if (setjmp(f->jump)) return false;
  jpeg_create_compress(c);
  jpeg_mem_dest(c, buffer, size);
  c->image_width = JDIMENSION(image->width);
  c->image_height = JDIMENSION(image->height);
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, quality, TRUE);
  if (progressive) jpeg_simple_progression(c);
  jpeg_start_compress(c, TRUE);
  while (c->next_scanline < c->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image->at(0, int(c->next_scanline)));
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

// Low byte first, as BMP wants it, whatever the machine's own order: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

}  // namespace

std::vector<uint8_t> encodePng(const RgbImage& image, bool interlaced) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || !writePng(png, info, &image, interlaced, &out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality, bool progressive) {
  JpegFailure f;
  // Zeroed so that jpeg_destroy_compress finds null pointers if creation fails early.
  jpeg_compress_struct c{};
  c.err = jpeg_std_error(&f.err);
  // Replaces the library's default handler, which would end the program.
  f.err.error_exit = jpegFailed;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  if (writeJpeg(&c, &f, &image, quality, progressive, &buffer, &size)) out.assign(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  // libjpeg allocates this with malloc, so it is freed here; it is still null after an early
  // failure.
  std::free(buffer);
  return out;
}

std::vector<uint8_t> encodeBmp(const RgbImage& image) {
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
  const uint32_t stride = (uint32_t(image.width) * 3 + 3) / 4 * 4;
  const uint32_t dataBytes = stride * uint32_t(image.height);
  std::vector<uint8_t> b{'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels.
  put32(b, 54 + dataBytes), put32(b, 0), put32(b, 54);
  put32(b, 40), put32(b, uint32_t(image.width)), put32(b, uint32_t(image.height));
  put16(b, 1), put16(b, 24), put32(b, 0), put32(b, dataBytes), put32(b, 2835), put32(b, 2835), put32(b, 0), put32(b, 0);
  // A positive height in the header means the bottom row comes first.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.at(x, y);
      b.push_back(p[2]), b.push_back(p[1]), b.push_back(p[0]);
    }
    b.resize(b.size() + (stride - uint32_t(image.width) * 3), 0);
  }
  return b;
}

}  // namespace tx::tools
