#include "soak/soak-runner.h"

#include <algorithm>
#include <deque>
#include <random>
#include <sstream>
#include <system_error>

#include "backup/formats/backup-text.h"
#include "driver/ptrdrv.h"
#include "machine/devices/keyboard.h"
#include "machine/machine.h"
#include "platform/platform.h"
#include "puzzle/status-panel.h"
#include "shell/state/control.h"
#include "shell/menu-dispatch.h"
#include "shell/state/game.h"
#include "shell/program/tesserix.h"
#include "shell/state/game.h"
#include "tools/default-drive.h"

namespace tx::soak {

namespace {

namespace scan = machine::scan;

// One input event as a player makes it.
struct Event {
  enum Kind { Key, Move, LeftDown, LeftUp, RightDown, RightUp } kind = Key;
  uint8_t scan = 0;
  int dx = 0, dy = 0;
};

// Picks events: mostly single keys and pointer actions, now and then a whole dialogue
// walked through (a new game of some size and level, a backup saved or loaded, the
// training game, redo). Every event is one a player could make at that moment.
class EventSource {
 public:
  explicit EventSource(uint32_t seed) : rng_(seed) {}

  const Event& peek() {
    if (queue_.empty()) refill();
    return queue_.front();
  }
  // The next event if already drawn, else nullptr (drawing it is the player's turn).
  const Event* drawn() const { return queue_.empty() ? nullptr : &queue_.front(); }
  // A pointer move of its own, outside the stream.
  Event wander() { return {Event::Move, 0, pick(81) - 40, pick(81) - 40}; }
  Event next() {
    Event e = peek();
    queue_.pop_front();
    return e;
  }

 private:
  int pick(int n) { return int(rng_() % uint32_t(n)); }
  void key(uint8_t s) { queue_.push_back({Event::Key, s}); }
  void keys(uint8_t s, int times) {
    for (int i = 0; i < times; ++i) key(s);
  }
  void move(int dx, int dy) { queue_.push_back({Event::Move, 0, dx, dy}); }

  void refill() {
    static constexpr uint8_t kArrows[] = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight};
    static constexpr uint8_t kOthers[] = {scan::kHomeClr, scan::kHelp, scan::kF10, scan::kTab, scan::kBs, scan::kDel,
                                          scan::kSpace, 0x1E /* A */, 0x2C /* Z */, 0x01 /* 1 */};
    const int r = pick(1000);
    if (r < 330) {
      key(kArrows[pick(4)]);
    } else if (r < 440) {
      key(scan::kReturn);
    } else if (r < 490) {
      key(scan::kEsc);
    } else if (r < 540) {
      key(uint8_t(scan::kF1 + pick(3)));  // f1..f3; the end menu comes by walking
    } else if (r < 570) {
      key(kOthers[pick(int(std::size(kOthers)))]);
    } else if (r < 700) {
      move(pick(81) - 40, pick(81) - 40);
    } else if (r < 780) {  // a click
      const bool left = pick(4) != 0;
      queue_.push_back({left ? Event::LeftDown : Event::RightDown});
      queue_.push_back({left ? Event::LeftUp : Event::RightUp});
    } else if (r < 850) {  // a drag
      queue_.push_back({Event::LeftDown});
      const int dx = pick(41) - 20, dy = pick(41) - 20;
      for (int i = 0, n = 2 + pick(7); i < n; ++i) move(dx, dy);
      queue_.push_back({Event::LeftUp});
    } else if (r < 930) {  // a new game: file, size, level, confirm
      key(scan::kF1);
      key(scan::kReturn);
      key(scan::kReturn);
      keys(scan::kUp, 12);
      keys(scan::kDown, pick(13));
      key(scan::kReturn);
      keys(scan::kUp, 4);
      keys(scan::kDown, pick(5));
      key(scan::kReturn);
      key(scan::kReturn);
    } else if (r < 960) {  // save the backup
      key(uint8_t(scan::kF1 + 1));
      key(scan::kDown);
      key(scan::kReturn);
      key(scan::kReturn);
    } else if (r < 985) {  // load the backup
      key(uint8_t(scan::kF1 + 1));
      key(scan::kReturn);
      key(scan::kReturn);
    } else if (r < 995) {  // training, or redo
      key(scan::kF1);
      keys(scan::kDown, 1 + pick(2));
      key(scan::kReturn);
      key(scan::kReturn);
    } else {  // the end menu's first item: the program ends and is started again
      key(uint8_t(scan::kF1 + 3));
      key(scan::kReturn);
    }
  }

