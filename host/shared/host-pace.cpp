#include "host/shared/host-pace.h"

namespace tx::host {

namespace {
// Falling further behind than this is forgiven.
constexpr uint64_t kMaxLagUs = 250'000;
// How far the sound is rendered ahead of host time.
constexpr uint64_t kAudioLeadUs = 20'000;
}  // namespace

void HostPace::begin(uint64_t hostUs, uint64_t machineUs) {
  if (started_ && machineUs >= baseMachineUs_) return;
  started_ = true;
  baseHostUs_ = hostUs;
  baseMachineUs_ = machineUs;
}

HostPace::Step HostPace::step(uint64_t hostUs, uint64_t machineUs) {
  uint64_t hostSpan = hostUs - baseHostUs_;
  const uint64_t machSpan = machineUs - baseMachineUs_;
  if (hostSpan > machSpan + kMaxLagUs) {
    baseHostUs_ = hostUs - machSpan;
    hostSpan = machSpan;
  }
  return {machSpan > hostSpan ? machSpan - hostSpan : 0, baseMachineUs_ + hostSpan + kAudioLeadUs,
          baseMachineUs_ + hostSpan};
}

}  // namespace tx::host
