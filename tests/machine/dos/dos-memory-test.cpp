// The memory arena of MCBs in emulated memory.
#include <gtest/gtest.h>

#include <vector>

#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

constexpr uint16_t kFirstMcb = 0x0100;
constexpr uint16_t kAllFree = 0xA000 - kFirstMcb - 1;

class DosMemoryTest : public DosTest {
 protected:
  struct Mcb {
    char sig;
    uint16_t owner, size, seg;
  };
  // The chain as programs see it, checked for being whole.
  std::vector<Mcb> chain() {
    std::vector<Mcb> out;
    uint16_t at = kFirstMcb;
    for (int guard = 0; guard < 1000; ++guard) {
      Mcb b{char(m->memory.read8(at, 0)), m->memory.read16(at, 1), m->memory.read16(at, 3),
            uint16_t(at + 1)};
      EXPECT_TRUE(b.sig == 'M' || b.sig == 'Z') << "MCB at " << at;
      out.push_back(b);
      if (b.sig != 'M') {
        EXPECT_EQ(at + 1 + b.size, 0xA000);
        return out;
      }
      at = uint16_t(at + 1 + b.size);
    }
    ADD_FAILURE() << "chain does not end";
    return out;
  }
};

TEST_F(DosMemoryTest, AFreshArenaIsOneFreeBlockUpTo9FFFh) {
  auto c = chain();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].sig, 'Z');
  EXPECT_EQ(c[0].owner, 0);
  EXPECT_EQ(c[0].size, kAllFree);
  EXPECT_EQ(dos().largestFree(), kAllFree);
}

TEST_F(DosMemoryTest, AllocationIsFirstFitAndFreedBlocksAreReused) {
  auto a = dos().allocate(0x100), b = dos().allocate(0x200), c = dos().allocate(0x100);
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  EXPECT_EQ(a.value, kFirstMcb + 1);
  EXPECT_EQ(b.value, a.value + 0x101);
  EXPECT_EQ(c.value, b.value + 0x201);
  EXPECT_EQ(dos().free(b.value), DosError::None);
  // Too big for the hole: goes after c. Small enough: takes the hole.
  auto big = dos().allocate(0x300);
  EXPECT_EQ(big.value, c.value + 0x101);
  auto small = dos().allocate(0x150);
  EXPECT_EQ(small.value, b.value);
  auto blocks = chain();
  ASSERT_EQ(blocks.size(), 6u);  // a, small, rest of the hole, c, big, the free rest
  EXPECT_EQ(blocks[2].owner, 0);
  EXPECT_EQ(blocks[2].size, 0x200 - 0x150 - 1);
  EXPECT_EQ(blocks[5].sig, 'Z');
}

TEST_F(DosMemoryTest, ATooLargeRequestFailsWithTheLargestFreeBlock) {
  auto a = dos().allocate(0x1000);
  dos().allocate(0x10);
  dos().free(a.value);
  uint16_t largest = uint16_t(kAllFree - 0x1000 - 1 - 0x10 - 1);
  auto r = dos().allocate(0xFFFF);
  EXPECT_EQ(r.error, DosError::InsufficientMemory);
  EXPECT_EQ(r.value, largest);
  EXPECT_EQ(dos().largestFree(), largest);
  // Through INT 21h 48h: CF, AX = 8, BX = the largest.
  regs().ax = 0x4800;
  regs().bx = 0xFFFF;
  int21();
  EXPECT_TRUE(regs().carry());
  EXPECT_EQ(regs().ax, 8);
  EXPECT_EQ(regs().bx, largest);
  // Exactly the largest fits.
  regs().ax = 0x4800;
  regs().bx = largest;
  int21();
  EXPECT_FALSE(regs().carry());
  EXPECT_EQ(dos().largestFree(), 0x1000);
}

TEST_F(DosMemoryTest, NeighbouringFreeBlocksMerge) {
  auto a = dos().allocate(0x100), b = dos().allocate(0x100);
  auto keep = dos().allocate(0x10);
  dos().free(a.value);
  dos().free(b.value);
  EXPECT_EQ(dos().largestFree(), kAllFree - 0x100 - 1 - 0x100 - 1 - 0x10 - 1);
  auto joined = dos().allocate(0x201);  // both blocks and the MCB between them
  EXPECT_EQ(joined.value, a.value);
  dos().free(joined.value);
  dos().free(keep.value);
  EXPECT_EQ(chain().size(), 1u);
  EXPECT_EQ(dos().largestFree(), kAllFree);
}

TEST_F(DosMemoryTest, ResizeGrowsIntoFreeSpaceAndReportsTheMostItCanHave) {
  auto a = dos().allocate(0x100);
  auto b = dos().allocate(0x100);
  dos().allocate(0x10);
  dos().free(b.value);
  struct Case {
    uint16_t to;
    DosError error;
    uint16_t value;  // the segment, or the most possible
  } cases[] = {
      {0x180, DosError::None, a.value},                    // into the freed neighbour
      {0x0201, DosError::None, a.value},                   // all of it
      {0x0202, DosError::InsufficientMemory, 0x0201},      // one more is too much
      {0x0040, DosError::None, a.value},                   // shrinking frees the rest
      {0x0201, DosError::None, a.value},                   // which can be had again
  };
  for (const auto& c : cases) {
    auto r = dos().resize(a.value, c.to);
    EXPECT_EQ(r.error, c.error) << std::hex << c.to;
    EXPECT_EQ(r.value, c.value) << std::hex << c.to;
    chain();
  }
  // Through INT 21h 4Ah the most possible comes back in BX.
  regs().ax = 0x4A00;
  regs().es = a.value;
  regs().bx = 0x0300;
  int21();
  EXPECT_TRUE(regs().carry());
  EXPECT_EQ(regs().ax, 8);
  EXPECT_EQ(regs().bx, 0x0201);
}

TEST_F(DosMemoryTest, BadBlocksAndADamagedChainAreReported) {
  auto a = dos().allocate(0x100);
  EXPECT_EQ(dos().free(a.value + 1), DosError::InvalidBlock);
  EXPECT_EQ(dos().resize(0x5000, 1).error, DosError::InvalidBlock);
  m->memory.write8(a.value - 1, 0, 'X');
  EXPECT_EQ(dos().allocate(1).error, DosError::ArenaTrashed);
  EXPECT_EQ(dos().free(a.value), DosError::ArenaTrashed);
  regs().ax = 0x4900;
  regs().es = a.value;
  int21();
  EXPECT_TRUE(regs().carry());
  EXPECT_EQ(regs().ax, 7);
}

}  // namespace
}  // namespace tx::machine::testing
