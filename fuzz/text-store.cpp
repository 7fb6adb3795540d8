// The text-screen store's restore over any buffer: it may write text cells and, when
// asked to, their attributes, and nothing else anywhere.
#include <string>
#include <vector>

#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"
#include "ui/text-store.h"

namespace tx::fuzz {

namespace {
constexpr uint32_t kTextBase = uint32_t(game::kTextVramSeg) << 4;
constexpr uint32_t kAttrBase = uint32_t(game::kTextAttrSeg) << 4;
constexpr uint32_t kCellBytes = 80 * 25 * 2;
}  // namespace

// x, y (a little past the screen on both sides), the attribute choice, the array's
// element count; the rest fills the array.
void runTextStore(std::span<const uint8_t> input) {
  Input in(input);
  const int x = in.range(-4, 90), y = in.range(-4, 30);
  const int withAttributes = in.range(0, 2);
  const size_t elements = size_t(in.range(1, 4096));
  const auto fill = in.rest();

  GameRig rig;
  platform::WordArray buffer;
  rig.p.Redim(buffer, elements);
  auto bytes = buffer.bytes();
  for (size_t i = 0; i < bytes.size() && i < fill.size(); ++i) bytes[i] = fill[i];
  // A screen of known cells, so a write shows.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) rig.m.text.setCell(row, col, uint16_t(0x41 + (row + col) % 26), 0x81);

  const std::vector<uint8_t> before(rig.m.memory.raw(), rig.m.memory.raw() + machine::Memory::kSize);
  runsToEnd([&] { game::RestoreTextRect(rig.g, x, y, buffer, withAttributes); });
  const bool attributes = withAttributes == 0;
  const int64_t changed = firstForeignChange(before, rig.m.memory.raw(), [](uint32_t a, const void* c) {
    const bool cell = a >= kTextBase && a < kTextBase + kCellBytes;
    // Attributes live in the even bytes only.
    const bool attr = *static_cast<const bool*>(c) && a >= kAttrBase && a < kAttrBase + kCellBytes && (a & 1) == 0;
    return cell || attr || (a >= 0x600 && a < 0x1000);
  }, &attributes);
  require(changed < 0, "restore: byte " + std::to_string(changed) + " outside the text cells changed");
}

std::vector<Bytes> seedsTextStore() {
  // Rectangles saved by the store itself, over a screen with one- and two-byte
  // characters.
  std::vector<Bytes> out;
  struct Rect {
    int x1, y1, x2, y2, withAttributes;
  } rects[] = {{0, 0, 79, 24, 0}, {10, 5, 30, 9, 0}, {3, 3, 3, 3, 1}, {70, 20, 79, 24, 0}};
  for (const Rect& r : rects) {
    GameRig rig;
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; col += 2) {
        rig.m.text.putChar(row, col, (row + col) % 3 ? uint16_t(0x41 + col % 26) : uint16_t(0x82A0 + col % 40), 0xE1);
      }
    platform::WordArray buffer;
    rig.p.Redim(buffer, size_t(2 + 3 * (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1)) / 2 + 2);
    game::SaveTextRect(rig.g, r.x1, r.y1, r.x2, r.y2, buffer, r.withAttributes);
    const size_t elements = buffer.size();
    Bytes s{uint8_t(r.x1 + 4), uint8_t(r.y1 + 4), uint8_t(r.withAttributes), uint8_t(elements - 1),
            uint8_t((elements - 1) >> 8)};
    const auto b = buffer.bytes();
    s.insert(s.end(), b.begin(), b.end());
    out.push_back(s);
  }
  return out;
}

}  // namespace tx::fuzz
