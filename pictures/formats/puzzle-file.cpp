/*
 * Packs a 360 by 360 picture and its palette into fixed-size records and unpacks them again. The
 * whole-file functions are built on the single-record ones: the header goes first, so picture line
 * y starts at byte 180 * (y + 1). Decoding checks the total length before it reads any record.
 */
#include "pictures/formats/puzzle-file.h"

#include <algorithm>
#include <cassert>

namespace tx::game {

namespace {
constexpr uint8_t kSpace = 0x20;
}

PuzzleRecord encodeHeaderRecord(const PaletteTable& palette) {
  PuzzleRecord r;
  // The padding must go in first: the values below cover only 16 bytes of each colour field, and
  // the other 29 stay spaces.
  r.fill(kSpace);
  std::copy(kPuzzleSignature.begin(), kPuzzleSignature.end(), r.begin());
  for (size_t i = 0; i < 16; ++i) {
    // Entry 2 has its red at byte 47, green at 92 and blue at 137.
    r[kPuzzleFieldBytes + i] = palette.entry[i].red;
    r[2 * kPuzzleFieldBytes + i] = palette.entry[i].green;
    r[3 * kPuzzleFieldBytes + i] = palette.entry[i].blue;
  }
  return r;
}

PuzzleRecord encodeLineRecord(const PlaneImage& picture, int y) {
  assert(picture.width == kPictureSize && picture.height == kPictureSize);
  // Needs no fill, since four fields of 45 bytes cover all 180.
  PuzzleRecord r;
  for (size_t p = 0; p < 4; ++p) {
    const uint8_t* src = picture.plane[p].data() + size_t(kPictureBytesPerLine * y);
    std::copy(src, src + kPuzzleFieldBytes, r.begin() + long(p * kPuzzleFieldBytes));
  }
  return r;
}

std::vector<uint8_t> encodePuzzleRecords(const PlaneImage& picture, const PaletteTable& palette) {
  std::vector<uint8_t> out;
  out.reserve(kPuzzleFileBytes);
  PuzzleRecord header = encodeHeaderRecord(palette);
  out.insert(out.end(), header.begin(), header.end());
  for (int y = 0; y < kPictureSize; ++y) {
    PuzzleRecord line = encodeLineRecord(picture, y);
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

PaletteTable decodeHeaderRecord(std::span<const uint8_t, kPuzzleRecordBytes> record) {
  PaletteTable t;
  // A padding space (32) read as a component comes out as 15.
  auto c = [](uint8_t v) { return std::min<uint8_t>(v, 15); };
  for (size_t i = 0; i < 16; ++i)
    t.entry[i] = {c(record[kPuzzleFieldBytes + i]), c(record[2 * kPuzzleFieldBytes + i]),
                  c(record[3 * kPuzzleFieldBytes + i])};
  return t;
}

// The picture must already have its planes sized; only line y of each is overwritten.
void decodeLineRecord(std::span<const uint8_t, kPuzzleRecordBytes> record, int y, PlaneImage& picture) {
  assert(picture.width == kPictureSize && picture.height == kPictureSize);
  for (size_t p = 0; p < 4; ++p)
    std::copy(record.begin() + long(p * kPuzzleFieldBytes), record.begin() + long((p + 1) * kPuzzleFieldBytes),
              picture.plane[p].begin() + kPictureBytesPerLine * y);
}

std::optional<PuzzleData> decodePuzzleRecords(std::span<const uint8_t> bytes) {
  if (bytes.size() < kPuzzleFileBytes) return std::nullopt;
  PuzzleData d{PlaneImage::blank(kPictureSize, kPictureSize), {}};
  d.palette = decodeHeaderRecord(bytes.subspan<0, kPuzzleRecordBytes>());
  for (int y = 0; y < kPictureSize; ++y)
    decodeLineRecord(std::span<const uint8_t, kPuzzleRecordBytes>(bytes.data() + kPuzzleRecordBytes * size_t(y + 1),
                                                                   kPuzzleRecordBytes),
                     y, d.picture);
  return d;
}

}  // namespace tx::game
