#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "host/shared/options.h"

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
// Waits are machine time. The runner settles (runs until the program is idle, at a
// later poll) after a line's own steps and again before the next line, a `wait` too:
// so a wait is counted from the second idle poll after the line before, where the
// replay starts waiting, to the poll before the player's next input, after which the
// replay's settle takes the next idle poll. The same program at the same machine time
// polls at the same times, so the replay meets each input at the poll it came at.
// Before the program is first idle (the title) the replay has no settle to count from:
// input then is written with the machine time of its poll (`at`). Each line is written
// when it happens, so a run that crashes still leaves what led to it.
class Recorder {
 public:
  // The boot clock, commands and language go at the top so the replay boots the same
  // machine. Only a regular file or a new one is written (error() says why not).
  Recorder(const std::filesystem::path& file, const std::tm& bootClock, const std::vector<std::string>& commands,
           Language language = Language::Japanese);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  bool ok() const { return out_ != nullptr; }
  const std::string& error() const { return error_; }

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
  // A key or button goes down: held back, so that a press let go as the replay's own
  // hold would becomes one tap line (`key`, `mouse click`), as the replay settles
  // between a down line and its up line.
  void press(const machine::Machine& m, int what, std::string down, std::string tap, uint64_t downHoldUs,
             uint64_t tapHoldUs);
  void release(const machine::Machine& m, int what, const std::string& up, uint64_t upHoldUs);
  void flushDown();
  // Before the first settle: the line at this poll's machine time; whether it was.
  bool early(const std::string& text);
  void keyDown(const machine::Machine& m, uint8_t scan);
  void keyUp(const machine::Machine& m, uint8_t scan);
  std::string waitFor(uint64_t now) const;
  void typed(const machine::Machine& m, std::string& sjis);

  // Puts text at the end of the file, on disk at once.
  void put(const std::string& text);
  std::FILE* out_ = nullptr;
  std::string error_;
  State before_;
  bool inPoll_ = false;
  // The second idle poll since the last line (the first since boot), where the replay
  // begins a wait; without it the replay is later than the player was anyway.
  uint64_t settledUs_ = 0, prevPollUs_ = 0;
  int idlesSeen_ = 0;
  bool booting_ = true;
  bool early_ = false;  // this poll comes before the replay's first settle
  uint64_t pollUs_ = 0;
  bool keyLineLast_ = false;  // the file ends in a `key` line that more taps may join
  bool downJoins_ = false;    // the held-back press may join it
  bool pollIdle_ = false;     // this poll found no key waiting
  bool settled_ = false;
  uint64_t lineUs_ = 0;
  bool stepsDone_ = false;  // the replay's steps of the last line are over
  // The held-back press: its key, when, and the wait that goes before it.
  bool downPending_ = false;
  int downWhat_ = 0;  // the key's scan code, or kButton + 0 (left) or 1 (right)
  uint64_t downUs_ = 0, downHoldUs_ = 0, tapHoldUs_ = 0;
  std::string downWait_, downLine_, tapLine_;
};

}  // namespace tx::host
