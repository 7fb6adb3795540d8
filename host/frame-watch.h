#pragma once
#include <cstdint>
#include <vector>

namespace tx::machine {
class Machine;
}

namespace tx::host {

// Tells whether the picture may have changed since the last frame, from a copy of
// everything the monitor shows (text VRAM, the shown page's planes, palette, display
// switches, text cursor, blink phase). Copying that is far cheaper than composing a
// frame, so an idle screen costs almost nothing.
class FrameWatch {
 public:
  bool changed(const machine::Machine& m, uint64_t nowUs);
  void invalidate() { last_.clear(); }

 private:
  std::vector<uint8_t> last_;
  std::vector<uint8_t> now_;
};

}  // namespace tx::host
