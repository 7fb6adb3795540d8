#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/runner/script.h"
#include "machine/core/clock.h"

namespace tx::machine {
class Machine;
}

namespace tx::host {

// Plays a script into a running machine, one step at each poll. Between steps the
// machine runs until it is idle (the program read the keyboard and found nothing) or
// for 10 s of machine time; a key is held for 40 ms of machine time. Everything is
// measured in machine time, so a windowed run and a headless run see the same steps.
class ScriptPlayer {
 public:
  static constexpr uint64_t kHoldUs = 40'000;
  static constexpr uint64_t kSettleLimitUs = 10'000'000;

  ScriptPlayer(machine::Machine& m, std::vector<ScriptLine> lines);

  // The host's turn at a poll. Throws PowerOff: 0 when the script is done, 1 when a
  // line failed (failure() says why).
  void onPoll(bool idle) {
    ++polls_;
    // A busy program polls every few microseconds of machine time; a step that waits
    // for a time (or, settling, for an idle poll) has nothing to do before then.
    if (!idle && clock_.now() < quietUntilUs_) return;
    play(idle);
  }

  // Before this machine time a poll that is not idle finds nothing to do (0: any may act).
  uint64_t quietUntil() const { return quietUntilUs_; }
  void onQuietPolls(uint64_t n) { polls_ += n; }

  const std::string& failure() const { return failure_; }
  // Whether the script moves or clicks the mouse: a window then leaves the pointer to it
  // rather than steering it to where the host pointer rests.
  bool drivesMouse() const { return drivesMouse_; }

  struct Step {
    enum Kind { At, Settle, Press, Release, TypeBytes, Hold, Wait, Move, Drain, Button, Expect, Screenshot, TextDump, End };
    Kind kind = End;
    const ScriptLine* line = nullptr;
    std::vector<uint8_t> scans;  // Press, Release
    std::string bytes;           // TypeBytes
    uint64_t us = 0;             // Hold, Wait; At: the machine time
    bool pressed = false;        // Button
  };

 private:
  void play(bool idle);
  void expandNextLine();
  void pushKey(const ScriptLine& l, const KeyStroke& k);
  // Runs an instant step or tests a waiting one; true when it is done.
  bool advance(Step& s, bool idle);
  [[noreturn]] void fail(const ScriptLine& l, const std::string& why);
  // The machine time before which the started step s cannot end at a poll that is not
  // idle.
  uint64_t quietUntil(const Step& s) const;

  machine::Machine& m_;
  const machine::Clock& clock_;
  std::vector<ScriptLine> lines_;
  size_t nextLine_ = 0;
  std::deque<Step> steps_;
  bool active_ = false;  // the front step has started
  bool drivesMouse_ = false;
  uint64_t startUs_ = 0;
  uint64_t startPoll_ = 0;
  uint64_t quietUntilUs_ = 0;
  uint64_t polls_ = 0;
  std::string failure_;
};

}  // namespace tx::host
