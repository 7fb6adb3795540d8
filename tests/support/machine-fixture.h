#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/host-link.h"
#include "machine/machine.h"

namespace tx::machine::testing {

// A host that records the trace and runs a callback at each poll.
class RecordingHost : public HostLink {
 public:
  void onPoll(bool idle) override {
    ++polls;
    if (onPollFn) onPollFn(idle);
  }
  void onTrace(uint64_t, const std::string& line) override { trace.push_back(line); }

  std::vector<std::string> trace;
  int polls = 0;
  std::function<void(bool)> onPollFn;
};

// A machine with no drives and no mouse, and a recording host.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest() {
    MachineConfig config;
    config.mouse = MouseKind::None;
    m = std::make_unique<Machine>(config);
    m->setHost(&host);
  }

  Machine& machine() { return *m; }

  RecordingHost host;
  std::unique_ptr<Machine> m;
};

}  // namespace tx::machine::testing
