#pragma once
#include <cstdint>
#include <string>

namespace tx::machine {

// What the machine asks of whoever runs it (the window, the headless runner, a test).
// Every call but onPointerSet happens where no guest routine is active.
class HostLink {
 public:
  virtual ~HostLink() = default;
  // The running program polled: `idle` when it read the keyboard and found no key
  // waiting. The host may feed input, pace time, present a frame, or throw PowerOff.
  virtual void onPoll(bool /*idle*/) {}
  // The machine time before which a poll that is not idle has nothing to do here; 0
  // (the default) when any poll may act, as for a host that paces real time.
  virtual uint64_t quietUntil() const { return 0; }
  // n polls before quietUntil() were passed over: count them as made.
  virtual void onQuietPolls(uint64_t /*n*/) {}
  // One line of the trace ("tone 440 9", "exec TESSERIX.EXE ", ...), at machine ms.
  virtual void onTrace(uint64_t /*ms*/, const std::string& /*line*/) {}
  // A program moved or confined the mouse pointer to this screen position. Unlike the
  // others this comes from inside the driver's service: note it, never call the guest.
  virtual void onPointerSet(int /*x*/, int /*y*/) {}
};

// Thrown to end the machine's run (window closed, script finished, EXIT, max time).
struct PowerOff {
  int exitCode = 0;
};

}  // namespace tx::machine
