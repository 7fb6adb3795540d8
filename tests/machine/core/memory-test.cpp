// Block moves and word accesses against the same bytes moved one at a time through
// read8/write8: where each byte lands (planes, text VRAM, plain memory, ROM, the 1 MiB
// wrap) and the write counts the frame composer watches.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "machine/core/memory.h"
#include "machine/devices/display.h"

namespace tx::machine {
namespace {

struct Space {
  Display display;
  std::unique_ptr<Memory> memory = std::make_unique<Memory>(display);
  Space() { display.accessPage = 1; }

  // Everything a write can reach: the address space as read8 sees it, both pages'
  // planes whole, and plain memory under the planes' windows.
  std::vector<uint8_t> state() {
    std::vector<uint8_t> out;
    for (uint32_t a = 0; a < Memory::kSize; ++a) out.push_back(memory->read8(a));
    const Display& d = display;
    for (int page = 0; page < 2; ++page)
      for (int p = 0; p < 4; ++p) out.insert(out.end(), d.plane(page, p), d.plane(page, p) + Display::kPlaneWindow);
    const uint8_t* raw = std::as_const(*memory).raw();
    out.insert(out.end(), raw, raw + Memory::kSize);
    return out;
  }
};

std::vector<uint8_t> bytesFor(uint32_t start, size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(start * 7 + i * 13 + 1);
  return v;
}

struct Block {
  uint32_t linear;
  size_t n;
};
// Inside each area, across each border between areas (plain memory, the counted text
// VRAM, the plain memory after it, planes B/R/G, the gap, plane E, the gap, ROM), past
// the end of the address space, and longer than it.
const Block kBlocks[] = {
    {0x00100, 64},  {0x9FFF0, 32},  {0xA0000, 4000}, {0xA3FF8, 16},  {0xA7FF0, 32},   {0xA8000, 32000},
    {0xAFFF0, 32},  {0xB7FFF, 2},   {0xBFFF0, 48},   {0xDFFF8, 16},  {0xE7FF0, 0x20}, {0xEFFF0, 0x20},
    {0xFFFF0, 0x20}, {0x9F000, 0x50000}, {0x00000, Memory::kSize + 100}, {0xA1234, 0},
};

TEST(MemoryBlocks, WriteBlockPutsEachByteWhereWrite8WouldAndCountsTheSame) {
  for (const Block& b : kBlocks) {
    Space fast, slow;
    const auto bytes = bytesFor(b.linear, b.n);
    const uint64_t planesBefore = fast.display.planeWrites();
    fast.memory->writeBlock(b.linear, bytes);
    for (size_t i = 0; i < b.n; ++i) slow.memory->write8(uint32_t(b.linear + i), bytes[i]);
    ASSERT_EQ(fast.state(), slow.state()) << std::hex << b.linear << " + " << b.n;
    EXPECT_EQ(fast.memory->textWrites(), slow.memory->textWrites()) << std::hex << b.linear;
    // A block that reaches a plane must tell whoever shows the screen.
    EXPECT_EQ(fast.display.planeWrites() != planesBefore, slow.display.planeWrites() != planesBefore)
        << std::hex << b.linear;
  }
}

TEST(MemoryBlocks, ReadBlockReadsEachByteAsRead8Does) {
  Space s;
  for (uint32_t a = 0; a < Memory::kSize; a += 1) s.memory->write8(a, uint8_t(a * 5 + (a >> 12)));
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < Display::kPlaneWindow; ++i) s.display.plane(1, p)[i] = uint8_t(i * 3 + p * 50);
  for (const Block& b : kBlocks) {
    std::vector<uint8_t> got(b.n, 0xEE), want(b.n);
    s.memory->readBlock(b.linear, got);
    for (size_t i = 0; i < b.n; ++i) want[i] = s.memory->read8(uint32_t(b.linear + i));
    ASSERT_EQ(got, want) << std::hex << b.linear << " + " << b.n;
  }
}

// Words at every border are two bytes, low first, each going where its byte goes.
TEST(MemoryBlocks, WordsAcrossBordersAreTheirTwoBytes) {
  for (uint32_t at : {0x9FFFFu, 0xA3FFFu, 0xA7FFFu, 0xAFFFFu, 0xBFFFFu, 0xDFFFFu, 0xE7FFFu, 0xEFFFFu, 0xFFFFFu,
                      0x500u, 0xA0010u}) {
    Space fast, slow;
    fast.memory->write16(at, 0xBEEF);
    slow.memory->write8(at, 0xEF);
    slow.memory->write8(at + 1, 0xBE);
    ASSERT_EQ(fast.state(), slow.state()) << std::hex << at;
    EXPECT_EQ(fast.memory->textWrites(), slow.memory->textWrites()) << std::hex << at;
    EXPECT_EQ(fast.memory->read16(at), uint16_t(slow.memory->read8(at) | slow.memory->read8(at + 1) << 8))
        << std::hex << at;
  }
}

}  // namespace
}  // namespace tx::machine
