#include "host/runner/headless-host.h"

#include <algorithm>

#include "machine/machine.h"

namespace tx::host {

HeadlessHost::HeadlessHost(machine::Machine& m, ScriptPlayer& player, TraceLog* trace, uint64_t maxTimeUs)
    : m_(m), player_(player), trace_(trace), maxTimeUs_(maxTimeUs) {
  // Also ends a run whose program stops polling: the clock reaches the limit anyway.
  m_.clock.schedule(maxTimeUs_, [] { throw machine::PowerOff{3}; });
}

void HeadlessHost::onPoll(bool idle) {
  const uint64_t now = m_.clock.now();
  if (now >= maxTimeUs_) throw machine::PowerOff{3};
  // Nothing renders the tones without a window: drop those that have sounded, as the
  // audio side does, or a long run keeps every tone it ever played.
  if (now >= forgetAtUs_) {
    if (now > 1'000'000) m_.beeper.forgetBefore(now - 1'000'000);
    forgetAtUs_ = now + 100'000;
  }
  player_.onPoll(idle);
}

uint64_t HeadlessHost::quietUntil() const {
  return std::min({maxTimeUs_, forgetAtUs_, player_.quietUntil()});
}

void HeadlessHost::onTrace(uint64_t ms, const std::string& line) {
  if (trace_) trace_->write(ms, line);
}

}  // namespace tx::host
