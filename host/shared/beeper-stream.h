#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host/shared/tone-synth.h"

namespace tx::machine {
class Machine;
}

namespace tx::host {

// The beeper's sound as machine time passes, for a host to hand on (to the sound card's
// queue, to the page's Web Audio): each render gives the samples the machine time since
// the last one owes, the fraction of a sample carried to the next.
class BeeperStream {
 public:
  static constexpr int kRate = 48000;

  // volume 0..100.
  explicit BeeperStream(int volume);

  // Silent while muted; the beeper is still followed, so unmuting is in step.
  void setMuted(bool muted);
  bool started() const { return started_; }
  // The sound begins at machine time nowUs (the host's first pump).
  void start(uint64_t nowUs);
  // Machine time rendered so far.
  uint64_t renderedUs() const { return renderedUs_; }
  // The samples from where the last render stopped up to machine time nowUs; none while
  // that span owes no whole sample yet. Valid until the next render.
  std::span<const float> render(const machine::Machine& m, uint64_t nowUs);

  // Lets go of the tones the beeper keeps from more than a second before nowUs: they
  // have been heard.
  static void forgetPlayed(machine::Machine& m, uint64_t nowUs);

 private:
  ToneSynth synth_{kRate};
  float amplitude_;
  bool started_ = false;
  uint64_t renderedUs_ = 0;  // machine time rendered so far
  double samplePos_ = 0;     // samples owed, with the fraction carried
  std::vector<float> buf_;
};

}  // namespace tx::host
