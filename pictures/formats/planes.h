#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tx::game {

// Plane order everywhere: B (colour bit 0), R (bit 1), G (bit 2), E (bit 3).
enum Plane { kPlaneB = 0, kPlaneR = 1, kPlaneG = 2, kPlaneE = 3 };

// The screen: 640 by 400, four planes of 400 lines of 80 bytes.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kPlaneBytesPerLine = 80;
inline constexpr size_t kPlaneBytes = 32000;

// The picture area (32, 28)-(391, 387): line y starts at byte 2244 + 80 y of each plane.
inline constexpr int kPictureX = 32;
inline constexpr int kPictureY = 28;
inline constexpr int kPictureSize = 360;
inline constexpr int kPictureBytesPerLine = 45;
inline constexpr size_t kPictureAreaOffset = 2244;

// An image held as four bit planes, each `height` lines of (width + 7) / 8 bytes, the
// most significant bit the leftmost pixel; unused low bits of a line's last byte are 0.
struct PlaneImage {
  int width = 0, height = 0;
  std::array<std::vector<uint8_t>, 4> plane;

  static PlaneImage blank(int width, int height);
  int bytesPerLine() const { return (width + 7) / 8; }
  int pixel(int x, int y) const;  // colour index 0..15
  void setPixel(int x, int y, int colour);
  bool operator==(const PlaneImage&) const = default;
};

// One colour index per pixel, row by row.
PlaneImage planesFromIndices(int width, int height, std::span<const uint8_t> indices);
std::vector<uint8_t> indicesFromPlanes(const PlaneImage& image);

// The 360 by 360 picture area cut from a full screen, and put back into one.
PlaneImage pictureAreaOf(const PlaneImage& screen);
void placePictureArea(const PlaneImage& picture, PlaneImage& screen);

// A byte-aligned block of an image (x a multiple of 8), clipped to the image.
PlaneImage cropPlanes(const PlaneImage& image, int x, int y, int width, int height);

}  // namespace tx::game
