#pragma once
#include <cstdint>
#include <optional>

namespace tx::machine {
class Machine;
}

namespace tx::host {

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Whether a mouse driver answers INT 33h (its vector leads to a routine).
bool mouseDriverPresent(const machine::Machine& m);
// The driver's pointer position (INT 33h AX=0003h). The registers of the program that
// is polling are kept. Only to be called at a poll, where no guest routine runs.
std::optional<ScreenPoint> mouseDriverPosition(machine::Machine& m);

// Steers the driver's pointer to the host pointer's place with motion counts. The
// driver's pixels per count (mickey ratio, sensitivity, double speed) are unknown, so
// each batch of counts is measured once the driver has taken it, and the next batch is
// sized by what the last one did.
class SeamlessPointer {
 public:
  // Settling time after a batch before its effect is measured (a serial packet takes
  // 25 ms to arrive).
  static constexpr uint64_t kSettleUs = 30'000;
  // While nothing is on its way, the driver is asked at most this often.
  static constexpr uint64_t kQueryUs = 8'000;
  // A driver keeps tracking a little past the edge of its range, so a pointer pushed
  // out there needs a few batches to come back; after this many batches in a row that
  // did not move it, it is taken to be held at its edge.
  static constexpr int kMissesToStall = 4;
  // A program that puts the pointer at the same place again within this time holds it
  // there (the game pins its hidden pointer on every pass of MOVE mode).
  static constexpr uint64_t kHoldUs = 100'000;

  void setTarget(ScreenPoint p);
  // The host pointer moved to p: the counts for the move go to the mouse at once, sized
  // by the pixels per count last measured, so only the driver's sampling delays them;
  // steer() corrects what they leave.
  void follow(machine::Machine& m, ScreenPoint p);
  // A program put the pointer at p itself: counts still on their way are dropped.
  void pointerSet(machine::Machine& m, ScreenPoint p);
  // Whether putting the pointer at p now only repeats a hold (same place, again within
  // kHoldUs): the host pointer is then left where the player has it.
  bool repeatsHold(ScreenPoint p, uint64_t nowUs) const;
  // Whether a program holds the pointer now.
  bool held(uint64_t nowUs) const;
  // At a poll: measures the last batch, feeds the next one.
  void steer(machine::Machine& m);

  ScreenPoint target() const { return target_; }
  // The driver's pointer was last seen where the host pointer is (as near as its
  // pixels per count allow), or held at the edge of its range.
  bool settled() const { return settled_; }

 private:
  struct Axis {
    double gain;  // pixels per count
    bool stalled = false;
    int misses = 0;  // batches in a row that did not move the pointer
    int32_t fed = 0;
  };
  void measure(Axis& a, int moved);
  int32_t countsFor(Axis& a, int error) const;

  ScreenPoint target_{320, 200};
  Axis x_{1.0}, y_{0.5};
  bool pending_ = false;
  bool settled_ = false;
  ScreenPoint from_{};
  // The driver's pointer as last seen or set, while nothing fed since is on its way.
  std::optional<ScreenPoint> known_;
  uint64_t fedAtUs_ = 0;
  ScreenPoint setPoint_{};
  uint64_t setAtUs_ = 0;
  bool repeatedSet_ = false;
  bool everSet_ = false;
  uint64_t askedAtUs_ = 0;
  bool asked_ = false;
};

}  // namespace tx::host
