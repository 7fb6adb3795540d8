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
};

}  // namespace tx::host
