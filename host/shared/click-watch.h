#pragma once
#include <cstdint>

namespace tx::machine {
struct MouseFeed;
}

namespace tx::host {

// Follows a host click on its way into the program. The mouse tells the machine its
// buttons only at its own pace (the pointer driver reads a bus mouse 40 times a second;
// a serial packet takes 25 ms on the line, after the one it may be in the middle of),
// and the program takes them at its next pass. A host that holds machine time to its own
// lets the machine run on while a click is followed, so what the click does is drawn at
// once in host time rather than a sleep or two later.
class ClickWatch {
 public:
  // Idle polls once the mouse has reported a change: the pass that read it, and the pass
  // that drew what it did.
  static constexpr int kPolls = 2;
  // A change the mouse has not reported after this long is not being read (no driver
  // has set the mouse up); it is followed no further.
  static constexpr uint64_t kReportedWithinUs = 80'000;

  // A button change went to the mouse at machine time nowUs.
  void fed(uint64_t nowUs) { fedUs_ = nowUs; }
  // At a poll, once the host has fed what it holds (`waiting`: a change still waits for
  // its hold). True at the poll where following ends: what the program drew in answer
  // is there to be shown.
  bool poll(bool idle, bool waiting, const machine::MouseFeed& feed, uint64_t nowUs);
  bool following() const { return polls_ > 0; }

 private:
  uint64_t fedUs_ = 0;
  int polls_ = 0;  // idle polls the program has yet to make
};

}  // namespace tx::host
