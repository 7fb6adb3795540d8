/*
 * Both functions arm a timer event and poll until its handler changes a local variable captured by
 * reference.
 */
#include "pictures/pause.h"

#include <cstdint>

#include "shell/state/game.h"

namespace tx::game {

namespace {
constexpr int32_t kLoopEnd = 2'147'483'646;  // 7FFFFFFEh: the loop runs until it is passed
}

void CalibratePause(Game& g) {
  platform::Platform& p = g.p;
  int32_t counter = 0;
  p.ArmTimerEvent(1.0, [&] {
    // The count must be saved before the next line overwrites it to end the loop.
    g.loopsPerSecond = counter;
    counter = kLoopEnd;
  });
  while (counter <= kLoopEnd - 1) {
    // The limit leaves room for the increment: even a full skip brings counter to kLoopEnd,
    // without overflow.
    counter += int32_t(p.SkipQuietPolls(uint64_t(kLoopEnd - 1 - counter)));
    ++counter;
    p.PollEvents();
  }
  p.TimerEventOff();
}

void Pause(Game& g, double seconds) {
  platform::Platform& p = g.p;
  // Written this way so that NaN also takes the short path.
  if (!(seconds > 0)) {
    p.PollEvents();
    return;
  }
  if (seconds > 86400) seconds = 86400;  // the longest the timer event takes
  bool due = false;
  p.ArmTimerEvent(seconds, [&due] { due = true; });
  while (!due) {
    p.SkipQuietPolls(UINT64_MAX);
    p.PollEvents();
  }
}

}  // namespace tx::game