  std::mt19937 rng_;
  std::deque<Event> queue_;
};

std::string rowText(const machine::Machine& m, int row, int column, int count) {
  std::string s;
  for (int c = column - 1; c < column - 1 + count && c < 80; ++c) s.push_back(char(m.text.word(row - 1, c) & 0xFF));
  return s;
}

class SoakHost : public machine::HostLink {
 public:
  SoakHost(machine::Machine& m, const SoakOptions& o, SoakReport& r) : m_(m), o_(o), r_(r), source_(o.seed) {}

  game::Game* game = nullptr;

  void onPoll(bool idle) override {
    const uint64_t now = m_.clock.now();
    // The soak is the host: it drops the tones that have sounded, as the audio side does.
    if (now > 1'000'000) m_.beeper.forgetBefore(now - 1'000'000);
    if (idle) lastIdle_ = now;
    else if (now - lastIdle_ > kBusyLimitUs) fail("the program went ten minutes of machine time without waiting for input");
    if (!game) return;
    // Pointer motion is taken by the mouse's own sampling: let it arrive first.
    if (!m_.mouseFeed.drained() && now - lastEvent_ < kDrainLimitUs) return;
    // Keys come while the program waits for one; the pointer moves and its buttons
    // change whenever the player likes, at a player's pace (a held button is waited
    // out by the program without reading the keyboard).
    // A program that waits for the pointer alone (a click outside the board waits for
    // the pointer to reach it) gets the pointer moved after a while, as a player would.
    const bool restless = !idle && now - lastEvent_ > kRestlessUs;
    if (!idle && !restless && (source_.peek().kind == Event::Key || now - lastEvent_ < kPointerPaceUs)) return;
    if (idle) check(*game);
    if (r_.events >= o_.events) throw machine::PowerOff{0};
    if (restless && source_.peek().kind == Event::Key)
      feed(source_.wander());
    else
      feed(source_.next());
    lastEvent_ = now;
    ++r_.events;
    if (o_.residentKb && o_.rssEvery && r_.events % o_.rssEvery == 0) sampleMemory();
  }

  // A busy poll acts only once the pointer's pace (or its drain) has passed since the
  // last event, or the busy limit is crossed; the tones it lets go wait for the next.
  uint64_t quietUntil() const override {
    const uint64_t busy = lastIdle_ + kBusyLimitUs + 1;
    if (!game) return busy;
    const Event* next = source_.drawn();
    // A key waits for an idle poll, or for the player's restlessness.
    uint64_t paced = next && next->kind == Event::Key ? lastEvent_ + kRestlessUs + 1 : lastEvent_ + kPointerPaceUs;
    if (!m_.mouseFeed.drained()) paced = std::max(paced, lastEvent_ + kDrainLimitUs);
    return std::min(busy, paced);
  }

  void fail(const std::string& what) {
    if (r_.failure.empty()) {
      std::ostringstream s;
      s << "after event " << r_.events << " (machine time " << m_.clock.now() / 1000 << " ms): " << what
        << "\n  the text screen (one-byte cells):";
      for (int row = 1; row <= 25; ++row) s << "\n    |" << rowText(m_, row, 1, 80) << "|";
      r_.failure = s.str();
    }
    throw machine::PowerOff{1};
  }

 private:
  static constexpr uint64_t kBusyLimitUs = 600'000'000;
  static constexpr uint64_t kDrainLimitUs = 200'000;
  static constexpr uint64_t kPointerPaceUs = 20'000;
  static constexpr uint64_t kRestlessUs = 1'000'000;

  static std::string describe(const Event& e) {
    switch (e.kind) {
      case Event::Key: return "key " + std::to_string(e.scan);
      case Event::Move: return "move " + std::to_string(e.dx) + " " + std::to_string(e.dy);
      case Event::LeftDown: return "left down";
      case Event::LeftUp: return "left up";
      case Event::RightDown: return "right down";
      case Event::RightUp: return "right up";
    }
    return "?";
  }

