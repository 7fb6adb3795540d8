/*
 * Renders the beeper's tones into samples in step with machine time: start sets the origin, and
 * each render continues where the one before ended.
 */
#include "host/shared/beeper-stream.h"

#include "machine/machine.h"

namespace tx::host {

// A square wave is loud: full volume stays well below clipping.
BeeperStream::BeeperStream(int volume) : amplitude_(0.3f * float(volume) / 100.0f) { synth_.setAmplitude(amplitude_); }

void BeeperStream::setMuted(bool muted) { synth_.setAmplitude(muted ? 0.0f : amplitude_); }

void BeeperStream::start(uint64_t nowUs) {
  started_ = true;
  renderedUs_ = nowUs;
}

std::span<const float> BeeperStream::render(const machine::Machine& m, uint64_t nowUs) {
  if (nowUs <= renderedUs_) return {};
  // At 48 samples a millisecond, 10 µs owes 0.48: the first two such calls give none, the third
  // reaches 1.44, gives one and carries 0.44.
  samplePos_ += double(nowUs - renderedUs_) * kRate / 1e6;
  const auto count = size_t(samplePos_);
  samplePos_ -= double(count);
  buf_.resize(count);
  if (count > 0) synth_.render(m.beeper.segmentsBetween(renderedUs_, nowUs), renderedUs_, buf_);
  renderedUs_ = nowUs;
  return buf_;
}

void BeeperStream::forgetPlayed(machine::Machine& m, uint64_t nowUs) {
  if (nowUs > 1'000'000) m.beeper.forgetBefore(nowUs - 1'000'000);
}

}  // namespace tx::host
