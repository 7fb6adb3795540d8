// The memory arena: a chain of 16-byte memory control blocks in emulated memory.
//   +0 'M' (another block follows) or 'Z' (the last), +1 owner PSP (0 = free),
//   +3 size in paragraphs (not counting the MCB), +8 owner's name (8 bytes).
#include <algorithm>

#include "machine/dos/dos-impl.h"
#include "machine/machine.h"

namespace tx::machine {

// Keeps the arena as headers in emulated memory, with no copy on the host side, so each operation
// walks the chain afresh. buildArena must lay the first header before anything else runs. blocks
// checks the chain and returns a snapshot that the other methods search and then change through
// writeMcb. Free neighbours are merged before an allocation or resize and after a release.
void Dos::Impl::writeMcb(uint16_t mcb, bool last, uint16_t owner, uint16_t size) {
  m.memory.write8(mcb, 0, last ? 'Z' : 'M');
  m.memory.write16(mcb, 1, owner);
  m.memory.write16(mcb, 3, size);
  for (uint16_t i = 5; i < 8; ++i) m.memory.write8(mcb, i, 0);
  // The name is cleared only for a free block, so resizing an owned one keeps its name.
  if (owner == 0)
    for (uint16_t i = 8; i < 16; ++i) m.memory.write8(mcb, i, 0);
}

// Takes the block's own segment; its MCB is one paragraph below. "PROG.COM" is stored as "PROG"
// padded with zeros.
void Dos::Impl::setOwnerName(uint16_t seg, const std::string& name) {
  uint16_t mcb = uint16_t(seg - 1);
  std::string base = name.substr(0, name.find('.'));
  for (uint16_t i = 0; i < 8; ++i)
    m.memory.write8(mcb, uint16_t(8 + i), i < base.size() ? uint8_t(base[i]) : 0);
}

void Dos::Impl::buildArena() {
  // One free block of 9EFFh paragraphs, its header taking the remaining one, ends exactly at
  // A000h.
  writeMcb(kArenaFirst, true, 0, uint16_t(kArenaEnd - kArenaFirst - 1));
}

std::optional<std::vector<Dos::Impl::Block>> Dos::Impl::blocks() const {
  std::vector<Block> out;
  uint16_t at = kArenaFirst;
  for (;;) {
    uint8_t sig = m.memory.read8(at, 0);
    if (sig != 'M' && sig != 'Z') return std::nullopt;
    Block b{at, m.memory.read16(at, 1), m.memory.read16(at, 3), sig == 'Z'};
    // Summed in 32 bits, because a damaged size such as FFFFh would wrap and send the walk
    // backwards.
    uint32_t next = uint32_t(at) + 1 + b.size;
    // The last block must end exactly at the arena's end and no other may reach it. Each step
    // advances at least one paragraph, so the walk always ends.
    if (next > kArenaEnd || (b.last && next != kArenaEnd) || (!b.last && next == kArenaEnd))
      return std::nullopt;
    out.push_back(b);
    if (b.last) return out;
    at = uint16_t(next);
  }
}

void Dos::Impl::mergeFree() {
  auto list = blocks();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    Block& b = (*list)[i];
    if (b.owner != 0) continue;
    size_t j = i + 1;
    uint32_t size = b.size;
    bool last = b.last;
    while (j < list->size() && (*list)[j].owner == 0) {
      // The absorbed header becomes usable space: 10h and 20h paragraphs merge into 31h.
      size += 1 + (*list)[j].size;
      last = (*list)[j].last;
      ++j;
    }
    if (j != i + 1) writeMcb(b.mcb, last, 0, uint16_t(size));
    // The loop's increment then lands on the block that ended the run.
    i = j - 1;
  }
}

