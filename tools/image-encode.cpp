/*
 * Turns RGB pictures into PNG, JPEG and BMP files in memory, and builds the EXIF block that
 * carries an orientation. libpng and libjpeg report a fatal error by calling back into pngFailed
 * or jpegFailed, which jump to the setjmp in writePng or writeJpeg, and these then return false.
 * The encodePng and encodeJpeg functions around them own the library structures and buffers, so
 * they release them in one place after success or failure. BMP needs no library and is put
 * together byte by byte.
 */
#include "tools/image-encode.h"

#include <png.h>

#include <algorithm>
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
// libpng requires that its error handler does not return.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Everything it works on belongs to the caller and comes by pointer, so a jump back to the setjmp
// leaves those objects intact for encodePng to clean up.
bool writePng(png_structp png, png_infop info, const RgbImage* image, bool interlaced, const std::vector<uint8_t>* exif,
              std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, appendPng, flushPng);
  png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!exif->empty()) png_set_eXIf_1(png, info, png_uint_32(exif->size()), const_cast<png_bytep>(exif->data()));
  png_write_info(png, info);
  // 7 passes for Adam7, else 1. Each pass is given every full row, and libpng picks out the pixels
  // that belong to it.
  const int passes = png_set_interlace_handling(png);
  for (int p = 0; p < passes; ++p)
    for (int y = 0; y < image->height; ++y) png_write_row(png, image->at(0, y));
  png_write_end(png, nullptr);
  return true;
}

// err must stay the first member: libjpeg knows only its address, and jpegFailed casts that back
// to the whole structure.
struct JpegFailure {
  jpeg_error_mgr err{};
  std::jmp_buf jump{};
};
[[noreturn]] void jpegFailed(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); }

// The inks of an RGB row, black taken out first; inverted as Adobe's marker means.
void inksOf(const uint8_t* rgb, int width, bool inverted, uint8_t* cmyk) {
  for (int x = 0; x < width; ++x, rgb += 3, cmyk += 4) {
    const int most = std::max({rgb[0], rgb[1], rgb[2]});
    // Scaled by the brightest channel, with rounding: 200, 100, 50 gives inks 0, 127, 191 and
    // black 55, or 255, 128, 64, 200 inverted. For pure black, most is 0, so the division is
    // skipped and only black ink remains.
    for (int c = 0; c < 3; ++c) cmyk[c] = uint8_t(most ? 255 - (rgb[c] * 255 + most / 2) / most : 0);
    cmyk[3] = uint8_t(255 - most);
    if (inverted)
      for (int c = 0; c < 4; ++c) cmyk[c] = uint8_t(255 - cmyk[c]);
  }
}

bool writeJpeg(jpeg_compress_struct* c, JpegFailure* f, const RgbImage* image, const JpegOptions* o,
               std::vector<uint8_t>* inks, unsigned char** buffer, unsigned long* size) {
  if (setjmp(f->jump)) return false;
  jpeg_create_compress(c);
  jpeg_mem_dest(c, buffer, size);
  c->image_width = JDIMENSION(image->width);
  c->image_height = JDIMENSION(image->height);
  const bool cmyk = o->ink != JpegOptions::Ink::kRgb;
  c->input_components = cmyk ? 4 : 3;
  c->in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(c);
  if (cmyk) {
    jpeg_set_colorspace(c, o->ink == JpegOptions::Ink::kAdobeYcck ? JCS_YCCK : JCS_CMYK);
    // Has to follow jpeg_set_colorspace, which turns the marker on for both ink spaces; plain CMYK
    // turns it off again.
    c->write_Adobe_marker = o->ink != JpegOptions::Ink::kCmyk;
    inks->resize(size_t(image->width) * 4);
  }
  jpeg_set_quality(c, o->quality, TRUE);
  if (o->progressive) jpeg_simple_progression(c);
  jpeg_start_compress(c, TRUE);
  // Extra markers may be written only between jpeg_start_compress and the first row.
  if (o->orientation != 1) {
    const std::vector<uint8_t> exif = exifWithOrientation(o->orientation, true);
    jpeg_write_marker(c, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
  }
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
  while (c->next_scanline < c->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image->at(0, int(c->next_scanline)));
    if (cmyk) {
      inksOf(row, image->width, o->ink != JpegOptions::Ink::kCmyk, inks->data());
      row = inks->data();
    }
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

// Low byte first, as BMP stores its numbers: 0x1234 becomes 0x34, 0x12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

}  // namespace

std::vector<uint8_t> encodePng(const RgbImage& image, bool interlaced, int orientation) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> exif = orientation == 1 ? std::vector<uint8_t>() : exifWithOrientation(orientation, false);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || !writePng(png, info, &image, interlaced, &exif, &out)) out.clear();
  // Accepts null for either pointer, so it also serves when creating a structure failed.
  png_destroy_write_struct(&png, &info);
  return out;
}

// 26 bytes without the header. The value is a two-byte number at the front of a four-byte field,
// hence the zeros after it; the last four bytes say that no directory follows. JPEG wants the
// header, while PNG and WebP take the block without it.
std::vector<uint8_t> exifWithOrientation(int orientation, bool withHeader) {
  // A big-endian TIFF header and one directory of one entry: Orientation, a SHORT.
  std::vector<uint8_t> b{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                         0, uint8_t(orientation), 0, 0, 0, 0, 0, 0};
  if (withHeader) b.insert(b.begin(), {'E', 'x', 'i', 'f', 0, 0});
  return b;
}

std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality, bool progressive) {
  JpegOptions o;
  o.quality = quality, o.progressive = progressive;
  return encodeJpeg(image, o);
}

std::vector<uint8_t> encodeJpeg(const RgbImage& image, const JpegOptions& o) {
  JpegFailure f;
  std::vector<uint8_t> inks;
  // Zeroed so that jpeg_destroy_compress can be called even if creating it failed. The error
  // handler must be set before writeJpeg creates the compressor.
  jpeg_compress_struct c{};
  c.err = jpeg_std_error(&f.err);
  f.err.error_exit = jpegFailed;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  if (writeJpeg(&c, &f, &image, &o, &inks, &buffer, &size)) out.assign(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest allocates the buffer with malloc and jpeg_destroy_compress does not free it.
  std::free(buffer);
  return out;
}

std::vector<uint8_t> encodeBmp(const RgbImage& image) {
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
  const uint32_t stride = (uint32_t(image.width) * 3 + 3) / 4 * 4;
  const uint32_t dataBytes = stride * uint32_t(image.height);
  std::vector<uint8_t> b{'B', 'M'};
  // 54 is where the pixels start, after a 14-byte file header and a 40-byte picture header.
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
