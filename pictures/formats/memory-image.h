#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pictures/formats/planes.h"

namespace tx::game {

// A memory-image file: FDh, then segment, offset and length n as 16-bit little-endian
// words, then n bytes of memory.
inline constexpr uint8_t kMemoryImageMark = 0xFD;
inline constexpr size_t kMemoryImageHeaderBytes = 7;

std::vector<uint8_t> encodeMemoryImage(uint16_t segment, uint16_t offset, std::span<const uint8_t> data);

struct MemoryImage {
  uint16_t segment = 0, offset = 0, length = 0;
  std::vector<uint8_t> data;  // the bytes present, at most `length`
};
// nullopt when the first byte is not FDh or the header is cut short.
std::optional<MemoryImage> decodeMemoryImage(std::span<const uint8_t> file);

// A rectangle image as the game's GfxSave writes it into a word array: width and height
// as 16-bit little-endian words, then for each line from the top the planes B, R, G, E
// in turn, (width + 7) / 8 bytes each.
std::vector<uint8_t> encodeRectImage(const PlaneImage& image);
// nullopt when the bytes are too few for the sizes they give.
std::optional<PlaneImage> decodeRectImage(std::span<const uint8_t> bytes);
// 16-bit elements of an array that holds a rectangle image of w by h pixels.
inline constexpr int rectImageWords(int w, int h) { return ((w + 7) / 8 * h * 4 + 5) / 2; }

}  // namespace tx::game
