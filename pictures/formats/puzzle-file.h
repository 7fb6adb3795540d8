#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pictures/formats/palette.h"
#include "pictures/formats/planes.h"

namespace tx::game {

// A puzzle data file (".GR4", and "TRAINING.GRT"): 361 records of 180 bytes, each four
// fields of 45 bytes. Record 1: the signature, then the red, green and blue values of
// entries 0..15 as raw bytes, every field padded with spaces. Records 2..361: picture
// line 0..359 as the 45 bytes of planes B, R, G, E.
inline constexpr size_t kPuzzleFieldBytes = 45;
inline constexpr size_t kPuzzleRecordBytes = 180;
inline constexpr size_t kPuzzleRecordCount = 361;
inline constexpr size_t kPuzzleFileBytes = kPuzzleRecordBytes * kPuzzleRecordCount;  // 64,980
inline constexpr std::string_view kPuzzleSignature = "Tesserix Ver.3.1 By KORVIN";

using PuzzleRecord = std::array<uint8_t, kPuzzleRecordBytes>;

PuzzleRecord encodeHeaderRecord(const PaletteTable& palette);
// Line record of picture line y (0..359) of a 360 by 360 picture.
PuzzleRecord encodeLineRecord(const PlaneImage& picture, int y);
// All 361 records, 64,980 bytes.
std::vector<uint8_t> encodePuzzleRecords(const PlaneImage& picture, const PaletteTable& palette);

// The signature is not checked; components above 15 are held at 15.
PaletteTable decodeHeaderRecord(std::span<const uint8_t, kPuzzleRecordBytes> record);
void decodeLineRecord(std::span<const uint8_t, kPuzzleRecordBytes> record, int y, PlaneImage& picture);

struct PuzzleData {
  PlaneImage picture;  // 360 by 360
  PaletteTable palette;
};
// nullopt for a file shorter than 361 records; surplus bytes are ignored.
std::optional<PuzzleData> decodePuzzleRecords(std::span<const uint8_t> bytes);

}  // namespace tx::game
