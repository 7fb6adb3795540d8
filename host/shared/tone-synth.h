#pragma once
#include <cstdint>
#include <span>

#include "machine/devices/beeper.h"

namespace tx::host {

// Turns the beeper's timeline into samples: a band-limited square wave (PolyBLEP) for
// each tone, short gain ramps where a tone starts, stops or changes pitch (no clicks),
// and a gentle DC blocker (no offset). Tones at or above 0.45 of the sample rate are
// left silent rather than aliased.
class ToneSynth {
 public:
  static constexpr double kRampSeconds = 0.002;

  explicit ToneSynth(int sampleRate) : rate_(sampleRate) {}

  // amplitude: peak of the square wave, 0..1.
  void setAmplitude(float a) { amplitude_ = a; }
  int sampleRate() const { return rate_; }

  // Renders out.size() samples, the first at machine time fromUs, the next ones
  // 1/rate later each. `segments` covers that span in time order.
  void render(std::span<const machine::ToneSegment> segments, uint64_t fromUs, std::span<float> out);

 private:
  int rate_;
  float amplitude_ = 0.25f;
  double phase_ = 0;   // 0..1 of the current period
  uint32_t hz_ = 0;    // the tone sounding now (0 = none)
  double gain_ = 0;    // ramp envelope 0..1
  double dcIn_ = 0, dcOut_ = 0;
};

}  // namespace tx::host
