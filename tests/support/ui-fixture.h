#pragma once
// A game over a platform over a machine whose drive A is a fresh temporary folder, with a
// scripted host that feeds keys while the program waits for one, and a recording mouse
// driver on INT 33h.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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
#include "ui/menu-window.h"

namespace tx::game::testing {

using testsupport::sj;

// Runs one step of its script at each keyboard poll that finds no key waiting, so each
// step happens while the program is waiting for input; then lets the program wait.
struct ScriptHost : testsupport::StepHost {
  ScriptHost() {
    endWhenDone = false;
    limit = 100000;  // a program that never stops asking ends the test
  }
};

using FakeMouse = testsupport::FakeMouse;

inline std::filesystem::path freshFolder() { return testsupport::freshFolder("tx-ui-"); }

// Everything a toolkit test needs, brought up in order.
struct Rig : testsupport::GameRig {
  ScriptHost host;
  FakeMouse mouse;

  Rig() : GameRig({.clock = false}, "tx-ui-") {
    m.setHost(&host);
    p.InitScreen();
    InitToolkitBuffers(g);
  }
  ~Rig() { m.setHost(nullptr); }
  // Puts the recording driver on INT 33h and marks the mouse present, as start-up does.
  void withMouse() {
    mouse.install(m);
    g.gs.MousePresent = -1;
  }

  // Script steps.
  void press(uint8_t scan) {
    host.steps.push_back([this, scan] {
      m.keyboard.keyDown(scan);
      m.keyboard.keyUp(scan);
    });
  }
  void pressAll(std::initializer_list<uint8_t> scans) {
    for (auto s : scans) press(s);
  }
  void then(std::function<void()> f) { host.steps.push_back(std::move(f)); }
  // A pass of the program's loop with nothing new: after a mouse move, the program
  // reads the pointer in its next pass, whose key poll runs the next step.
  void idle() { then([] {}); }
};

// Everything a program can see of the screen: text cells with attributes and the four
// planes of both pages.
struct Screen {
  std::vector<uint16_t> words;
  std::vector<uint8_t> attrs;
  std::vector<uint8_t> planes;
  bool operator==(const Screen&) const = default;
};

// Where two screens differ first, for failure messages.
inline std::string firstDifference(const Screen& a, const Screen& b) {
  for (size_t i = 0; i < a.words.size(); ++i)
    if (a.words[i] != b.words[i] || a.attrs[i] != b.attrs[i])
      return "text cell row " + std::to_string(i / 80 + 1) + " column " + std::to_string(i % 80 + 1) + ": " +
             std::to_string(a.words[i]) + "/" + std::to_string(a.attrs[i]) + " vs " + std::to_string(b.words[i]) +
             "/" + std::to_string(b.attrs[i]);
  for (size_t i = 0; i < a.planes.size(); ++i)
    if (a.planes[i] != b.planes[i]) {
      const size_t page = i / 128000, plane = i / 32000 % 4, off = i % 32000;
      return "page " + std::to_string(page) + " plane " + std::to_string(plane) + " line " + std::to_string(off / 80) +
             " byte " + std::to_string(off % 80);
    }
  return "none";
}

inline Screen capture(machine::Machine& m) {
  Screen s;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      s.words.push_back(m.text.word(r, c));
      s.attrs.push_back(m.text.attr(r, c));
    }
  for (int page = 0; page < 2; ++page)
    for (int pl = 0; pl < 4; ++pl) {
      const uint8_t* d = m.display.plane(page, pl);
      s.planes.insert(s.planes.end(), d, d + machine::Display::kPlaneBytes);
    }
  return s;
}

// Fills the screen with something a window could spoil: a pattern in every plane and
// text with attributes, including two-cell characters at every column parity.
inline void busyScreen(Rig& r) {
  for (int page = 0; page < 2; ++page)
    for (int pl = 0; pl < 4; ++pl) {
      uint8_t* d = r.m.display.plane(page, pl);
      for (int i = 0; i < machine::Display::kPlaneBytes; ++i) d[i] = uint8_t(i * (pl + 3) + page * 7 + i / 80);
    }
  const std::string kanji = sj("漢字表示");
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80;) {
      const uint8_t attr = uint8_t(0x01 | ((row + col) % 8) << 5 | (col % 3 == 0 ? 0x04 : 0));
      if ((row + col) % 5 == 1 && col < 79) {
        const size_t k = size_t((row + col) % 4) * 2;
        const uint16_t code = uint16_t(uint8_t(kanji[k]) << 8 | uint8_t(kanji[k + 1]));
        col += r.m.text.putChar(row, col, code, attr);
      } else {
        r.m.text.setCell(row, col, uint16_t('A' + (row * 3 + col) % 26), attr);
        ++col;
      }
    }
  }
}

// The text of row (1-based) from column (1-based), count cells, one-byte characters only.
inline std::string cells(machine::Machine& m, int row, int column, int count) {
  std::string s;
  for (int c = 0; c < count; ++c) s.push_back(char(m.text.word(row - 1, column - 1 + c) & 0xFF));
  return s;
}

inline uint8_t attrAt(machine::Machine& m, int row, int column) { return m.text.attr(row - 1, column - 1); }

}  // namespace tx::game::testing
