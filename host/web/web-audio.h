#pragma once
#include <cstdint>
#include <vector>

#include "host/shared/beeper-stream.h"

namespace tx::machine {
class Machine;
}

namespace tx::web {

// The beeper through the page's Web Audio: the same band-limited synthesis as the
// desktop, rendered as host time passes and handed to the page's script in pieces of
// about 20 ms, which it queues back to back. Until the page may play sound (its first
// click or key), the pieces are let go of.
class WebAudioOut {
 public:
  static constexpr int kRate = host::BeeperStream::kRate;
  static constexpr size_t kPiece = 1024;

  explicit WebAudioOut(int volume);
  // Renders the beeper up to machine time uptoUs (at most the machine's now).
  void pump(machine::Machine& m, uint64_t uptoUs);

 private:
  host::BeeperStream stream_;
  std::vector<float> piece_;
};

}  // namespace tx::web
