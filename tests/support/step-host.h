#pragma once
// A host that plays a test's steps into a running program, one at each keyboard poll
// that finds no key waiting, so every step happens while the program waits for input.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "machine/host-link.h"

namespace tx::testsupport {

// The steps are used up while the program still waits for input.
struct StepsDone {};

struct StepHost : machine::HostLink {
  std::deque<std::function<void()>> steps;
  // Whether a program that still waits once the steps are used up ends the run
  // (StepsDone), or goes on waiting until the limit.
  bool endWhenDone = true;
  // Sees every poll, before anything else.
  std::function<void(bool idle)> watch;
  std::vector<std::string> trace;
  // When set, a loop that polls only the mouse (waiting for the pointer) also gets its
  // next step, after this many polls without a keyboard read.
  long busyPollsPerStep = 0;
  long idlePolls = 0;
  long busyPolls = 0;
  long limit = 400000;
  void onPoll(bool idle) override {
    if (watch) watch(idle);
    if (!idle && (busyPollsPerStep == 0 || ++busyPolls < busyPollsPerStep)) return;
    busyPolls = 0;
    if (++idlePolls > limit) throw machine::PowerOff{99};
    if (steps.empty()) {
      if (endWhenDone) throw StepsDone{};
      return;
    }
    auto f = std::move(steps.front());
    steps.pop_front();
    f();
  }
  void onTrace(uint64_t, const std::string& line) override { trace.push_back(line); }
};

}  // namespace tx::testsupport
