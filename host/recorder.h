#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tx::machine {
class Machine;
}

namespace tx::host {

// --record: what reaches the machine from the window (keys, typed text, mouse counts
// and buttons) written as a script of the runner's language, so that a headless run of
// it replays the play. Input reaches the machine only at the program's polls, so the
// recorder looks at the keyboard and the mouse feed as a poll begins and as it ends;
// what changed in between is what the player did.
//
// Waits are machine time. The runner settles (runs until the program is idle) before
// every line, so a wait is counted from the first idle poll after the line before, the
// point at which the replay starts waiting too. Each line is written when it happens, so
// a run that crashes still leaves what led to it.
class Recorder {
 public:
  // The boot clock and commands go at the top so the replay boots the same machine.
  Recorder(const std::filesystem::path& file, const std::tm& bootClock, const std::vector<std::string>& commands);
  bool ok() const { return bool(out_); }

  void pollBegins(const machine::Machine& m);
  void pollEnds(const machine::Machine& m, bool idle);
  // The run is over: the time since the last line, so the replay ends at the same moment.
  void finish(const machine::Machine& m);

  // The script name of a PC-98 key; empty for keys the script language cannot name.
  static std::string keyName(uint8_t scan);

 private:
  struct State {
    std::array<bool, 128> keys{};
    uint16_t bufferCount = 0;
    int32_t dx = 0, dy = 0;
    bool left = false, right = false;
  };
  static State look(const machine::Machine& m);
  void line(const machine::Machine& m, const std::string& text, uint64_t holdUs = 0);
  // A key or button goes down: held back, so that a press let go before anything else
  // happens becomes one tap line (`key`, `mouse click`), as the replay settles between
  // a down line and its up line, and the player did not wait.
  void press(const machine::Machine& m, int what, std::string down, std::string tap, uint64_t downHoldUs,
             uint64_t tapHoldUs);
  void release(const machine::Machine& m, int what, const std::string& up, uint64_t upHoldUs);
  void flushDown();
  void keyDown(const machine::Machine& m, uint8_t scan);
  void keyUp(const machine::Machine& m, uint8_t scan);
  std::string waitFor(uint64_t now) const;
  void typed(const machine::Machine& m, std::string& sjis);

  std::ofstream out_;
  State before_;
  bool inPoll_ = false;
  // The replay starts the next wait from here: the first idle poll after the last line
  // (or boot), or, before that idle comes, the last line itself.
  uint64_t settledUs_ = 0;
  bool settled_ = false;
  uint64_t lineUs_ = 0;
  uint64_t pollsSinceLine_ = 0;
  // The held-back press: its key, when, and the wait that goes before it.
  bool downPending_ = false;
  int downWhat_ = 0;  // the key's scan code, or kButton + 0 (left) or 1 (right)
  uint64_t downUs_ = 0, downHoldUs_ = 0, tapHoldUs_ = 0;
  std::string downWait_, downLine_, tapLine_;
};

}  // namespace tx::host
