/*
 * Runs small keyboard and mouse programs on a machine while a script feeds them input, then checks
 * what reached them and at what machine time. In most tests play() parses the script, gives its
 * lines to a ScriptPlayer and installs a HeadlessHost around it. The programs loop for ever, so a
 * run ends when PowerOff is thrown through them, and its exit code is the result. What a program
 * saw stays in the fixture's keys, machine and failure text. Times come from the machine's clock
 * in microseconds, so no test depends on the speed of the computer it runs on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/runner/headless-host.h"
#include "host/runner/script-player.h"
#include "host/runner/text-dump.h"
#include "host/temp-dir.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

using machine::Machine;

// One key as the program took it: the time in whole milliseconds, the scan code in the high byte
// and the character in the low one (1D61h is scan code 1Dh, "a"), and the shift state at that
// moment. The default equality lets two whole runs be compared.
struct KeyEvent {
  uint64_t ms;
  uint16_t key;
  uint8_t shift;
  bool operator==(const KeyEvent&) const = default;
};

class PlayerTest : public ::testing::Test {
 protected:
  // The bus mouse is attached, but with no driver to latch it, it takes no counts.
  static machine::MachineConfig config(machine::MouseKind mouse = machine::MouseKind::Bus) {
    machine::MachineConfig c;
    c.mouse = mouse;
    return c;
  }
  // GoogleTest builds a new fixture for each test, so the clock, the screen and the keys start
  // afresh.
  Machine m{config()};
  std::vector<KeyEvent> keys;
  std::string failure;

  // A program that reads keys as they come and echoes their characters along row 0.
  void echoProgram() {
    int col = 0;
    for (;;) {
      // takeKey() is dereferenced below without a test, so it may be reached only when the poll
      // reports a key.
      if (!m.pollKeyboard()) continue;
      uint16_t k = *m.keyboard.takeKey();
      keys.push_back({m.clock.now() / 1000, k, m.keyboard.shiftState()});
      // Control codes are recorded but not drawn: RETURN is 1C0Dh, and its 0Dh is below 20h.
      // Characters past column 80 are dropped too.
      if ((k & 0xFF) >= 0x20 && col < 80) m.text.setCell(0, col++, uint16_t(k & 0xFF), 0xE1);
    }
  }

  // Returns the exit code carried by PowerOff, or -1 if the program returns by itself. The limit
  // is in seconds of machine time, so 1.0 becomes 1'000'000 microseconds.
  int play(const std::string& script, std::function<void()> program, double maxSec = 600) {
    auto parsed = parseScript(script);
    EXPECT_FALSE(parsed.error) << (parsed.error ? parsed.error->message : "");
    ScriptPlayer player(m, parsed.lines);
    HeadlessHost host(m, player, nullptr, uint64_t(maxSec * 1e6));
    m.setHost(&host);
    int code = -1;
    try {
      program();
    } catch (const machine::PowerOff& off) {
      code = off.exitCode;
    }
    // The machine outlives the player and the host, which are locals here, so it must let go of
    // the host before they are destroyed. The failure text is copied out for the same reason.
    m.setHost(nullptr);
    failure = player.failure();
    return code;
  }
  int playEcho(const std::string& script, double maxSec = 600) {
    return play(script, [this] { echoProgram(); }, maxSec);
  }
};

TEST_F(PlayerTest, KeysArriveInTurnEachHeldFortyMilliseconds) {
  ASSERT_EQ(playEcho("key a b RETURN\n"), 0);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].key, 0x1D61);
  EXPECT_EQ(keys[1].key, 0x2D62);
  EXPECT_EQ(keys[2].key, 0x1C0D);
  EXPECT_GE(keys[1].ms - keys[0].ms, 40u);
  EXPECT_GE(keys[2].ms - keys[1].ms, 40u);
  for (uint8_t g = 0; g < 16; ++g) EXPECT_EQ(m.keyboard.groupState(g), 0) << "a key is still down in group " << int(g);
}

TEST_F(PlayerTest, TypeHoldsShiftForCapitalsAndHandsOverShiftJisBytes) {
  ASSERT_EQ(playEcho("type aA!\ntype あ\n"), 0);
  ASSERT_EQ(keys.size(), 5u);
  // The time is compared with itself, so only the key and the shift state count.
  EXPECT_EQ(keys[0], (KeyEvent{keys[0].ms, 0x1D61, 0}));
  EXPECT_EQ(keys[1].key, 0x1D41);
  EXPECT_EQ(keys[1].shift & 1, 1);
  EXPECT_EQ(keys[2].key, 0x0121);
  // あ is 82h A0h in Shift-JIS and arrives as two keys of one byte each, which makes five keys with
  // a, A and the exclamation mark.
  EXPECT_EQ(keys[3].key & 0xFF, 0x82);
  EXPECT_EQ(keys[4].key & 0xFF, 0xA0);
  EXPECT_EQ(m.keyboard.shiftState(), 0);
}

TEST_F(PlayerTest, DownAndUpHoldAKeyAcrossLines) {
  ASSERT_EQ(playEcho("down SHIFT\nkey b\nup SHIFT\nkey b\n"), 0);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key & 0xFF, 'B');
  EXPECT_EQ(keys[1].key & 0xFF, 'b');
}

TEST_F(PlayerTest, AtLinesComeInAtTheirTimeWithoutWaitingForAnIdlePoll) {
  // A program that never reads the keyboard for 2 s, then echoes: the keys pressed and
  // let go at set times are in the matrix then, not after the first idle poll.
  std::vector<std::pair<uint64_t, bool>> seen;
  // Script times are milliseconds and may have a fraction: 250.5 is 250'500 on the clock.
  const int code = play("at 100 down a\nat 250.5 up a\nat 300 mouse move 7 0\nkey b\n", [&] {
    bool was = false;
    while (m.clock.now() < 2'000'000) {
      m.pollKeyboard();
      // Only changes are noted; the assignment stores the new state and records it in one go.
      if (m.keyboard.isDown(0x1D) != was) seen.push_back({m.clock.now(), was = !was});
    }
    echoProgram();
  });
  ASSERT_EQ(code, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GE(seen[0].first, 100'000u);
  EXPECT_LT(seen[0].first, 115'000u);  // within a poll
  EXPECT_GE(seen[1].first, 250'500u);
  EXPECT_LT(seen[1].first, 265'500u);
  EXPECT_EQ(m.mouseFeed.dx, 7);  // nothing takes the counts, and no settle drops them
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back().key & 0xFF, 'b');
  EXPECT_GE(keys.back().ms, 2000u);
}

TEST_F(PlayerTest, WaitLetsMachineTimePass) {
  ASSERT_EQ(playEcho("key a\nwait 1500\nkey b\n"), 0);
  ASSERT_EQ(keys.size(), 2u);
  // The 40 ms the first key is held plus the 1500 ms wait.
  EXPECT_GE(keys[1].ms - keys[0].ms, 1540u);
  EXPECT_LT(keys[1].ms - keys[0].ms, 1600u);
}

TEST_F(PlayerTest, NextKeyWaitsUntilTheProgramReadsTheKeyboardAgain) {
  // After each key the program works for 3 s, polling but not reading the keyboard.
  auto busy = [this] {
    for (;;) {
      if (!m.pollKeyboard()) continue;
      keys.push_back({m.clock.now() / 1000, *m.keyboard.takeKey(), 0});
      // 300 rounds of 10 ms make the 3 s.
      for (int i = 0; i < 300; ++i) {
        m.spend(10'000);
        m.poll();
      }
    }
  };
  ASSERT_EQ(play("key a b\n", busy), 0);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_GE(keys[1].ms - keys[0].ms, 3000u);
}

TEST_F(PlayerTest, AProgramThatNeverIdlesGetsTheNextLineAfterTenSeconds) {
  uint64_t keySeenUs = 0;
  auto neverIdle = [&] {
    for (;;) {
      m.spend(5'000);
      m.poll();
      // Zero means not seen yet, so only the first sighting is kept. The key is looked at but not
      // taken.
      if (!keySeenUs && m.keyboard.hasKey()) keySeenUs = m.clock.now();
    }
  };
  EXPECT_EQ(play("key a\n", neverIdle, 60), 0);
  EXPECT_GE(keySeenUs, 10'000'000u);
  EXPECT_LT(keySeenUs, 10'100'000u);
}

TEST_F(PlayerTest, ExpectFailureNamesTheLineAndShowsTheRow) {
  EXPECT_EQ(playEcho("type hi\n# comment\nexpect 1 1 hi\nexpect 1 2 io\n"), 1);
  EXPECT_NE(failure.find("script line 4"), std::string::npos) << failure;
  EXPECT_NE(failure.find("|hi" + std::string(78, ' ') + "|"), std::string::npos) << failure;
}

TEST_F(PlayerTest, MaxTimeEndsTheRunWithCodeThree) {
  EXPECT_EQ(playEcho("wait 5000\n", 1.0), 3);
  EXPECT_LE(m.clock.now(), 1'010'000u);
  // Also when the program stops polling altogether.
  Machine quiet{config()};
  ScriptPlayer player(quiet, {});
  HeadlessHost host(quiet, player, nullptr, 2'000'000);
  quiet.setHost(&host);
  int code = -1;
  try {
    // Nothing here polls, so the time limit has to take effect from within spend().
    for (;;) quiet.spend(1000);
  } catch (const machine::PowerOff& off) {
    code = off.exitCode;
  }
  EXPECT_EQ(code, 3);
}

TEST_F(PlayerTest, MouseMoveWaitsUntilTheHardwareTookEveryCount) {
  // A stand-in for the mouse hardware: takes at most 3 counts an axis every 8 ms.
  uint64_t drainedAt = 0;
  std::function<void()> sample = [&] {
    int32_t x, y;
    m.mouseFeed.take(3, x, y);
    // The feed is also empty before the script moves the mouse, so only a sample that took
    // something may set the time.
    if (m.mouseFeed.drained() && !drainedAt && (x || y)) drainedAt = m.clock.now();
    m.clock.schedule(m.clock.now() + 8'000, sample);
  };
  m.clock.schedule(8'000, sample);
  ASSERT_EQ(playEcho("mouse move 30 -9\nkey a\n"), 0);
  ASSERT_EQ(keys.size(), 1u);
  // 30 counts at 3 a sample need ten samples, the first at 8 ms and the tenth at 80 ms; the other
  // axis is done after three.
  EXPECT_GE(drainedAt, 80'000u);  // ten samples
  EXPECT_GE(keys[0].ms * 1000, drainedAt);
}

TEST_F(PlayerTest, MouseCountsNobodyTakesAreDroppedAfterTenSeconds) {
  ASSERT_EQ(playEcho("mouse move 5 5\nkey a\n"), 0);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_GE(keys[0].ms, 10'000u);
  EXPECT_TRUE(m.mouseFeed.drained());
}

TEST_F(PlayerTest, WithoutMouseHardwareMouseCountsAreDroppedAtOnce) {
  Machine none{config(machine::MouseKind::None)};
  ScriptPlayer player(none, parseScript("mouse move 5 5\n").lines);
  HeadlessHost host(none, player, nullptr, 60'000'000);
  none.setHost(&host);
  try {
    for (;;) none.pollKeyboard();
  } catch (const machine::PowerOff&) {
  }
  none.setHost(nullptr);
  EXPECT_TRUE(none.mouseFeed.drained());
  // Far below the ten seconds allowed when a mouse is attached but nobody takes its counts.
  EXPECT_LT(none.clock.now(), 1'000'000u);
}

TEST_F(PlayerTest, AClickIsHeldLongEnoughForSamplesToSeeIt) {
  int samplesDown = 0;
  std::function<void()> sample = [&] {
    if (m.mouseFeed.right) ++samplesDown;
    m.clock.schedule(m.clock.now() + 8'333, sample);
  };
  m.clock.schedule(8'333, sample);
  ASSERT_EQ(playEcho("mouse click right\n"), 0);
  // Three samples span two intervals, so the button was down for at least 16'666 microseconds.
  EXPECT_GE(samplesDown, 3);
  EXPECT_FALSE(m.mouseFeed.right);
}

TEST_F(PlayerTest, TextdumpLineWritesTheScreenAtThatPoint) {
  auto file = testFolder() / "textdump.txt";
  ASSERT_EQ(playEcho("type ok\ntextdump " + file.string() + "\ntype !\n"), 0);
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string dump = ss.str();
  // 25 rows of 80 characters, each with a line end.
  ASSERT_EQ(dump.size(), 25u * 81u);
  // The dump falls between the two type lines, so its third column is still blank, while the
  // machine's own row has the exclamation mark by the end.
  EXPECT_EQ(dump.substr(0, 3), "ok ");
  EXPECT_EQ(rowText(m, 0).substr(0, 3), "ok!");
}

TEST_F(PlayerTest, SameScriptSameTimes) {
  const std::string script = "key a\nwait 123\ntype Hello\nmouse click left\nkey F1 RETURN\n";
  ASSERT_EQ(playEcho(script), 0);
  auto first = keys;
  uint64_t firstEnd = m.clock.now();
  // A second machine is needed because the first one's clock has already run on; both must start
  // from the same state for the times to agree.
  Machine again{config()};
  std::vector<KeyEvent> second;
  {
    auto parsed = parseScript(script);
    ScriptPlayer player(again, parsed.lines);
    HeadlessHost host(again, player, nullptr, 600'000'000);
    again.setHost(&host);
    try {
      for (;;) {
        if (!again.pollKeyboard()) continue;
        second.push_back({again.clock.now() / 1000, *again.keyboard.takeKey(), again.keyboard.shiftState()});
      }
    } catch (const machine::PowerOff&) {
    }
    again.setHost(nullptr);
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(firstEnd, again.clock.now());
}

}  // namespace
}  // namespace tx::host
