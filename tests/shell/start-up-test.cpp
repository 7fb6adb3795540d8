/*
 * Runs the whole program by name on an emulated machine, from its start through the menus to the
 * command prompt. The fixture writes the picture files the program loads into a temporary drive A
 * and registers the program. Scripted steps then run at each wait for a key: they copy what is on
 * screen into locals and press the next key. The last step throws PowerOff, which ends the run,
 * and most checks follow afterwards on the copied values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/devices/keyboard.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/palette.h"
#include "pictures/formats/screen-files.h"
#include "platform/platform.h"
#include "support/shell-fixture.h"
#include "shell/program/tesserix.h"

namespace tx::game {
namespace {

namespace scan = machine::scan;
using shelltest::attrAt;
using shelltest::rowText;

// Drive A with a small background (a white frame and grey stripes) and a title picture,
// and TESSERIX.EXE on the machine.
struct StartUpRun : ::testing::Test {
  // The order of these members matters: the machine's configuration is made from the folder, so
  // the folder has to exist first.
  std::filesystem::path folder = shelltest::freshFolder();
  machine::Machine m{testsupport::configFor(folder)};
  shelltest::StepHost host;
  PlaneImage background = PlaneImage::blank(640, 400);

  StartUpRun() {
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        // A frame four pixels wide in colour 15 surrounds stripes 16 pixels wide. Even stripes are
        // 7 and odd ones 8: x = 416 is in stripe 26 and gives 7, x = 400 is in stripe 25 and gives
        // 8. The first test looks for these colours on the screen.
        const bool frame = x < 4 || x > 635 || y < 4 || y > 395;
        background.setPixel(x, y, frame ? 15 : ((x / 16) % 2 ? 8 : 7));
      }
    ScreenFiles files;
    // The background is split over two files, and both are needed to rebuild it.
    EXPECT_TRUE(encodeScreenFiles(background, files));
    write("GAMEN1.DAT", files.file1);
    write("GAMEN2.DAT", files.file2);
    PlaneImage title = PlaneImage::blank(240, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 240; ++x) title.setPixel(x, y, (x / 20) % 7 + 1);
    // The title uses colours 1 to 7 and never 0, in stripes of 20 pixels.
    write("KORVIN.PIC", encodeMemoryImage(0xA000, 0, encodeRectImage(title)));
    registerTesserix(m);
    m.setHost(&host);
  }
  ~StartUpRun() override {
    // The host is declared after the machine and so is destroyed before it; detaching it first
    // keeps the machine from holding a pointer to a dead object.
    m.setHost(nullptr);
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder, ec);
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The look runs before the key goes down, so it sees the screen the key is about to act on. It
  // may be left out.
  void pressThen(uint8_t scanCode, std::function<void()> look = nullptr) {
    host.steps.push_back([this, scanCode, look] {
      if (look) look();
      m.keyboard.keyDown(scanCode);
      m.keyboard.keyUp(scanCode);
    });
  }
  // Gathers one bit from each plane into a colour, plane 0 lowest. A line is 80 bytes and bit 7 is
  // the leftmost pixel: (391, 387) is bit 0 of byte 387 * 80 + 48.
  int pixel(int page, int x, int y) const {
    int c = 0;
    for (int pl = 0; pl < 4; ++pl) c |= (m.display.plane(page, pl)[y * 80 + x / 8] >> (7 - x % 8) & 1) << pl;
    return c;
  }
  // The pull-down whose first item shows under its entry on row 2.
  int openPullDown() {
    static const char* first[5] = {"", "新規ゲームの開始", "バックアップのロード", "パズルデータ作成", "強制終了"};
    // Entries are 18 columns apart, so the items start at columns 2, 20, 38 and 56. The row is
    // read from there to its end, hence the test for a prefix. The result is 0 when no pull-down
    // is open.
    for (int k = 1; k <= 4; ++k)
      if (rowText(m, 2, 18 * (k - 1) + 2).rfind(first[k], 0) == 0) return k;
    return 0;
  }
};

TEST_F(StartUpRun, ReachesTheStartMenuAndEndsAtThePrompt) {
  std::string firstScreen;
  uint8_t firstItemAttr = 0, secondItemAttr = 0;
  bool page0Shown = false, backgroundShown = false, areaBlack = false, defaultPalette = false;
  std::vector<int> walked;
  // Gathers everything about the first menu in one go, since later keys change the screen.
  auto lookFirst = [&] {
    firstScreen = shelltest::screenText(m);
    firstItemAttr = attrAt(m, 2, 2);
    secondItemAttr = attrAt(m, 3, 2);
    page0Shown = m.display.shownPage == 0;
    // Row 1 under the menu bar is black; the rest of the background shows.
    backgroundShown = pixel(0, 1, 100) == 15 && pixel(0, 416, 100) == 7 && pixel(0, 400, 300) == 8 &&
                      pixel(0, 416, 10) == 0;
    // The play area is the 360 x 360 square from (32, 28) to (391, 387). The pixel diagonally past
    // its last corner must still show the background, so an area cleared too far fails.
    areaBlack = pixel(0, 32, 28) == 0 && pixel(0, 200, 200) == 0 && pixel(0, 391, 387) == 0 && pixel(0, 392, 388) != 0;
    defaultPalette = true;
    for (int i = 0; i < 16; ++i) defaultPalette &= m.display.palette[size_t(i)] == game::defaultPalette().colourCode(i);
  };
  auto note = [&] { walked.push_back(openPullDown()); };
  pressThen(scan::kRight, [&] {
    lookFirst();
    note();
  });
  // With the first Right these notes give 1, 2, 3, 4, and the fourth Right wraps to 1. Escape is
  // then pressed at 1, Left at 1 again, and Return at 4.
  for (int i = 0; i < 3; ++i) pressThen(scan::kRight, note);
  pressThen(scan::kEsc, note);   // back in the start menu: escape reopens it
  pressThen(scan::kLeft, note);  // start menu again
  pressThen(scan::kReturn, note);  // end menu: "強制終了"
  std::string lastScreen;
  // This wait comes from the command prompt after the program has ended. Nothing more is typed, so
  // the step has to stop the machine itself.
  host.steps.push_back([&] {
    lastScreen = shelltest::screenText(m);
    throw machine::PowerOff{0};
  });

  m.run({"TESSERIX"});

  EXPECT_NE(firstScreen.find("Tesserix Ver.3.00"), std::string::npos) << firstScreen;
  EXPECT_NE(firstScreen.find("DATE:2026-12-23"), std::string::npos) << firstScreen;
  for (const char* label : {"分割数  = ", "レベル  = ", "目標値  = ", "カウント= ", "合致数  = "})
    EXPECT_NE(firstScreen.find(label), std::string::npos) << label;
  // The split relies on each row, the last included, ending in a newline: that is what brings the
  // position to the end of the text and stops the loop.
  const auto lines = [&] {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < firstScreen.size()) {
      size_t nl = firstScreen.find('\n', at);
      v.push_back(firstScreen.substr(at, nl - at));
      at = nl + 1;
    }
    return v;
  }();
  // Stops the test here on a wrong count, because fixed rows are indexed below.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0].rfind("f1ゲーム開始", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("f10Help On "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind(" 新規ゲームの開始", 0), 0u) << lines[1];
  EXPECT_EQ(lines[14].substr(56, 1), "A") << lines[14];
  EXPECT_EQ(firstItemAttr, platform::Platform::attributeOf(0, 2));
  EXPECT_EQ(secondItemAttr, platform::Platform::attributeOf(0, 7));
  EXPECT_TRUE(page0Shown);
  EXPECT_TRUE(backgroundShown);
  EXPECT_TRUE(areaBlack);
  EXPECT_TRUE(defaultPalette);

  EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4, 1, 1, 4}));
  EXPECT_NE(lastScreen.find("お疲れ様でしたァ～。(^o^)"), std::string::npos) << lastScreen;
  EXPECT_NE(lastScreen.find("       Presented By R.KAZEHARA"), std::string::npos) << lastScreen;
  // The forced exit was chosen, so the backup line must be absent.
  EXPECT_EQ(lastScreen.find("バックアップは保存しません。"), std::string::npos) << lastScreen;
  EXPECT_NE(lastScreen.find("A>"), std::string::npos) << lastScreen;
  // No mouse driver: nothing else was run.
  for (const auto& line : host.trace) EXPECT_EQ(line.find("AUXPREP"), std::string::npos) << line;
}

TEST_F(StartUpRun, WithAMouseDriverRunsAuxprepAndParksThePointer) {
  shelltest::RecordingMouse mouse;
  mouse.install(m);
  size_t callsAtMenu = 0;
  int menuAtStart = 0;
  pressThen(scan::kLeft, [&] {
    // Marks how many mouse calls were made before the first key, so that the search below looks
    // only at start-up.
    callsAtMenu = mouse.calls.size();
    menuAtStart = openPullDown();
  });
  // Left has wrapped from the first menu to the end menu, whose first item ends the program.
  pressThen(scan::kReturn);
  host.steps.push_back([] { throw machine::PowerOff{0}; });
  m.run({"TESSERIX"});

  EXPECT_EQ(menuAtStart, 1);
  bool ranAuxprep = false;
  for (const auto& line : host.trace) ranAuxprep |= line.find("run AUXPREP.EXE") != std::string::npos;
  EXPECT_TRUE(ranAuxprep);
  ASSERT_GE(mouse.calls.size(), callsAtMenu);
  // Detected once, and before the first menu the pointer waits over the first entry.
  EXPECT_EQ(mouse.callsOf(0).size(), 1u);
  bool parked = false;
  for (size_t i = 0; i < callsAtMenu; ++i) {
    const auto& c = mouse.calls[i];
    // Function 4 of the mouse driver sets the pointer position, with cx across and dx down. One
    // such call before the menu is enough, wherever it comes among the others.
    parked |= c.ax == 4 && c.cx == 40 && c.dx == 8;
  }
  EXPECT_TRUE(parked);
}

}  // namespace
}  // namespace tx::game
