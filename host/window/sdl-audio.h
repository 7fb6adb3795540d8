#pragma once
#include <SDL.h>

#include <cstdint>

#include "host/shared/beeper-stream.h"

namespace tx::machine {
class Machine;
}

namespace tx::host {

// The beeper through an SDL audio queue, rendered a little at a time as host time
// passes, so the queue stays near its starting latency.
class AudioOut {
 public:
  static constexpr int kRate = BeeperStream::kRate;

  // volume 0..100. Without an audio device the machine simply runs silent.
  AudioOut(int volume);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool ok() const { return dev_ != 0; }
  // Silent while muted; the beeper is still followed, so unmuting is in step.
  void setMuted(bool muted);
  // Renders the beeper up to machine time uptoUs (at most the machine's now): the host
  // passes the machine time that corresponds to host time, so a program that jumps far
  // ahead (a tune waited out in one go) is heard at its pace.
  void pump(machine::Machine& m, uint64_t uptoUs);

 private:
  SDL_AudioDeviceID dev_ = 0;
  BeeperStream stream_;
};

}  // namespace tx::host