  void feed(const Event& e) {
    r_.lastEvents.push_back(describe(e));
    if (r_.lastEvents.size() > 24) r_.lastEvents.pop_front();
    machine::MouseFeed& f = m_.mouseFeed;
    switch (e.kind) {
      case Event::Key:
        m_.keyboard.keyDown(e.scan);
        m_.keyboard.keyUp(e.scan);
        break;
      case Event::Move: f.move(e.dx, e.dy); break;
      case Event::LeftDown: f.left = true; break;
      case Event::LeftUp: f.left = false; break;
      case Event::RightDown: f.right = true; break;
      case Event::RightUp: f.right = false; break;
    }
  }

  void check(game::Game& g) {
    const game::GameState& gs = g.gs;
    ++r_.checks;
    const int n = gs.GridSize;
    if (!game::isGridSize(n)) fail("GridSize " + std::to_string(n) + " is not a size of the game");
    if (gs.Level < 1 || gs.Level > 5) fail("Level " + std::to_string(gs.Level) + " outside 1..5");
    if (gs.MoveCount < 0 || gs.MoveCount > 99'999'999) fail("MoveCount " + std::to_string(gs.MoveCount) + " out of range");
    if (gs.TargetCount < 0 || gs.TargetCount > 24 * 5 * 23) fail("TargetCount " + std::to_string(gs.TargetCount) + " out of range");
    if (gs.MatchCount < 0 || gs.MatchCount > n * n) fail("MatchCount " + std::to_string(gs.MatchCount) + " out of range");
    if (gs.MoveCount > lastMoves_) r_.movesSeen += uint64_t(gs.MoveCount - lastMoves_);
    lastMoves_ = gs.MoveCount;

    if (!gs.PuzzleName.empty()) {
      ++r_.boardChecks;
      std::vector<int> cells;
      for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) cells.push_back(g.Board(col, row));
      std::sort(cells.begin(), cells.end());
      for (int i = 0; i < n * n; ++i)
        if (cells[size_t(i)] != i + 1) fail("the board is not a permutation of 1.." + std::to_string(n * n));
      if (gs.GameRunning && (gs.CursorX < 0 || gs.CursorX >= n || gs.CursorY < 0 || gs.CursorY >= n))
        fail("the play cursor lies off the board");
      uint64_t h = 1469598103934665603ull;
      for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) h = (h ^ uint64_t(uint16_t(g.StartBoard(col, row)))) * 1099511628211ull;
      h ^= uint64_t(n) << 56;
      if (h != startBoard_) {
        startBoard_ = h;
        ++r_.boardsPrepared;
        r_.sizesPlayed.insert(n);
      }
    }

    // The status panel, when the play screen shows (the menu bar and the panel's labels
    // are there; picture creation has a screen of its own) and no window lies over it,
    // shows exactly the state.
    bool playScreen = (m_.text.word(0, 0) & 0xFF) != ' ';
    for (int row = 17; row <= 21; ++row) playScreen = playScreen && (m_.text.word(row - 1, game::kPanelColumn - 1) & 0xFF) != ' ';
    if (playScreen && g.ui.menuGfxSave.size() <= 1) {
      ++r_.panelChecks;
      struct Field {
        int row;
        std::string want;
        const char* name;
      } fields[] = {{17, game::SizeField(n), "size"},
                    {18, std::to_string(gs.Level), "level"},
                    {19, game::ZeroFilled(gs.TargetCount, 8), "target"},
                    {20, game::ZeroFilled(gs.MoveCount, 8), "move count"},
                    {21, game::MatchField(gs.MatchCount, n), "match count"}};
      for (const auto& f : fields) {
        // A completed game's count stays on the panel after MoveCount goes back to 0,
        // until the next game draws the panel: it is current only during play.
        if (f.row == 20 && !gs.GameRunning) continue;
        const std::string shown = rowText(m_, f.row, game::kValueColumn, int(f.want.size()));
        if (shown != f.want)
          fail(std::string("the status panel's ") + f.name + " shows \"" + shown + "\", not \"" + f.want + "\"");
      }
    }

