// Memory-image files: the codec, the runtime's loader into an array and into memory,
// and the title picture that start-up reads from one.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"
#include "pictures/formats/memory-image.h"
#include "pictures/title-picture.h"

namespace tx::fuzz {

namespace {

constexpr int16_t kFill = 0x5A5A;

void checkCodec(std::span<const uint8_t> file) {
  const auto image = game::decodeMemoryImage(file);
  const bool wellFormed = file.size() >= game::kMemoryImageHeaderBytes && file[0] == game::kMemoryImageMark;
  require(image.has_value() == wellFormed, "decode: header check wrong");
  if (image) {
    const size_t present = file.size() - game::kMemoryImageHeaderBytes;
    require(image->data.size() == std::min<size_t>(image->length, present), "decode: data length wrong");
    if (const auto rect = game::decodeRectImage(image->data)) {
      require(rect->width >= 0 && rect->height >= 0, "rect: negative size");
      for (const auto& plane : rect->plane)
        require(plane.size() == size_t(rect->bytesPerLine()) * size_t(rect->height), "rect: plane size wrong");
      require(game::encodeRectImage(*rect).size() <= image->data.size() + 4, "rect: re-encoding grew");
    }
  }
}

// Loads into an array of `elements` words: the array keeps its size, a refused file
// leaves it as it was.
void loadIntoArray(GameRig& rig, std::span<const uint8_t> file, size_t elements) {
  platform::WordArray a;
  rig.p.Redim(a, elements);
  for (size_t i = 0; i < a.size(); ++i) a[i] = kFill;
  runsToEnd([&] {
    rig.p.ArmTrap([](int) {});
    rig.p.LoadMemoryImage("FUZZ.PIC", a);
    rig.p.DisarmTrap();
  });
  require(a.size() == elements, "array: size changed");
  if (file.empty() || file[0] != game::kMemoryImageMark) {
    for (size_t i = 0; i < a.size(); ++i) require(a[i] == kFill, "array: a refused file changed the array");
  }
}

// Loads into seg:off: nothing outside that segment from the offset on may change.
void loadIntoMemory(GameRig& rig, uint16_t seg, uint16_t off) {
  // Addresses past 1 MiB wrap to its start, as with the A20 line off.
  const uint32_t from = machine::linearOf(seg, off) % machine::Memory::kSize;
  const uint32_t length = 0x10000 - uint32_t(off);
  std::vector<uint8_t> before(rig.m.memory.raw(), rig.m.memory.raw() + machine::Memory::kSize);
  runsToEnd([&] {
    rig.p.ArmTrap([](int) {});
    rig.p.LoadMemoryImage("FUZZ.PIC", seg, off);
    rig.p.DisarmTrap();
  });
  struct Window {
    uint32_t from, length;
  } window{from, length};
  const int64_t changed = firstForeignChange(before, rig.m.memory.raw(), [](uint32_t a, const void* c) {
    const auto& w = *static_cast<const Window*>(c);
    // The native stack holds interrupt and call frames of the services themselves.
    return (a + machine::Memory::kSize - w.from) % machine::Memory::kSize < w.length || (a >= 0x600 && a < 0x1000);
  }, &window);
  require(changed < 0, "memory: byte " + std::to_string(changed) + " outside the target segment changed");
}

}  // namespace

// Byte 0: what loads it (0 an array, 1 memory, 2 the title picture); then the array's
// element count, or offset and segment; the rest is the file.
void runMemoryImage(std::span<const uint8_t> input) {
  Input in(input);
  const int mode = in.range(0, 2);
  const uint16_t a = in.u16(), b = in.u16();
  const auto file = in.rest();
  checkCodec(file);

  GameRig rig;
  rig.writeFile(mode == 2 ? game::kTitleFile : "FUZZ.PIC", file);
  switch (mode) {
    case 0:
      loadIntoArray(rig, file, size_t(a % 4096) + 1);
      break;
    case 1:
      loadIntoMemory(rig, b, a);
      break;
    default:
      // A file that is not a memory image ends the program at start-up, as any error
      // there does; one that is shown gives its buffer back.
      if (runsToEnd([&] { game::ShowTitlePicture(rig.g); }))
        require(rig.g.titleImage.size() <= 1, "title: image buffer not given back");
      break;
  }
}

std::vector<Bytes> seedsMemoryImage() {
  game::PlaneImage title = game::PlaneImage::blank(game::kTitleWidth, game::kTitleHeight);
  for (int y = 0; y < title.height; ++y)
    for (int x = 0; x < title.width; ++x) title.setPixel(x, y, (x / 20 + y / 10) % 15 + 1);
  const Bytes rect = game::encodeRectImage(title);
  const Bytes file = game::encodeMemoryImage(0xA000, 0, rect);
  const Bytes small = game::encodeMemoryImage(0x2000, 0x10, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<Bytes> out;
  for (uint8_t mode : {0, 1, 2}) {
    for (const Bytes* f : {&file, &small}) {
      Bytes s{mode, 0x00, 0x10, 0x00, 0x20};
      s.insert(s.end(), f->begin(), f->end());
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace tx::fuzz