DosResult<uint16_t> Dos::Impl::allocateFor(uint16_t paragraphs, uint16_t owner) {
  mergeFree();
  auto list = blocks();
  if (!list) return {0, DosError::ArenaTrashed};
  uint16_t largest = 0;
  for (const Block& b : *list) {
    if (b.owner != 0) continue;
    largest = std::max(largest, b.size);
    if (b.size < paragraphs) continue;
    // First fit, as DOS does by default.
    if (b.size > paragraphs) {
      // The remainder needs its own header and inherits the last mark. Taking 40h from a block of
      // 100h leaves BFh free; taking FFh leaves a free block of size 0.
      writeMcb(b.mcb, false, owner, paragraphs);
      writeMcb(uint16_t(b.mcb + 1 + paragraphs), b.last, 0, uint16_t(b.size - paragraphs - 1));
    } else {
      writeMcb(b.mcb, b.last, owner, paragraphs);
    }
    return {b.seg()};
  }
  return {largest, DosError::InsufficientMemory};
}

void Dos::Impl::freeOwnedBy(uint16_t owner) {
  auto list = blocks();
  if (!list) return;
  // Only owners change here, not sizes, so the snapshot stays valid until the merge. exec gives
  // the environment block the same owner, so it is released too.
  for (const Block& b : *list)
    if (b.owner == owner) writeMcb(b.mcb, b.last, 0, b.size);
  mergeFree();
}

DosResult<uint16_t> Dos::allocate(uint16_t paragraphs) {
  auto r = impl_->allocateFor(paragraphs, impl_->psp ? impl_->psp : Impl::kSystemOwner);
  if (r.ok() && impl_->psp) {
    std::string owner;
    for (uint16_t i = 0; i < 8; ++i) {
      // The name is copied from the running program's own MCB; a full 8-byte name has no closing
      // zero.
      uint8_t c = m_.memory.read8(uint16_t(impl_->psp - 1), uint16_t(8 + i));
      if (!c) break;
      owner += char(c);
    }
    impl_->setOwnerName(r.value, owner);
  }
  return r;
}

DosError Dos::free(uint16_t segment) {
  auto list = impl_->blocks();
  if (!list) return DosError::ArenaTrashed;
  for (const auto& b : *list) {
    // Only the exact segment after an MCB matches; an address inside a block gives InvalidBlock.
    if (b.seg() != segment) continue;
    impl_->writeMcb(b.mcb, b.last, 0, b.size);
    impl_->mergeFree();
    return DosError::None;
  }
  return DosError::InvalidBlock;
}

// Resizes in place and never moves the block. Merging first means a single following block holds
// all the space it can grow into.
DosResult<uint16_t> Dos::resize(uint16_t segment, uint16_t paragraphs) {
  impl_->mergeFree();
  auto list = impl_->blocks();
  if (!list) return {0, DosError::ArenaTrashed};
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& b = (*list)[i];
    if (b.seg() != segment) continue;
    uint32_t room = b.size;
    bool last = b.last;
    if (!b.last && (*list)[i + 1].owner == 0) {
      room += 1 + (*list)[i + 1].size;
      last = (*list)[i + 1].last;
    }
    // The block keeps its size, and the caller learns the most it could have.
    if (paragraphs > room) return {uint16_t(room), DosError::InsufficientMemory};
    if (room > paragraphs) {
      impl_->writeMcb(b.mcb, false, b.owner, paragraphs);
      // A block of 20h before a free one of 30h has room for 51h; resizing to 40h leaves 10h free
      // after the new header.
      impl_->writeMcb(uint16_t(b.mcb + 1 + paragraphs), last, 0, uint16_t(room - paragraphs - 1));
    } else {
      impl_->writeMcb(b.mcb, last, b.owner, paragraphs);
    }
    return {segment};
  }
  return {0, DosError::InvalidBlock};
}

uint16_t Dos::largestFree() const {
  auto list = impl_->blocks();
  if (!list) return 0;
  // Neighbouring free blocks count as one, as the next allocation would merge them.
  uint32_t best = 0, run = 0;
  // A separate flag is needed because a free block may have size 0: followed by one of 5, it makes
  // 6.
  bool inRun = false;
  for (const auto& b : *list) {
    if (b.owner != 0) {
      inRun = false;
      continue;
    }
    run = inRun ? run + 1 + b.size : b.size;
    inRun = true;
    best = std::max(best, run);
  }
  return uint16_t(best);
}

}  // namespace tx::machine
