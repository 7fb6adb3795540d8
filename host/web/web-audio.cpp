#include "host/web/web-audio.h"

#include <emscripten.h>

#include <algorithm>

#include "machine/machine.h"

namespace tx::web {

WebAudioOut::WebAudioOut(int volume) {
  // A square wave is loud: full volume stays well below clipping.
  synth_.setAmplitude(0.3f * float(volume) / 100.0f);
  piece_.reserve(kPiece * 2);
}

void WebAudioOut::pump(machine::Machine& m, uint64_t uptoUs) {
  const uint64_t now = std::min(uptoUs, m.clock.now());
  if (!started_) {
    started_ = true;
    renderedUs_ = now;
  }
  if (now > renderedUs_) {
    samplePos_ += double(now - renderedUs_) * kRate / 1e6;
    auto count = size_t(samplePos_);
    samplePos_ -= double(count);
    if (count > 0) {
      buf_.resize(count);
      auto segs = m.beeper.segmentsBetween(renderedUs_, now);
      synth_.render(segs, renderedUs_, buf_);
      piece_.insert(piece_.end(), buf_.begin(), buf_.end());
    }
    renderedUs_ = now;
  }
  if (piece_.size() >= kPiece) {
    EM_ASM({ if (Module.txAudio) Module.txAudio($0, $1, $2); }, piece_.data(), piece_.size(), kRate);
    piece_.clear();
  }
  if (now > 1'000'000) m.beeper.forgetBefore(now - 1'000'000);
}

}  // namespace tx::web
