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

  bool ok() const { return dev_ != 0 || resting_; }
  // The device closed while the beeper is quiet.
  bool resting() const { return resting_; }
  // Silent while muted; the beeper is still followed, so unmuting is in step.
  void setMuted(bool muted);
  // Renders the beeper up to machine time uptoUs (at most the machine's now): the host
  // passes the machine time that corresponds to host time, so a program that jumps far
  // ahead (a tune waited out in one go) is heard at its pace.
  void pump(machine::Machine& m, uint64_t uptoUs);

 private:
  bool open();

  SDL_AudioDeviceID dev_ = 0;
  // Closed while the beeper is quiet, to open again at its next tone.
  bool resting_ = false;
  uint64_t pumpedUs_ = 0;  // the machine time the last pump reached
  BeeperStream stream_;
};

}  // namespace tx::host
