/*
 * Gives the program the date, the time of day and a single timer event. Arming stores a handler
 * and a deadline in microseconds; PollEvents then has runDueEvents compare that deadline with the
 * machine's clock, so a waiting loop polls to let its event run.
 */
#include <cmath>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::cost::kStatement;

namespace {
std::string digits(int value, int width) {
  std::string s = std::to_string(value < 0 ? -value : value);
  while (int(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}
}  // namespace

Bytes Platform::TodayText() {
  impl_->spend(kStatement);
  auto now = m_.dos.now();
  return digits(now.year, 4) + "-" + digits(now.month, 2) + "-" + digits(now.day, 2);
}

float Platform::ClockSeconds() {
  impl_->spend(kStatement);
  auto now = m_.dos.now();
  // Above 65,536 seconds a float moves in steps of 1/128, so late in the day the hundredths come
  // out slightly rounded.
  return float(now.hour * 3600 + now.minute * 60 + now.second) + float(now.hundredths) / 100.0f;
}

void Platform::ArmTimerEvent(double seconds, std::function<void()> handler) {
  impl_->spend(kStatement);
  // Written as a negated range so that NaN is refused too.
  if (!(seconds >= 0 && seconds <= 86400) || !handler) {
    impl_->fail(err::kIllegalFunctionCall);
    return;
  }
  impl_->timer.armed = true;
  impl_->timer.dueUs = m_.clock.now() + uint64_t(std::llround(seconds * 1e6));
  impl_->timer.handler = std::move(handler);
}

void Platform::TimerEventOff() {
  impl_->spend(kStatement);
  impl_->timer.armed = false;
  if (!impl_->inTimerHandler) impl_->timer.handler = nullptr;
}

void Platform::Impl::runDueEvents() {
  if (!timer.armed || inTimerHandler || m.clock.now() < timer.dueUs) return;
  // One shot: disarmed before the handler runs, which may arm it again.
  timer.armed = false;
  // Moved out first, so a handler that arms the timer again does not destroy itself while running.
  auto handler = std::move(timer.handler);
  timer.handler = nullptr;
  inTimerHandler = true;
  // Clears the flag even when the handler throws, as with ProgramEnd; left set, it would block
  // later events.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inTimerHandler};
  handler();
}

void Platform::PollEvents() {
  m_.poll();
  impl_->spend(kStatement);
  impl_->runDueEvents();
}

uint64_t Platform::SkipQuietPolls(uint64_t max) {
  const auto& t = impl_->timer;
  const uint64_t due = t.armed && !impl_->inTimerHandler ? t.dueUs : UINT64_MAX;
  return m_.skipQuietPolls(max, kStatement, due);
}

}  // namespace tx::platform
