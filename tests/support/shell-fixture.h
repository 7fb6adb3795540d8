#pragma once
// A game over a platform over a machine whose drive A is a fresh temporary folder, its
// clock set to 2026-12-23 10:00:00, with a host that runs scripted steps while the
// program waits for a key, and an optional recording mouse driver on INT 33h.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/charset/charset.h"
#include "machine/machine.h"
#include "support/fake-mouse.h"
#include "support/rigs.h"
#include "support/step-host.h"
#include "support/test-machine.h"
#include "platform/platform.h"
#include "shell/menu-dispatch.h"
#include "shell/state/game.h"
#include "shell/state/game.h"

namespace tx::game::shelltest {

inline std::filesystem::path freshFolder() { return testsupport::freshFolder("tx-shell-"); }

// Runs one scripted step at each keyboard poll that finds no key waiting; `watch` sees
// every poll. A program that keeps waiting past the limit ends the run.
struct StepHost : testsupport::StepHost {
  StepHost() {
    endWhenDone = false;
    limit = 200000;
  }
};

using RecordingMouse = testsupport::FakeMouse;

struct GameRig : testsupport::GameRig {
  StepHost host;
  RecordingMouse mouse;

  GameRig() : testsupport::GameRig({}, "tx-shell-") { m.setHost(&host); }
  ~GameRig() { m.setHost(nullptr); }
  void withMouse() {
    mouse.install(m);
    g.gs.MousePresent = -1;
  }
  void press(uint8_t scan) {
    host.steps.push_back([this, scan] {
      m.keyboard.keyDown(scan);
      m.keyboard.keyUp(scan);
    });
  }
  void pressAll(std::initializer_list<uint8_t> scans) {
    for (auto s : scans) press(s);
  }

  void setPixel(int page, int x, int y, int colour) {
    for (int pl = 0; pl < 4; ++pl) {
      uint8_t& b = m.display.plane(page, pl)[y * 80 + x / 8];
      const uint8_t bit = uint8_t(0x80 >> (x % 8));
      b = (colour >> pl & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
  }
  // Every pixel of the page a colour of its own position.
  void patternPage(int page) {
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) setPixel(page, x, y, (x * 7 + y * 3 + x / 5) & 15);
  }
};

using testsupport::rowText;
using testsupport::screenText;
using testsupport::attrAt;

}  // namespace tx::game::shelltest
