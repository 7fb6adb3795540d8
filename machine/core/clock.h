#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tx::machine {

// Machine time in microseconds since power-on, with one-shot events that devices
// schedule. Time only moves forward through advance().
class Clock {
 public:
  using EventId = uint64_t;

  uint64_t now() const { return now_; }

  // Runs fn when machine time reaches `at` (events due at the same time run in the
  // order they were scheduled).
  EventId schedule(uint64_t at, std::function<void()> fn);
  void cancel(EventId id);

  // Moves time forward by us, running due events in time order.
  void advance(uint64_t us) { advanceTo(now_ + us); }
  // Moves time to `at` if it lies ahead.
  void advanceTo(uint64_t at) {
    // Most stretches of time end before the next event.
    if (events_.empty() || events_.begin()->first.at > at) {
      if (at > now_) now_ = at;
      return;
    }
    runEventsTo(at);
  }

  // Earliest pending event time, or UINT64_MAX.
  uint64_t nextEventTime() const { return events_.empty() ? UINT64_MAX : events_.begin()->first.at; }

 private:
  void runEventsTo(uint64_t at);

  struct Key {
    uint64_t at;
    EventId id;
    bool operator<(const Key& o) const { return at != o.at ? at < o.at : id < o.id; }
  };
  uint64_t now_ = 0;
  EventId nextId_ = 1;
  std::map<Key, std::function<void()>> events_;
  std::map<EventId, uint64_t> when_;
};

}  // namespace tx::machine
