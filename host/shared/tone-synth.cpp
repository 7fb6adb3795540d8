#include "host/shared/tone-synth.h"

#include <algorithm>
#include <cmath>

namespace tx::host {

namespace {

// The PolyBLEP correction around a step of a naive waveform at phase t (dt = f / rate).
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

void ToneSynth::render(std::span<const machine::ToneSegment> segments, uint64_t fromUs, std::span<float> out) {
  const double usPerSample = 1e6 / rate_;
  const double rampStep = 1.0 / (kRampSeconds * rate_);
  // About 3 Hz: far below any tone, so square waves keep their shape.
  const double dcPole = 1.0 - 2.0 * 3.14159265358979 * 3.0 / rate_;
  // Silence that has settled stays silence: an idle program costs no filtering.
  if (segments.empty() && hz_ == 0 && dcIn_ == 0 && std::abs(dcOut_) < 1e-9) {
    dcOut_ = 0;
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  size_t seg = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(fromUs) + double(i) * usPerSample;
    while (seg < segments.size() && double(segments[seg].endUs) <= t) ++seg;
    uint32_t target = 0;
    if (seg < segments.size() && double(segments[seg].startUs) <= t) target = segments[seg].hz;
    if (target >= 0.45 * rate_) target = 0;

    if (target != hz_) {
      // Fade out whatever sounds before the next tone starts from phase 0.
      gain_ -= rampStep;
      if (gain_ <= 0) {
        gain_ = 0;
        hz_ = target;
        phase_ = 0;
      }
    } else if (hz_ != 0 && gain_ < 1.0) {
      gain_ = std::min(1.0, gain_ + rampStep);
    }

    double v = 0;
    if (hz_ != 0) {
      const double dt = double(hz_) / rate_;
      v = phase_ < 0.5 ? 1.0 : -1.0;
      v += polyBlep(phase_, dt);
      double half = phase_ + 0.5;
      if (half >= 1.0) half -= 1.0;
      v -= polyBlep(half, dt);
      phase_ += dt;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    const double x = v * gain_ * amplitude_;
    dcOut_ = x - dcIn_ + dcPole * dcOut_;
    dcIn_ = x;
    out[i] = float(dcOut_);
  }
}

}  // namespace tx::host
