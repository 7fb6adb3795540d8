#include "host/sdl-audio.h"

#include <algorithm>

#include "machine/machine.h"

namespace tx::host {

namespace {
constexpr double kLatencySeconds = 0.05;
constexpr double kMaxQueuedSeconds = 0.25;
}  // namespace

AudioOut::AudioOut(int volume) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  // 1024 samples (21 ms at 48 kHz) a period: the queue holds 50 ms anyway, and the
  // sound thread wakes half as often as with 512.
  want.samples = 1024;
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev_ == 0) return;
  // A square wave is loud: full volume stays well below clipping.
  amplitude_ = 0.3f * float(volume) / 100.0f;
  synth_.setAmplitude(amplitude_);
}

AudioOut::~AudioOut() {
  if (dev_) SDL_CloseAudioDevice(dev_);
}

void AudioOut::pump(machine::Machine& m, uint64_t uptoUs) {
  const uint64_t now = std::min(uptoUs, m.clock.now());
  if (!dev_) {
    // Silent, the tones played are still let go of.
    if (now > 1'000'000) m.beeper.forgetBefore(now - 1'000'000);
    return;
  }
  if (!started_) {
    started_ = true;
    renderedUs_ = now;
    std::vector<float> silence(size_t(kLatencySeconds * kRate), 0.0f);
    SDL_QueueAudio(dev_, silence.data(), Uint32(silence.size() * sizeof(float)));
    SDL_PauseAudioDevice(dev_, 0);
  }
  if (now <= renderedUs_) return;
  double queued = double(SDL_GetQueuedAudioSize(dev_)) / sizeof(float) / kRate;
  if (queued > kMaxQueuedSeconds) {
    // The machine ran ahead of the sound card: drop the backlog rather than lag.
    SDL_ClearQueuedAudio(dev_);
  }
  samplePos_ += double(now - renderedUs_) * kRate / 1e6;
  auto count = size_t(samplePos_);
  samplePos_ -= double(count);
  if (count > 0) {
    buf_.resize(count);
    auto segs = m.beeper.segmentsBetween(renderedUs_, now);
    synth_.render(segs, renderedUs_, buf_);
    SDL_QueueAudio(dev_, buf_.data(), Uint32(count * sizeof(float)));
  }
  renderedUs_ = now;
  if (now > 1'000'000) m.beeper.forgetBefore(now - 1'000'000);
}

void AudioOut::setMuted(bool muted) { synth_.setAmplitude(muted ? 0.0f : amplitude_); }

}  // namespace tx::host
