/*
 * Reads and writes emulated memory by segment and offset, and keeps account of the space taken by
 * dynamic arrays. Peeks, pokes and block moves charge their time through spend before they touch
 * memory. Redim checks a new size against the heap budget and updates a byte counter that the
 * runtime shares with its arrays.
 */
#include <algorithm>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::cost::kMemoryAccess;
using machine::cost::kStatement;

uint8_t Platform::Peek(uint16_t seg, uint16_t off) const {
  impl_->spend(kMemoryAccess);
  return m_.memory.read8(seg, off);
}

void Platform::Poke(uint16_t seg, uint16_t off, uint8_t value) {
  impl_->spend(kMemoryAccess);
  m_.memory.write8(seg, off, value);
}

uint16_t Platform::PeekWord(uint16_t seg, uint16_t off) const {
  impl_->spend(kMemoryAccess);
  // The offset wraps within the segment: a word at 0xFFFF takes its high byte from offset 0.
  return uint16_t(m_.memory.read8(seg, off) | m_.memory.read8(seg, uint16_t(off + 1)) << 8);
}

void Platform::PokeWord(uint16_t seg, uint16_t off, uint16_t value) {
  impl_->spend(kMemoryAccess);
  m_.memory.write8(seg, off, uint8_t(value));
  m_.memory.write8(seg, uint16_t(off + 1), uint8_t(value >> 8));
}

// Block moves stay inside the segment: the offset wraps at 64 KiB as a string
// instruction's would.
void Platform::PeekBlock(uint16_t seg, uint16_t off, std::span<uint8_t> out) const {
  // The product is formed before the division, so 16 bytes add one kMemoryAccess and small blocks
  // do not round the rate itself down to nothing.
  impl_->spend(kStatement + out.size() * kMemoryAccess / 16);
  for (size_t done = 0; done < out.size();) {
    const uint16_t at = uint16_t(off + done);
    // Each pass stops at the segment's end. 32 bytes from 0xFFF0 are moved as 16 bytes there and
    // 16 more from offset 0.
    const size_t n = std::min(out.size() - done, size_t(0x10000 - at));
    m_.memory.readBlock(machine::linearOf(seg, at), out.subspan(done, n));
    done += n;
  }
}

void Platform::PokeBlock(uint16_t seg, uint16_t off, std::span<const uint8_t> in) {
  impl_->spend(kStatement + in.size() * kMemoryAccess / 16);
  for (size_t done = 0; done < in.size();) {
    const uint16_t at = uint16_t(off + done);
    const size_t n = std::min(in.size() - done, size_t(0x10000 - at));
    m_.memory.writeBlock(machine::linearOf(seg, at), in.subspan(done, n));
    done += n;
  }
}

void Platform::Redim(WordArray& array, size_t elements) {
  impl_->spend(kStatement);
  size_t& used = *impl_->heapUsed;
  // Only bytes charged to this runtime's counter count as released; an array charged elsewhere
  // frees nothing in this budget.
  size_t old = array.charge_ == impl_->heapUsed ? array.data_.size() * 2 : 0;
  // With a budget of 300000, 290000 used and an old size of 20000, a new size of 25000 fits, as
  // 295000 would then be in use.
  size_t want = elements * 2;
  // The old contents are released first, as re-dimensioning does.
  if (used - old + want > impl_->heapBudget) {
    impl_->fail(err::kOutOfMemory);
    return;
  }
  // The old size must be taken off before assign changes it, and from the counter that was
  // charged, which may belong to another runtime.
  if (array.charge_) *array.charge_ -= array.data_.size() * 2;
  array.data_.assign(elements, 0);
  array.charge_ = impl_->heapUsed;
  used += want;
}

// Lowering the budget below what is in use takes nothing from existing arrays; it shows only at
// the next Redim.
void Platform::setHeapBudget(size_t bytes) { impl_->heapBudget = bytes; }
size_t Platform::heapBudget() const { return impl_->heapBudget; }
size_t Platform::heapUsed() const { return *impl_->heapUsed; }

uint16_t Platform::ScratchSegment() {
  if (!impl_->scratchSeg) {
    // DOS allocates in 16-byte paragraphs, so 16 of them make 256 bytes. After a failure
    // scratchSeg stays 0 and the next call tries again.
    auto block = m_.dos.allocate(16);
    if (block.ok()) impl_->scratchSeg = block.value;
  }
  return impl_->scratchSeg;
}

}  // namespace tx::platform
