#include "host/window/sdl-audio.h"

#include <algorithm>
#include <vector>

#include "machine/machine.h"

namespace tx::host {

namespace {
constexpr double kLatencySeconds = 0.05;
constexpr double kMaxQueuedSeconds = 0.25;
}  // namespace

AudioOut::AudioOut(int volume) : stream_(volume) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  // 1024 samples (21 ms at 48 kHz) a period: the queue holds 50 ms anyway, and the
  // sound thread wakes half as often as with 512.
  want.samples = 1024;
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

AudioOut::~AudioOut() {
  if (dev_) SDL_CloseAudioDevice(dev_);
}

void AudioOut::pump(machine::Machine& m, uint64_t uptoUs) {
  const uint64_t now = std::min(uptoUs, m.clock.now());
  if (!dev_) {
    // Silent, the tones played are still let go of.
    BeeperStream::forgetPlayed(m, now);
    return;
  }
  if (!stream_.started()) {
    stream_.start(now);
    std::vector<float> silence(size_t(kLatencySeconds * kRate), 0.0f);
    SDL_QueueAudio(dev_, silence.data(), Uint32(silence.size() * sizeof(float)));
    SDL_PauseAudioDevice(dev_, 0);
  }
  if (now <= stream_.renderedUs()) return;
  double queued = double(SDL_GetQueuedAudioSize(dev_)) / sizeof(float) / kRate;
  if (queued > kMaxQueuedSeconds) {
    // The machine ran ahead of the sound card: drop the backlog rather than lag.
    SDL_ClearQueuedAudio(dev_);
  }
  const auto samples = stream_.render(m, now);
  if (!samples.empty()) SDL_QueueAudio(dev_, samples.data(), Uint32(samples.size() * sizeof(float)));
  BeeperStream::forgetPlayed(m, now);
}

void AudioOut::setMuted(bool muted) { stream_.setMuted(muted); }

}  // namespace tx::host
