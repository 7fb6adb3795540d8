// --record end to end: a scripted run in a window (SDL's dummy video driver) records
// itself; the recording, replayed headless, ends on the same screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/desktop/desktop.h"
#include "host/runner/recorder.h"
#include "host/runner/script-player.h"
#include "host/runner/text-dump.h"
#include "host/runner/screen-file.h"
#include "host/shared/machine-setup.h"
#include "host/shared/seamless-pointer.h"
#include "host/run-caught.h"
#include "host/temp-dir.h"
#include "machine/devices/keyboard.h"
#include "machine/machine.h"
#include "support/rigs.h"
#include "tools/default-drive.h"

namespace tx::host {
namespace {

namespace fs = std::filesystem;

int quietly(const std::vector<std::string>& args) {
  Outcome r = runCaught(args);
  EXPECT_EQ(r.err, "");
  return r.code;
}

TEST(RecordReplay, AWindowedRunReplaysHeadlessToTheSameScreen) {
  auto dir = testFolder();
  tools::makeDefaultDrive(dir / "A1");
  tools::makeDefaultDrive(dir / "A2");
  // A new game (its shuffle seeded from the boot clock), moves, the mouse, a menu, a
  // held key, a drag.
  std::ofstream(dir / "play.txt") << "wait 3000\n"
                                     "key RETURN RETURN RETURN RETURN\n"
                                     "wait 500\n"
                                     "key RIGHT RETURN RIGHT RIGHT RETURN\n"
                                     "mouse move 30 20\n"
                                     "wait 200\n"
                                     "mouse click right\n"
                                     "key DOWN DOWN RETURN UP\n"
                                     "key F1\n"
                                     "wait 300\n"
                                     "key ESC\n"
                                     "down LEFT\n"
                                     "wait 300\n"
                                     "up LEFT\n"
                                     "mouse down left\n"
                                     "mouse move 0 40\n"
                                     "wait 100\n"
                                     "mouse up left\n";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The window takes its clock from the host, as a player's does; capture mode, so
  // that only the script moves the mouse.
  ASSERT_EQ(quietly({"--no-config", "--mouse-mode", "capture", "--drive", "A=" + (dir / "A1").string(), "--script",
                     (dir / "play.txt").string(), "--record", (dir / "rec.txt").string(), "--text-dump",
                     (dir / "window.txt").string(), "--screenshot", (dir / "window.png").string(), "--trace",
                     (dir / "window-trace.txt").string()}),
            0);
  const std::string rec = testsupport::readFile(dir / "rec.txt");
  EXPECT_NE(rec.find("\nclock "), std::string::npos) << rec;
  EXPECT_NE(rec.find("\nmouse move 30 20\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("\nkey F1\n"), std::string::npos) << rec;

  ASSERT_EQ(quietly({"--headless", "--drive", "A=" + (dir / "A2").string(), "--script", (dir / "rec.txt").string(),
                     "--text-dump", (dir / "replay.txt").string(), "--screenshot", (dir / "replay.png").string(),
                     "--trace", (dir / "replay-trace.txt").string()}),
            0);
  const std::string window = testsupport::readFile(dir / "window.txt"), replay = testsupport::readFile(dir / "replay.txt");
  // The same game, the same moves, the same counters and menu.
  EXPECT_NE(window.find("MOVE YOUR PANEL"), std::string::npos) << window;
  EXPECT_EQ(replay, window) << rec;

  // The same picture, the marching selection box in the same step, and the same sounds
  // in the same order (their times may differ by a poll of the program: the window's
  // host can take input one poll later than the runner's settle would).
  EXPECT_EQ(testsupport::readFile(dir / "replay.png"), testsupport::readFile(dir / "window.png")) << rec;
  auto events = [](const std::string& trace) {
    std::string out;
    for (size_t at = 0; at < trace.size();) {
      size_t nl = trace.find('\n', at);
      std::string line = trace.substr(at, nl - at);
      out += line.substr(line.find(' ') + 1) + "\n";
      at = nl == std::string::npos ? trace.size() : nl + 1;
    }
    return out;
  };
  const std::string trace = testsupport::readFile(dir / "window-trace.txt");
  EXPECT_NE(trace.find(" tone "), std::string::npos);
  EXPECT_EQ(events(testsupport::readFile(dir / "replay-trace.txt")), events(trace)) << rec;
  // Held keys and drags stay down and up lines; taps become key and click lines.
  for (const char* l : {"\ndown LEFT\n", "\nup LEFT\n", "\nmouse down left\n", "\nmouse up left\n",
                        "\nmouse click right\n", "\nkey RIGHT RETURN RIGHT RIGHT RETURN\n"})
    EXPECT_NE(rec.find(l), std::string::npos) << l << " in\n" << rec;
}

TEST(RecordReplay, KeysAreNamedAsTheScriptNamesThem) {
  namespace scan = machine::scan;
  const std::pair<uint8_t, const char*> cases[] = {
      {scan::kReturn, "RETURN"}, {scan::kEsc, "ESC"}, {scan::kHelp, "HELP"}, {scan::kRollUp, "ROLLUP"},
      {scan::kF1, "F1"},         {scan::kF10, "F10"}, {scan::kShift, "SHIFT"}, {0x1D, "a"},
      {0x01, "1"},               {0x0D, "\\"},        {0x33, "_"},           {0x47, ""},  // keypad 5: no name
  };
  for (auto [code, name] : cases) EXPECT_EQ(Recorder::keyName(code), name) << int(code);
}

TEST(RecordReplay, InputMethodTextIsTypedAndEveryLineIsOnDiskAtOnce) {
  auto dir = testFolder();
  machine::MachineConfig config;
  config.mouse = machine::MouseKind::None;
  machine::Machine m(config);
  std::tm boot{};
  boot.tm_year = 94;
  boot.tm_mon = 4;
  boot.tm_mday = 1;
  Recorder r(dir / "rec.txt", boot, {});
  ASSERT_TRUE(r.ok());
  // Past the title: the program polls idle.
  for (int i = 0; i < 2; ++i) {
    r.pollBegins(m);
    r.pollEnds(m, true);
  }
  // An input method hands over あ (82h A0h) and a half-width ｱ (B1h).
  r.pollBegins(m);
  m.keyboard.typeByte(0x82);
  m.keyboard.typeByte(0xA0);
  m.keyboard.typeByte(0xB1);
  r.pollEnds(m, true);
  r.pollBegins(m);
  m.keyboard.keyDown(machine::scan::kShift);
  r.pollEnds(m, false);
  // Written before the run ends, as a crash would leave it.
  EXPECT_EQ(testsupport::readFile(dir / "rec.txt"),
            "# Recorded by tesserix --record. Replay: tesserix --headless --script FILE\n"
            "# (on a drive A holding what it held when this began).\n"
            "clock 1994-05-01 00:00:00\n"
            "run \n"
            "type あ\n"
            "type ｱ\n");
  r.pollBegins(m);
  m.keyboard.keyUp(machine::scan::kShift);
  r.pollEnds(m, false);
  r.finish(m);
  EXPECT_NE(testsupport::readFile(dir / "rec.txt").find("type ｱ\ndown SHIFT\nup SHIFT\n"), std::string::npos) << testsupport::readFile(dir / "rec.txt");
}

// A window playing in English records that, so its replay boots the same machine.
TEST(RecordReplay, AnEnglishRunIsRecordedAsOne) {
  auto dir = testFolder();
  std::tm boot{};
  boot.tm_year = 94;
  boot.tm_mday = 1;
  {
    Recorder r(dir / "rec.txt", boot, {"PTRDRV"}, Language::English);
    ASSERT_TRUE(r.ok());
  }
  auto replay = parseScript(testsupport::readFile(dir / "rec.txt"));
  ASSERT_FALSE(replay.error);
  EXPECT_EQ(replay.language, Language::English);
}

// The player at a window, as the window host takes input at each poll: the host pointer
// where it rests and where it goes (by machine time), steered to seamlessly; the
// script's lines for everything after the title. The window itself (pace, frames)
// changes nothing the machine sees.
class PlayerAtTheWindow : public machine::HostLink {
 public:
  struct PointerAt {
    uint64_t us;
    ScreenPoint p;
  };
  PlayerAtTheWindow(machine::Machine& m, ScriptPlayer& player, Recorder& rec, ScreenPoint resting,
                    std::vector<PointerAt> path)
      : m_(m), player_(player), rec_(rec), path_(std::move(path)) {
    pointer_.setTarget(resting);
  }
  void onPoll(bool idle) override {
    rec_.pollBegins(m_);
    try {
      while (next_ < path_.size() && m_.clock.now() >= path_[next_].us) pointer_.follow(m_, path_[next_++].p);
      player_.onPoll(idle);
      pointer_.steer(m_);
    } catch (const machine::PowerOff&) {
      rec_.pollEnds(m_, idle);
      throw;
    }
    rec_.pollEnds(m_, idle);
  }
  void onPointerSet(int x, int y) override { pointer_.pointerSet(m_, {x, y}); }

 private:
  machine::Machine& m_;
  ScriptPlayer& player_;
  Recorder& rec_;
  SeamlessPointer pointer_;
  std::vector<PointerAt> path_;
  size_t next_ = 0;
};

std::vector<std::string> driveFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    out.push_back(e.path().filename().string() + " " + std::to_string(std::hash<std::string>{}(testsupport::readFile(e.path()))));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RecordReplay, WhatThePointerDoesAtStartAndDuringTheTitleReplays) {
  // A new game with a drag and a backup saved, then a creation.
  const std::string play =
      "key RETURN RETURN RETURN RETURN RETURN\n"
      "wait 500\n"
      "mouse down left\n"
      "mouse move 20 0\n"
      "wait 200\n"
      "mouse up left\n"
      "mouse click right\n"
      "key F2 DOWN RETURN\n"
      "key RETURN\n"
      "key ESC\n"
      "key F3\n"
      "key RETURN RETURN RETURN\n"
      "key DEL DEL DEL DEL\n"
      "type mylake\n"
      "key RETURN LEFT LEFT LEFT 5 RETURN\n"
      "wait 500\n"
      "key ESC\n";
  struct Case {
    const char* name;
    ScreenPoint resting;
    std::vector<PlayerAtTheWindow::PointerAt> path;
  };
  const Case cases[] = {
      {"resting at the centre", {320, 200}, {}},
      {"resting off the centre", {520, 90}, {}},
      {"moved during the title", {320, 200}, {{300'000, {100, 300}}, {900'000, {400, 50}}, {1'500'000, {630, 390}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = testFolder() / c.name;
    tools::makeDefaultDrive(dir / "A1");
    tools::makeDefaultDrive(dir / "A2");
    std::ofstream(dir / "play.txt") << play;
    Options o;
    o.drives = {{'A', dir / "A1"}};
    std::tm boot{};
    boot.tm_year = 126;
    boot.tm_mon = 2;
    boot.tm_mday = 14;
    boot.tm_hour = 9;
    const machine::MachineConfig config = machineConfig(o, boot, false);
    {
      machine::Machine m(config);
      registerPrograms(m);
      ScriptPlayer player(m, parseScript(play).lines);
      Recorder rec(dir / "rec.txt", config.bootTime, o.commands);
      PlayerAtTheWindow host(m, player, rec, c.resting, c.path);
      m.setHost(&host);
      ASSERT_EQ(m.run(o.commands), 0);
      m.setHost(nullptr);
      rec.finish(m);
      ASSERT_EQ(saveTextDump(m, dir / "window.txt"), "");
      ASSERT_EQ(saveScreenshot(m, dir / "window.png"), "");
    }
    const std::string rec = testsupport::readFile(dir / "rec.txt");
    ASSERT_EQ(quietly({"--headless", "--drive", "A=" + (dir / "A2").string(), "--script", (dir / "rec.txt").string(),
                       "--text-dump", (dir / "replay.txt").string(), "--screenshot", (dir / "replay.png").string()}),
              0)
        << rec;
    EXPECT_EQ(testsupport::readFile(dir / "replay.txt"), testsupport::readFile(dir / "window.txt")) << rec;
    EXPECT_EQ(testsupport::readFile(dir / "replay.png"), testsupport::readFile(dir / "window.png")) << rec;
    // The backup and the new puzzle, byte for byte.
    EXPECT_EQ(driveFiles(dir / "A2"), driveFiles(dir / "A1")) << rec;
    const auto made = driveFiles(dir / "A1");
    for (const char* name : {"BACKUP", "MYLAKE"})
      EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const std::string& f) { return f.rfind(name, 0) == 0; }))
          << name;
  }
}

}  // namespace
}  // namespace tx::host
