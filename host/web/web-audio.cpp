/*
 * Renders the beeper's sound up to a given machine time and gathers the samples until there are
 * enough to hand to the page's script.
 */
#include "host/web/web-audio.h"

#include <emscripten.h>

#include <algorithm>

#include "machine/machine.h"

namespace tx::web {

WebAudioOut::WebAudioOut(int volume) : stream_(volume) { piece_.reserve(kPiece * 2); }

void WebAudioOut::pump(machine::Machine& m, uint64_t uptoUs) {
  const uint64_t now = std::min(uptoUs, m.clock.now());
  if (!stream_.started()) stream_.start(now);
  const auto samples = stream_.render(m, now);
  piece_.insert(piece_.end(), samples.begin(), samples.end());
  // Whatever has gathered goes out whole, so a piece can exceed kPiece.
  if (piece_.size() >= kPiece) {
    EM_ASM({ if (Module.txAudio) Module.txAudio($0, $1, $2); }, piece_.data(), piece_.size(), kRate);
    piece_.clear();
  }
  host::BeeperStream::forgetPlayed(m, now);
}

}  // namespace tx::web
