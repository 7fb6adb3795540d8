#pragma once
#include <cstdint>

#include "host/runner/script-player.h"
#include "host/runner/trace-log.h"
#include "machine/host-link.h"

namespace tx::machine {
class Machine;
}

namespace tx::host {

// The host without a window: virtual time, inputs from the script (an empty script just
// lets the machine settle once), and an end after maxTimeUs of machine time (exit 3).
class HeadlessHost : public machine::HostLink {
 public:
  HeadlessHost(machine::Machine& m, ScriptPlayer& player, TraceLog* trace, uint64_t maxTimeUs);

  void onPoll(bool idle) override;
  uint64_t quietUntil() const override;
  void onQuietPolls(uint64_t n) override { player_.onQuietPolls(n); }
  void onTrace(uint64_t ms, const std::string& line) override;

 private:
  machine::Machine& m_;
  ScriptPlayer& player_;
  TraceLog* trace_;
  uint64_t maxTimeUs_;
  uint64_t forgetAtUs_ = 0;  // tones are let go every 100 ms, not at every poll
};

}  // namespace tx::host
