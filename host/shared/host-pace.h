#pragma once
#include <cstdint>

namespace tx::host {

// Machine time held to host time, for a host that runs the machine at its real pace (the
// window, the page). Both clocks are counted from a common start; a host that falls far
// behind (a slow host, a stopped process, a page in the background) is forgiven rather
// than caught up at full speed.
class HostPace {
 public:
  struct Step {
    uint64_t aheadUs;      // machine time ahead of host time; 0 when level or behind
    uint64_t soundUpToUs;  // the machine time the sound is due up to, a little ahead
    uint64_t nowUs;        // the machine time that stands for host time now
  };

  // The clocks start again at the next pace (a machine attached).
  void restart() { started_ = false; }
  // At the start of a pace: the clocks start together at the first, and again when
  // machine time went back.
  void begin(uint64_t hostUs, uint64_t machineUs);
  // Where machine time stands against host time now.
  Step step(uint64_t hostUs, uint64_t machineUs);

 private:
  bool started_ = false;
  uint64_t baseHostUs_ = 0, baseMachineUs_ = 0;
};

}  // namespace tx::host