    noteBackup();
  }

  void noteBackup() {
    std::error_code ec;
    const auto path = backupPath_;
    if (path.empty()) return;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return;
    const auto size = std::filesystem::file_size(path, ec);
    if (t != backupTime_ || size != backupSize_) {
      if (backupSeen_) ++r_.backupWrites;
      backupSeen_ = true;
      backupTime_ = t;
      backupSize_ = size;
    }
  }

  void sampleMemory() {
    const uint64_t kb = o_.residentKb();
    r_.rssPeakKb = std::max(r_.rssPeakKb, kb);
    if (r_.events < o_.warmUpEvents) return;
    if (r_.rssStartKb == 0) r_.rssStartKb = kb;
    r_.rssEndKb = kb;
    if (kb > r_.rssStartKb + o_.rssSlackKb)
      fail("memory grew from " + std::to_string(r_.rssStartKb) + " KiB to " + std::to_string(kb) + " KiB");
  }

 public:
  std::filesystem::path backupPath_;

 private:
  machine::Machine& m_;
  const SoakOptions& o_;
  SoakReport& r_;
  EventSource source_;
  uint64_t lastIdle_ = 0, lastEvent_ = 0;
  int32_t lastMoves_ = 0;
  uint64_t startBoard_ = 0;
  std::filesystem::file_time_type backupTime_{};
  uintmax_t backupSize_ = 0;
  bool backupSeen_ = false;
};

// A folder of the default drive's files, removed at the end.
struct DriveFolder {
  std::filesystem::path path;
  bool owned = false;
  explicit DriveFolder(const std::filesystem::path& given, uint32_t seed) {
    if (!given.empty()) {
      path = given;
      std::filesystem::create_directories(path);
    } else {
      path = std::filesystem::temp_directory_path() / ("tx-soak-" + std::to_string(seed) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
      std::filesystem::remove_all(path);
      owned = true;
    }
    tools::makeDefaultDrive(path);
  }
  ~DriveFolder() {
    std::error_code ec;
    if (owned) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

SoakReport runSoak(const SoakOptions& options) {
  SoakReport report;
  DriveFolder drive(options.drive, options.seed);
  machine::MachineConfig config;
  config.drives.push_back({'A', drive.path});
  config.mouse = machine::MouseKind::Bus;
  config.bootTime.tm_year = 126;
  config.bootTime.tm_mon = 0;
  config.bootTime.tm_mday = 2;
  config.bootTime.tm_hour = 9;
  machine::Machine m(config);
  driver::registerPtrdrv(m);
  SoakHost host(m, options, report);
  host.backupPath_ = drive.path / "BACKUP.XXX";
  m.setHost(&host);
  try {
    // The driver goes resident first, as the user starts it before the game.
    if (!m.dos.exec("PTRDRV.COM", "").ok()) host.fail("the pointer driver did not run");
    for (;;) {
      platform::Platform p(m);
      game::Game g(p, game::DefaultCommands());
      host.game = &g;
      ++report.programRuns;
      try {
        game::RunTesserix(g);
      } catch (const platform::ProgramEnd&) {
      }
      host.game = nullptr;
    }
  } catch (const machine::PowerOff&) {
  }
  m.setHost(nullptr);
  report.machineMs = m.clock.now() / 1000;
  return report;
}

std::string formatReport(const SoakReport& r) {
  std::ostringstream s;
  s << "events:           " << r.events << "\n"
    << "machine time:     " << r.machineMs / 1000 << " s\n";
  if (r.hostSeconds > 0) s << "host time:        " << r.hostSeconds << " s\n";
  s << "invariant checks: " << r.checks << " (board " << r.boardChecks << ", status panel " << r.panelChecks << ")\n"
    << "program runs:     " << r.programRuns << "\n"
    << "boards prepared:  " << r.boardsPrepared << ", sizes:";
  for (int n : r.sizesPlayed) s << " " << n;
  s << "\n"
    << "moves counted:    " << r.movesSeen << "\n"
    << "backup writes:    " << r.backupWrites << "\n";
  if (r.rssPeakKb) s << "resident set:     " << r.rssStartKb << " KiB after warm-up, " << r.rssEndKb << " KiB at the end, peak "
                     << r.rssPeakKb << " KiB\n";
  s << "result:           " << (r.ok() ? "all invariants held" : "FAILED " + r.failure) << "\n";
  if (!r.ok()) {
    s << "last events:     ";
    for (const auto& e : r.lastEvents) s << " [" << e << "]";
    s << "\n";
  }
  return s.str();
}

}  // namespace tx::soak
