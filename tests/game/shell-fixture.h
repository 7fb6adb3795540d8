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

#include "machine/charset.h"
#include "machine/machine.h"
#include "support/test-machine.h"
#include "platform/platform.h"
#include "shell/game.h"

namespace tx::game::shelltest {

inline std::filesystem::path freshFolder() { return testsupport::freshFolder("tx-shell-"); }

inline machine::MachineConfig configFor(const std::filesystem::path& folder) {
  machine::MachineConfig c;
  c.drives.push_back({'A', folder});
  c.mouse = machine::MouseKind::None;
  c.bootTime.tm_year = 126;
  c.bootTime.tm_mon = 11;
  c.bootTime.tm_mday = 23;
  c.bootTime.tm_hour = 10;
  return c;
}

// Runs one scripted step at each keyboard poll that finds no key waiting; `watch` sees
// every poll. A program that keeps waiting past the limit ends the run.
struct StepHost : machine::HostLink {
  std::deque<std::function<void()>> steps;
  std::function<void(bool idle)> watch;
  std::vector<std::string> trace;
  long idlePolls = 0;
  long limit = 200000;
  void onPoll(bool idle) override {
    if (watch) watch(idle);
    if (!idle) return;
    if (++idlePolls > limit) throw machine::PowerOff{99};
    if (steps.empty()) return;
    auto f = std::move(steps.front());
    steps.pop_front();
    f();
  }
  void onTrace(uint64_t, const std::string& line) override { trace.push_back(line); }
};

// A mouse driver answering the functions the game uses, recording every call.
struct RecordingMouse {
  struct Call {
    uint16_t ax, bx, cx, dx;
  };
  int x = 320, y = 200;
  std::vector<Call> calls;
  void install(machine::Machine& m) {
    auto at = m.cpu.bind([this](machine::Machine& mm) { handle(mm.cpu.regs); }, "test INT 33h");
    m.memory.writeFar(0x33 * 4, at);
  }
  void handle(machine::Regs& r) {
    calls.push_back({r.ax, r.bx, r.cx, r.dx});
    switch (r.ax) {
      case 0:
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
      case 3:
        r.bx = 0;
        r.cx = uint16_t(x);
        r.dx = uint16_t(y);
        break;
      case 4:
        x = int16_t(r.cx);
        y = int16_t(r.dx);
        break;
      default:
        break;
    }
  }
  std::vector<Call> callsOf(uint16_t function) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (c.ax == function) out.push_back(c);
    return out;
  }
};

struct GameRig {
  std::filesystem::path folder = freshFolder();
  machine::Machine m{configFor(folder)};
  platform::Platform p{m};
  Game g{p};
  StepHost host;
  RecordingMouse mouse;

  GameRig() { m.setHost(&host); }
  ~GameRig() {
    m.setHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void withMouse() {
    mouse.install(m);
    g.gs.MousePresent = -1;
  }
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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

  int pixel(int page, int x, int y) const {
    int c = 0;
    for (int pl = 0; pl < 4; ++pl) c |= (m.display.plane(page, pl)[y * 80 + x / 8] >> (7 - x % 8) & 1) << pl;
    return c;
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
