#include "host/shared/button-hold.h"

namespace tx::host {

void ButtonHold::change(bool down, uint64_t nowUs) {
  const bool last = queued_.empty() ? shown_ : queued_.back().down;
  if (down == last) return;
  if (queued_.size() >= kMaxQueued) {
    // Drop the oldest whole click, so what waits still alternates from the shown state.
    queued_.pop_front();
    queued_.pop_front();
  }
  queued_.push_back({down, nowUs});
}

bool ButtonHold::update(uint64_t nowUs, bool ready) {
  while (!queued_.empty()) {
    if (changed_ && nowUs - sinceUs_ < kMinUs) break;
    if (!ready && nowUs - queued_.front().atUs < kMaxWaitUs) break;
    shown_ = queued_.front().down;
    changed_ = true;
    sinceUs_ = nowUs;
    queued_.pop_front();
  }
  return shown_;
}

void ButtonHold::reset() {
  queued_.clear();
  shown_ = false;
  changed_ = false;
}

}  // namespace tx::host
