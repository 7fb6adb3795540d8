#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace tx::host {

// One host mouse button on its way to the mouse device. A host click can be far shorter
// than one sample of the mouse hardware (a tap on a touchpad, a synthetic click), and a
// seamless pointer may still be on its way to where the click happened; so every state
// the host gives is held for at least kMinUs of machine time, and a change waits, up to
// kMaxWaitUs, until the pointer is ready.
class ButtonHold {
 public:
  // Several samples of either mouse (a serial packet takes 25 ms), and a few passes of
  // a program's input loop.
  static constexpr uint64_t kMinUs = 40'000;
  static constexpr uint64_t kMaxWaitUs = 250'000;
  // Changes waiting beyond this are clicks the device could never show in time anyway.
  static constexpr size_t kMaxQueued = 8;

  // The host button went down or up at machine time nowUs.
  void change(bool down, uint64_t nowUs);
  // The state the device is to see at nowUs; `ready` when the pointer is where the host
  // pointer is.
  bool update(uint64_t nowUs, bool ready);
  // Back to up at once (focus lost, capture ended), dropping what waits.
  void reset();

  bool down() const { return shown_; }
  // A change given by the host still waits to be shown.
  bool waiting() const { return !queued_.empty(); }

 private:
  struct Change {
    bool down;
    uint64_t atUs;
  };
  bool shown_ = false;
  bool changed_ = false;  // shown_ was given by a change (at sinceUs_), not from the start
  uint64_t sinceUs_ = 0;
  std::deque<Change> queued_;
};

}  // namespace tx::host
