#pragma once
// A game brought up as start-up leaves it (screen, tables, defaults, menu texts) over a
// machine whose drive A is a fresh temporary folder and whose clock starts at
// 2026-12-23 10:00:00. A host runs one scripted step at each keyboard poll that finds
// no key waiting, and ends the run once the steps are used up.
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
#include "support/rigs.h"
#include "support/test-machine.h"
#include "pictures/formats/palette.h"
#include "pictures/formats/planes.h"
#include "pictures/formats/puzzle-file.h"
#include "platform/platform.h"
#include "shell/state/control.h"
#include "shell/menu-dispatch.h"
#include "shell/state/game.h"
#include "shell/state/game.h"
#include "shell/menu-texts.h"
#include "shell/start-up.h"
#include "ui/file-list.h"
#include "ui/message-box.h"

namespace tx::game::playtest {

namespace scan = machine::scan;

using testsupport::sj;

inline std::filesystem::path freshFolder() { return testsupport::freshFolder("tx-play-"); }

using testsupport::StepHost;
using testsupport::StepsDone;

// A picture made of its own coordinates, so every panel differs from every other.
inline PlaneImage testPicture(int seed = 0) {
  PlaneImage img = PlaneImage::blank(kPictureSize, kPictureSize);
  for (int y = 0; y < kPictureSize; ++y)
    for (int x = 0; x < kPictureSize; ++x) img.setPixel(x, y, (x / 7 + y / 5 * 3 + x * y / 97 + seed) & 15);
  return img;
}
inline PaletteTable testPalette() {
  PaletteTable t;
  for (int i = 0; i < 16; ++i) t.entry[size_t(i)] = {uint8_t(i), uint8_t(15 - i), uint8_t((i * 7) & 15)};
  return t;
}

struct PlayRig : testsupport::GameRig {
  StepHost host;

  explicit PlayRig(bool withDriveB = false) : GameRig({.driveB = withDriveB}, "tx-play-") {
    m.setHost(&host);
    p.InitScreen();
    startUpTables();
  }
  ~PlayRig() { m.setHost(nullptr); }

  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void writePuzzle(const std::string& name, int seed = 0) {
    writeFile(name, encodePuzzleRecords(testPicture(seed), testPalette()));
  }

  // Script steps.
  void then(std::function<void()> f) { host.steps.push_back(std::move(f)); }
  void press(uint8_t scanCode) {
    then([this, scanCode] {
      m.keyboard.keyDown(scanCode);
      m.keyboard.keyUp(scanCode);
    });
  }
  void pressAll(std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) press(c);
  }
  void typeChar(char c) {
    then([this, c] { m.keyboard.typeByte(uint8_t(c)); });
  }

  // Runs a command (or anything) until the steps are used up; tells how it ended.
  enum class End { Returned, Play, MainLoop, StepsDone, ProgramEnd };
  End run(const std::function<void()>& f) {
    try {
      f();
      return End::Returned;
    } catch (const PlaySignal&) {
      return End::Play;
    } catch (const MainLoopSignal&) {
      return End::MainLoop;
    } catch (const StepsDone&) {
      return End::StepsDone;
    } catch (const platform::ProgramEnd&) {
      return End::ProgramEnd;
    }
  }

  void setPictureArea(int page, const PlaneImage& picture) {
    for (int pl = 0; pl < 4; ++pl) {
      uint8_t* d = m.display.plane(page, pl);
      for (int y = 0; y < kPictureSize; ++y)
        std::copy_n(picture.plane[size_t(pl)].data() + y * kPictureBytesPerLine, kPictureBytesPerLine,
                    d + kPictureAreaOffset + size_t(y * kPlaneBytesPerLine));
    }
  }
};

using testsupport::rowText;
using testsupport::screenText;
using testsupport::screenHas;

}  // namespace tx::game::playtest
