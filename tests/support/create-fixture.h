#pragma once
// A game as start-up leaves it, with a source picture on drive A whose every pixel
// tells where it came from, a game screen on both pages that the creation must not
// spoil, a host that runs one scripted step whenever the program waits for a key, and
// an optional mouse with buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "machine/charset/charset.h"
#include "machine/devices/keyboard.h"
#include "machine/machine.h"
#include "support/step-host.h"
#include "support/fake-mouse.h"
#include "support/rigs.h"
#include "support/test-machine.h"
#include "pictures/formats/palette.h"
#include "pictures/formats/planes.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/creation/picture-creation.h"
#include "platform/platform.h"
#include "shell/state/control.h"
#include "shell/menu-dispatch.h"
#include "shell/state/game.h"
#include "shell/state/game.h"
#include "shell/menu-texts.h"
#include "shell/start-up.h"
#include "ui/file-list.h"
#include "ui/message-box.h"

namespace tx::game::createtest {

namespace scan = machine::scan;

using testsupport::sj;

inline std::filesystem::path freshFolder() { return testsupport::freshFolder("tx-create-"); }

using testsupport::StepHost;
using testsupport::StepsDone;

using testsupport::rowText;
using testsupport::screenHas;

// A colour for every position, so a block moved by a pixel or a line shows it.
inline int sourceColour(int x, int y) { return (x * 7 + y * 11 + (x / 3) * (y / 5) + x * y / 13) & 15; }

inline PlaneImage sourceScreen() {
  PlaneImage img = PlaneImage::blank(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) img.setPixel(x, y, sourceColour(x, y));
  return img;
}

// The 360 x 360 block of the source screen at (x, y).
inline PlaneImage sourceBlock(int x, int y) {
  PlaneImage img = PlaneImage::blank(kPictureSize, kPictureSize);
  for (int j = 0; j < kPictureSize; ++j)
    for (int i = 0; i < kPictureSize; ++i) img.setPixel(i, j, sourceColour(x + i, y + j));
  return img;
}

inline PaletteTable sourcePalette() {
  PaletteTable t;
  for (int i = 0; i < 16; ++i) t.entry[size_t(i)] = {uint8_t((i * 5) & 15), uint8_t((i * 3 + 1) & 15), uint8_t(15 - i)};
  return t;
}

// Buttons stay held until the test lets them go.
struct TestMouse : testsupport::FakeMouse {
  TestMouse() { releases = false; }
};

// A game as start-up leaves it (screen, tables, defaults, menu texts) over a machine
// whose drive A is a fresh temporary folder.
struct CreateRig : testsupport::GameRig {
  StepHost host;
  TestMouse mouse;

  CreateRig() : GameRig({}, "tx-create-") {
    m.setHost(&host);
    p.InitScreen();
    startUpTables();
    const PlaneImage src = sourceScreen();
    const char* ext[4] = {".B1", ".R1", ".G1", ".E1"};
    for (int pl = 0; pl < 4; ++pl) writeFile(std::string("SRC") + ext[pl], src.plane[size_t(pl)]);
    const auto rgb = encodeRgb(sourcePalette());
    writeFile("SRC.RGB", std::vector<uint8_t>(rgb.begin(), rgb.end()));
    // A game screen on both pages, and the game's palette in the hardware.
    for (int page = 0; page < 2; ++page)
      for (int pl = 0; pl < 4; ++pl) {
        uint8_t* d = m.display.plane(page, pl);
        for (size_t i = 0; i < kPlaneBytes; ++i) d[i] = uint8_t(i * (pl + 5) + page * 3 + i / 80);
        // The menu bar's band is black, as the game keeps it.
        std::fill(d, d + 16 * kPlaneBytesPerLine, uint8_t(0));
      }
    g.CurrentPalette = defaultPalette();
    for (int i = 0; i < 16; ++i) p.SetPalette(i, g.CurrentPalette.colourCode(i));
  }

  ~CreateRig() { m.setHost(nullptr); }



  // Runs a command (or anything) until it returns or the steps are used up.
  enum class End { Returned, StepsDone, ProgramEnd };
  End run(const std::function<void()>& f) {
    try {
      f();
      return End::Returned;
    } catch (const StepsDone&) {
      return End::StepsDone;
    } catch (const platform::ProgramEnd&) {
      return End::ProgramEnd;
    }
  }

  void withMouse() {
    mouse.install(m);
    g.gs.MousePresent = -1;
  }

  std::vector<uint8_t> page(int n) const {
    std::vector<uint8_t> out;
    for (int pl = 0; pl < 4; ++pl) {
      const uint8_t* d = m.display.plane(n, pl);
      out.insert(out.end(), d, d + kPlaneBytes);
    }
    return out;
  }
  // Where a page differs from an earlier copy of it ("none" when it does not).
  std::string pageDifference(int n, const std::vector<uint8_t>& before) const {
    const std::vector<uint8_t> now = page(n);
    for (size_t i = 0; i < now.size() && i < before.size(); ++i)
      if (now[i] != before[i])
        return "plane " + std::to_string(i / kPlaneBytes) + " line " + std::to_string(i % kPlaneBytes / 80) +
               " byte " + std::to_string(i % 80);
    return "none";
  }
  std::vector<uint8_t> fileBytes(const std::string& name) const {
    const std::string s = readFile(name);
    return {s.begin(), s.end()};
  }
  bool swapFilesPresent(int count) const {
    for (int i = 1; i <= 3; ++i)
      if (exists("BACKUP.$$" + std::to_string(i)) != (i <= count)) return false;
    return true;
  }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Steps.
  void then(std::function<void()> f) { host.steps.push_back(std::move(f)); }
  void press(uint8_t scanCode) {
    then([this, scanCode] {
      m.keyboard.keyDown(scanCode);
      m.keyboard.keyUp(scanCode);
    });
  }
  void typeChar(char c) {
    then([this, c] { m.keyboard.typeByte(uint8_t(c)); });
  }
  void typeText(const std::string& s) {
    for (char c : s) typeChar(c);
  }
  // Keys of the positioning loop: digits as typed, the rest by scan code.
  void frameKeys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (k == "left") press(scan::kLeft);
      else if (k == "right") press(scan::kRight);
      else if (k == "up") press(scan::kUp);
      else if (k == "down") press(scan::kDown);
      else typeText(k);
    }
  }
};

}  // namespace tx::game::createtest
