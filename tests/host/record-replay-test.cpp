// --record end to end: a scripted run in a window (SDL's dummy video driver) records
// itself; the recording, replayed headless, ends on the same screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/recorder.h"
#include "machine/devices/keyboard.h"
#include "temp-dir.h"
#include "tools/default-drive.h"
#include "tools/image-file.h"

namespace tx::host {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int quietly(std::vector<std::string> args) {
  ::testing::internal::CaptureStderr();
  int code = runTesserix(args);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");
  return code;
}

TEST(RecordReplay, AWindowedRunReplaysHeadlessToTheSameScreen) {
  auto dir = testFolder();
  tools::makeDefaultDrive(dir / "A1");
  tools::makeDefaultDrive(dir / "A2");
  // A new game (its shuffle seeded from the boot clock), moves, the mouse, a menu.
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
                                     "key ESC\n";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The window takes its clock from the host, as a player's does; capture mode, so
  // that only the script moves the mouse.
  ASSERT_EQ(quietly({"--no-config", "--mouse-mode", "capture", "--drive", "A=" + (dir / "A1").string(), "--script",
                     (dir / "play.txt").string(), "--record", (dir / "rec.txt").string(), "--text-dump",
                     (dir / "window.txt").string(), "--screenshot", (dir / "window.png").string()}),
            0);
  const std::string rec = slurp(dir / "rec.txt");
  EXPECT_NE(rec.find("\nclock "), std::string::npos) << rec;
  EXPECT_NE(rec.find("\nmouse move 30 20\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("\nkey F1\n"), std::string::npos) << rec;

  ASSERT_EQ(quietly({"--headless", "--drive", "A=" + (dir / "A2").string(), "--script", (dir / "rec.txt").string(),
                     "--text-dump", (dir / "replay.txt").string(), "--screenshot", (dir / "replay.png").string()}),
            0);
  const std::string window = slurp(dir / "window.txt"), replay = slurp(dir / "replay.txt");
  // The same game, the same moves, the same counters and menu.
  EXPECT_NE(window.find("MOVE YOUR PANEL"), std::string::npos) << window;
  EXPECT_EQ(replay, window) << rec;

  // The same picture, but for the selection box, whose marching pattern steps with the
  // millisecond: the replay settles before every line, which a player never waits for.
  tools::RgbImage a, b;
  ASSERT_TRUE(tools::loadImageFile(dir / "window.png", a));
  ASSERT_TRUE(tools::loadImageFile(dir / "replay.png", b));
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  int differ = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    differ += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  // The box's outline is at most 4 x 40 pixels a side.
  EXPECT_LE(differ, 160) << rec;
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

}  // namespace
}  // namespace tx::host
