// Block peeks and pokes stay inside their segment: the offset wraps at 64 KiB as a
// string instruction's would, and each byte goes where a single poke would put it.
#include "machine/core/cost.h"
#include "support/platform-fixture.h"

namespace tx::platform::testing {
namespace {

using MemoryBlocksTest = PlatformTest;

TEST_F(MemoryBlocksTest, BlocksWrapInsideTheSegmentAndMatchSinglePokes) {
  struct Case {
    uint16_t seg, off;
    size_t n;
  } cases[] = {
      {0x3000, 0xFFF0, 40},    // wraps to the segment's start
      {0xA800, 0x7FF0, 32},    // from plane B into plane R
      {0xA000, 0x3FF0, 40},    // the text attributes' end into plain memory
      {0x9000, 0xFFF8, 16},    // plain memory into text VRAM
      {0xEFFF, 0xFFF8, 16},    // ROM, which takes no writes, then wraps to plain memory
      {0x2000, 0x0000, 0x10000 + 20},  // longer than the segment: wraps over itself
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(c.n);
    for (size_t i = 0; i < c.n; ++i) bytes[i] = uint8_t(i * 29 + 3);
    p.PokeBlock(c.seg, c.off, bytes);
    const uint64_t us = m.clock.now();
    std::vector<uint8_t> back(c.n);
    p.PeekBlock(c.seg, c.off, back);
    EXPECT_EQ(m.clock.now() - us, machine::cost::kStatement + c.n * machine::cost::kMemoryAccess / 16);
    // The bytes as single peeks see them, the last write to an offset winning.
    std::vector<uint8_t> want(bytes);
    for (size_t i = 0x10000; i < c.n; ++i) want[i - 0x10000] = bytes[i];
    for (size_t i = 0; i < c.n; ++i)
      if (machine::linearOf(c.seg, uint16_t(c.off + i)) >= 0xF0000) want[i] = 0;
    std::vector<uint8_t> single(c.n);
    for (size_t i = 0; i < c.n; ++i) single[i] = m.memory.read8(c.seg, uint16_t(c.off + i));
    EXPECT_EQ(single, want) << std::hex << c.seg << ":" << c.off;
    EXPECT_EQ(back, want) << std::hex << c.seg << ":" << c.off;
  }
  // Nothing ran past the first segment's end into the next one.
  EXPECT_EQ(m.memory.read8(0x4000, 0x0000), 0);
  EXPECT_EQ(m.memory.read8(0x4000, 0x0007), 0);
}

}  // namespace
}  // namespace tx::platform::testing
