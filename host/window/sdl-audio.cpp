#include "host/window/sdl-audio.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace tx::host {

namespace {
constexpr double kLatencySeconds = 0.05;
constexpr double kMaxQueuedSeconds = 0.25;
// An open device keeps SDL's sound thread waking for silence (much of what an idle
// window costs): after this long with the beeper quiet it is closed. It opens again as
// the next tone comes in sight, which the machine sees ahead of host time.
constexpr uint64_t kRestAfterUs = 2'000'000;
}  // namespace

AudioOut::AudioOut(int volume) : stream_(volume) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  open();
}

bool AudioOut::open() {
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  // 1024 samples (21 ms at 48 kHz) a period: the queue holds 50 ms anyway, and the
  // sound thread wakes half as often as with 512.
  want.samples = 1024;
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  return dev_ != 0;
}

AudioOut::~AudioOut() {
  if (dev_) SDL_CloseAudioDevice(dev_);
}

void AudioOut::pump(machine::Machine& m, uint64_t uptoUs) {
  const uint64_t now = std::min(uptoUs, m.clock.now());
  const uint64_t pumped = std::exchange(pumpedUs_, now);
  // The sound goes on from `at`, behind a little silence.
  auto begin = [&](uint64_t at) {
    stream_.start(at);
    std::vector<float> silence(size_t(kLatencySeconds * kRate), 0.0f);
    SDL_QueueAudio(dev_, silence.data(), Uint32(silence.size() * sizeof(float)));
    SDL_PauseAudioDevice(dev_, 0);
  };
  if (resting_ && m.beeper.busyUntil() > pumped) {
    // A tone: from the last pump on, so none of it is cut.
    resting_ = false;
    if (open()) begin(pumped);
  } else if (dev_ && stream_.started() && m.beeper.busyUntil() + kRestAfterUs < now) {
    SDL_CloseAudioDevice(dev_);
    dev_ = 0;
    resting_ = true;
  }
  if (!dev_) {
    // Silent, the tones played are still let go of.
    BeeperStream::forgetPlayed(m, now);
    return;
  }
  if (!stream_.started()) begin(now);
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
