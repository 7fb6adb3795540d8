/*
 * Orders pending events by time and id, and keeps each id's time so that cancel can rebuild the
 * key.
 */
#include "machine/core/clock.h"

namespace tx::machine {

Clock::EventId Clock::schedule(uint64_t at, std::function<void()> fn) {
  EventId id = nextId_++;
  if (at < now_) at = now_;
  events_.emplace(Key{at, id}, std::move(fn));
  when_[id] = at;
  return id;
}

void Clock::cancel(EventId id) {
  auto it = when_.find(id);
  if (it == when_.end()) return;
  events_.erase(Key{it->second, id});
  when_.erase(it);
}

void Clock::runEventsTo(uint64_t at) {
  while (!events_.empty() && events_.begin()->first.at <= at) {
    // Unlinked before it runs, so the callback may schedule events or cancel any, even its own id.
    auto node = events_.extract(events_.begin());
    when_.erase(node.key().id);
    now_ = node.key().at;
    node.mapped()();  // may schedule more events
  }
  if (at > now_) now_ = at;
}


}  // namespace tx::machine
