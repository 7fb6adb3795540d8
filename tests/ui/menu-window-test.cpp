/*
 * Runs MenuChoose on scripted input and checks its result codes, window position, scrolling,
 * memory use, pointer handling and the restored screen. The script has to be queued before the
 * call, because MenuChoose returns only after a choice, a cancel or a change of menu. Keys are
 * queued with press, and callbacks queued with then look at the machine, or move its pointer,
 * while the window is open. Arguments that MenuChoose changes in place come back from the choose
 * helper together with the result.
 */
#include "ui/menu-window.h"

#include <gtest/gtest.h>

#include "machine/devices/keyboard.h"
#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;
namespace scan = machine::scan;

// The title goes into element 0, so an item's index equals its number. Texts are cut or filled
// with '-' to len bytes: 8 gives "ITEM01--" and 1 leaves just "I".
std::vector<platform::Bytes> list(const std::string& title, int n, int len = 6) {
  std::vector<platform::Bytes> v{title};
  for (int i = 1; i <= n; ++i) {
    std::string s = "ITEM" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    s.resize(size_t(len), '-');
    v.push_back(s);
  }
  return v;
}

// Keeps the in-out arguments beside the return value. After the call selected, row and column hold
// what MenuChoose left in them, not what was asked for.
struct Call {
  int16_t selected, row, column;
  std::vector<int16_t> picked;
  int16_t result;
};

Call choose(Rig& r, const std::vector<platform::Bytes>& items, int16_t barEntry, int16_t selected,
            int16_t row, int16_t column) {
  Call c{selected, row, column, {}, 0};
  c.result = MenuChoose(r.g, items, barEntry, c.selected, 1, c.picked, c.row, c.column);
  return c;
}

// The highlight is recognised by attribute alone: tests compare the first cell of a row with these
// two values.
const uint8_t kHighlight = platform::Platform::attributeOf(0, 2);
const uint8_t kPlain = platform::Platform::attributeOf(0, 7);

TEST(MenuWindow, KeysGiveTheirResultCodes) {
  // Relies on the scan codes of the function keys being consecutive.
  const uint8_t f1 = scan::kF1, f2 = scan::kF1 + 1, f3 = scan::kF1 + 2, f4 = scan::kF1 + 3, f5 = scan::kF1 + 4;
  struct Case {
    const char* name;
    int16_t barEntry;
    int n;
    int16_t selected;
    std::vector<uint8_t> keys;
    int16_t result;
    // Number of entries in the bar. With 3, f4 is ignored and the f1 after it gives -1; with the
    // default 4, f4 gives -4.
    int entries = 4;
  } cases[] = {
      {"return chooses the highlighted item", 0, 3, 2, {scan::kReturn}, 2},
      {"down then return", 0, 3, 1, {scan::kDown, scan::kReturn}, 2},
      {"up on the first item stays", 0, 3, 1, {scan::kUp, scan::kUp, scan::kReturn}, 1},
      {"down on the last item stays", 0, 3, 3, {scan::kDown, scan::kDown, scan::kReturn}, 3},
      {"escape cancels", 0, 3, 2, {scan::kEsc}, 0},
      {"left arrow cancels a free-standing window", 0, 3, 2, {scan::kLeft}, 0},
      {"right arrow chooses in a free-standing window", 0, 3, 1, {scan::kDown, scan::kRight}, 2},
      {"left arrow in a pull-down asks for the previous menu", 2, 3, 1, {scan::kLeft}, MENU_PREV},
      {"right arrow in a pull-down asks for the next menu", 2, 3, 1, {scan::kRight}, MENU_NEXT},
      {"function key in a free-standing window", 0, 3, 1, {f2}, -2},
      {"function key of another entry", 1, 3, 1, {f4}, -4},
      {"own entry's function key is ignored", 3, 3, 1, {f3, scan::kDown, scan::kReturn}, 2},
      {"function key 5 is ignored", 0, 3, 1, {f5, scan::kReturn}, 1},
      {"function key beyond the menu bar is ignored", 0, 3, 1, {f4, f1}, -1, 3},
      {"other keys do nothing", 0, 3, 1, {scan::kSpace, scan::kTab, scan::kDown, scan::kReturn}, 2},
      {"empty list returns 0 on return", 0, 0, 1, {scan::kReturn}, 0},
      {"empty list returns 0 on escape", 0, 0, 1, {scan::kDown, scan::kEsc}, 0},
      {"a preselection beyond the list is clamped", 0, 3, 9, {scan::kReturn}, 3},
  };
  for (const auto& c : cases) {
    // A new Rig for each case, so that keys left unread by one case cannot reach the next.
    Rig r;
    r.g.ui.MenuBarEntries = int16_t(c.entries);
    for (auto k : c.keys) r.press(k);
    const Call out = choose(r, list("", c.n), c.barEntry, c.selected, 2, 21);
    EXPECT_EQ(out.result, c.result) << c.name;
    EXPECT_EQ(out.selected, c.result) << c.name << ": selected holds the result";
    // Element 0 of picked stays 0 and element 1 holds the choice: item 2 gives {0, 2}. A cancel or
    // a negative code leaves {0, 0}.
    if (c.result >= 1 && c.result <= c.n) {
      EXPECT_EQ(out.picked, (std::vector<int16_t>{0, c.result})) << c.name;
    } else {
      EXPECT_EQ(out.picked, (std::vector<int16_t>{0, 0})) << c.name;
    }
  }
}

TEST(MenuWindow, ChoosingClicks) {
  Rig r;
  r.press(scan::kReturn);
  choose(r, list("", 3), 0, 1, 2, 3);
  int tones = 0;
  // With start position 0, rfind can match only at the front of the line, so this adds 1 for a
  // line that begins with "tone" and 0 for others.
  for (const auto& line : r.host.trace) tones += line.rfind("tone", 0) == 0;
  EXPECT_EQ(tones, 6) << "PlaySound(1) is six tones";
}

TEST(MenuWindow, WindowIsPlacedOnTheScreen) {
  struct Case {
    const char* name;
    // A pull-down ignores the position asked for: entry 3 asked at row 9, column 70 opens at row
    // 2, column 18 * 3 - 17 = 37, under its label's key name.
    int16_t barEntry;
    std::string title;
    int n, len;
    int16_t row, column;
    // The row handed back is that of the first item, not of the title: asked for row 2, a titled
    // window puts the title there and returns 3.
    int16_t rowOut, columnOut;
    // Ten items asked at row 20 start at row 14 instead, so that the last one is on row 23. With a
    // title they run from 15 to 24.
    int firstItemRow, itemColumn, width;
  } cases[] = {
      {"as asked", 0, "", 3, 6, 2, 3, 2, 3, 2, 3, 6},
      {"title row first", 0, "TITLE", 3, 6, 2, 3, 3, 3, 3, 3, 8},
      {"even column moves left", 0, "", 3, 6, 2, 4, 2, 3, 2, 3, 6},
      {"too far right", 0, "", 3, 40, 2, 41, 2, 37, 2, 37, 40},
      {"too far down without title", 0, "", 10, 6, 20, 3, 14, 3, 14, 3, 6},
      {"too far down with title", 0, "TITLE", 10, 6, 20, 3, 15, 3, 15, 3, 8},
      {"pull-down hangs under its entry", 3, "", 4, 14, 9, 70, 2, 37, 2, 37, 14},
      {"pull-down of the fourth entry", 4, "", 2, 18, 9, 9, 2, 55, 2, 55, 18},
      {"odd width is made even", 0, "", 2, 7, 5, 9, 5, 9, 5, 9, 8},
  };
  for (const auto& c : cases) {
    Rig r;
    // The window is gone again when choose returns, so the checks have to run in the callback. The
    // flag proves that it ran; without it a case could pass with nothing checked.
    bool seen = false;
    r.then([&] {
      seen = true;
      // The first item: a space, the text padded to the width, a space, highlighted.
      std::string want = " " + list("", 1, c.len)[1];
      // The leading space is counted too, hence width + 1. A 6-byte item in a window of width 8
      // becomes one space, 6 characters and 3 spaces, 10 cells in all.
      want.resize(size_t(c.width) + 1, ' ');
      want += " ";
      EXPECT_EQ(cells(r.m, c.firstItemRow, c.itemColumn, c.width + 2), want) << c.name;
      EXPECT_EQ(attrAt(r.m, c.firstItemRow, c.itemColumn), kHighlight) << c.name;
      EXPECT_EQ(attrAt(r.m, c.firstItemRow + 1, c.itemColumn), kPlain) << c.name;
      EXPECT_NE(attrAt(r.m, c.firstItemRow, c.itemColumn + c.width + 2), kHighlight) << c.name;
      if (!c.title.empty()) {
        EXPECT_EQ(cells(r.m, c.firstItemRow - 1, c.itemColumn + 1, int(c.title.size())), c.title) << c.name;
        EXPECT_EQ(attrAt(r.m, c.firstItemRow - 1, c.itemColumn + 1), platform::Platform::attributeOf(3, 0)) << c.name;
      }
      const int lastRow = c.firstItemRow + c.n - 1;
      EXPECT_LE(lastRow, c.title.empty() ? 23 : 24) << c.name;
      EXPECT_EQ(cells(r.m, lastRow, c.itemColumn + 1, 4), "ITEM") << c.name;
    });
    r.press(scan::kEsc);
    auto items = list(c.title, c.n, c.len);
    const Call out = choose(r, items, c.barEntry, 1, c.row, c.column);
    EXPECT_TRUE(seen) << c.name;
    EXPECT_EQ(out.row, c.rowOut) << c.name;
    EXPECT_EQ(out.column, c.columnOut) << c.name;
  }
}

TEST(MenuWindow, LongListScrollsOneRowAtATime) {
  Rig r;
  // 30 items show 20 rows, rows 2..21.
  auto shows = [&](int topItem, int highlighted, const char* when) {
    for (int i = 0; i < 20; ++i) {
      const int item = topItem + i;
      // A list of length item ends with the wanted text: topItem 7 and i = 19 give "ITEM26".
      const std::string want = list("", item)[size_t(item)];
      EXPECT_EQ(cells(r.m, 2 + i, 4, 6), want) << when << " row " << 2 + i;
      EXPECT_EQ(attrAt(r.m, 2 + i, 3), item == highlighted ? kHighlight : kPlain) << when << " row " << 2 + i;
    }
  };
  r.then([&] { shows(1, -1, "opening on item 25: no highlight in the first rows"); });
  // The window opens on items 1 to 20 although 25 is selected. The step to 26 brings the highlight
  // into the last row, which makes the top item 26 - 19 = 7.
  r.press(scan::kDown);
  r.then([&] { shows(7, 26, "after down"); });
  // 19 steps from item 26 reach item 7 in the top row without scrolling; the next one has to move
  // the list.
  for (int i = 0; i < 19; ++i) r.press(scan::kUp);
  r.then([&] { shows(7, 7, "up to the first row shown"); });
  r.press(scan::kUp);
  r.then([&] { shows(6, 6, "up past the top edge"); });
  r.press(scan::kReturn);
  const Call out = choose(r, list("", 30), 0, 25, 2, 3);
  EXPECT_EQ(out.result, 6);
  EXPECT_EQ(out.row, 2);
  // An empty queue shows that the whole script was used up, callbacks included.
  EXPECT_TRUE(r.host.steps.empty());
}

TEST(MenuWindow, ScreenComesBackExactly) {
  struct Case {
    const char* name;
    std::string title;
    int16_t barEntry;
    int n, len;
    int16_t row, column;
    bool mouse;
  } cases[] = {
      {"free-standing with title", "TITLE", 0, 3, 6, 2, 3, false},
      {"title in two-byte text", sj("パズル分割数"), 0, 5, 10, 2, 21, false},
      {"pull-down", "", 2, 3, 16, 2, 19, false},
      {"scrolling list near the bottom right", "LIST", 0, 30, 12, 20, 75, false},
      {"with a mouse", "TITLE", 0, 4, 9, 2, 39, true},
      {"one-item list on an odd edge", "", 0, 1, 1, 12, 40, false},
  };
  for (const auto& c : cases) {
    Rig r;
    if (c.mouse) r.withMouse();
    busyScreen(r);
    const Screen before = capture(r.m);
    // Moving the highlight before the cancel makes the window repaint rows, so the comparison
    // covers more than opening and closing.
    r.pressAll({scan::kDown, scan::kDown, scan::kUp, scan::kEsc});
    choose(r, list(c.title, c.n, c.len), c.barEntry, 1, c.row, c.column);
    EXPECT_TRUE(capture(r.m) == before) << c.name;
    // The save buffers are cut down to one element after use, which gives their memory back to the
    // heap.
    EXPECT_EQ(r.g.ui.menuGfxSave.size(), 1u) << c.name;
    EXPECT_EQ(r.g.ui.menuTextSave.size(), 1u) << c.name;
  }
}

TEST(MenuWindow, ShortOfMemoryTheWindowLosesRowsAndScrolls) {
  Rig r;
  const size_t base = r.p.heapUsed();
  // Bytes the two buffers of a window of v rows take (items of 6 bytes, no title).
  auto bytesFor = [](int v) {
    // Six characters and a space on either side are 64 pixels, and a text row is 16 lines high.
    // For v = 5 the saved graphics area is therefore 69 by 85 pixels. The + 1 behind each word
    // count is the array's extra element, and * 2 turns words into bytes.
    const int w = 8 * 6 + 16, h = 16 * v;
    return size_t(GraphicsSaveWords(w + 5, h + 5) + 1 + TextSaveWords(6 + 4, v + 1) + 1) * 2;
  };
  // The budget includes what is already in use, so base must be measured first. The 40 bytes on
  // top are too few for a sixth row.
  r.p.setHeapBudget(base + bytesFor(5) + 40);
  r.then([&] {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cells(r.m, 2 + i, 4, 6), list("", i + 1)[size_t(i + 1)]) << "row " << 2 + i;
    EXPECT_NE(cells(r.m, 7, 4, 6), "ITEM06") << "a sixth row did not fit";
  });
  // Four steps reach item 5 in the last row; the fifth scrolls by one and leaves items 2 to 6 on
  // rows 2 to 6.
  for (int i = 0; i < 5; ++i) r.press(scan::kDown);
  r.then([&] {
    EXPECT_EQ(cells(r.m, 2, 4, 6), "ITEM02");
    EXPECT_EQ(cells(r.m, 6, 4, 6), "ITEM06");
    EXPECT_EQ(attrAt(r.m, 6, 3), kHighlight);
  });
  r.press(scan::kReturn);
  const Call out = choose(r, list("", 30), 0, 1, 2, 3);
  EXPECT_EQ(out.result, 6);
  EXPECT_EQ(r.p.heapUsed(), base) << "both buffers shrink back to one element";
  EXPECT_TRUE(r.host.steps.empty());
}

TEST(MenuWindow, NoRoomForOneRowIsOutOfMemory) {
  Rig r;
  const size_t base = r.p.heapUsed();
  // 64 bytes do not hold the buffers of even a single row, so making the window smaller cannot
  // help.
  r.p.setHeapBudget(base + 64);
  std::vector<int> errors;
  r.p.ArmTrap([&](int e) { errors.push_back(e); });
  r.press(scan::kReturn);
  int16_t selected = 1, row = 2, column = 3;
  std::vector<int16_t> picked;
  // The window's own trap replaces the caller's; the error then ends the program.
  EXPECT_THROW(MenuChoose(r.g, list("", 3), 0, selected, 1, picked, row, column), platform::ProgramEnd);
  EXPECT_EQ(r.p.lastError(), platform::err::kOutOfMemory);
  // Nothing may stay allocated, although MenuChoose was left by an exception.
  EXPECT_EQ(r.p.heapUsed(), base);
}

TEST(MenuWindow, PointerDrivesTheHighlightAndComesBack) {
  Rig r;
  r.withMouse();
  // A position outside the window's range, so that finding it again at the end proves it was put
  // back.
  r.mouse.x = 500, r.mouse.y = 333;
  // The pointer counts as shown at level 0. The window has to hide it and show it exactly once, or
  // the level would not end at 0 again.
  r.mouse.level = 0;
  r.g.mouse.detectCache = -1;
  r.g.mouse.PointerShown = -1;
  // Free-standing window with a title at row 2, column 3: pointer rows count from the
  // title row (pixel line 16), so item k lies at y = 16 + 16 (k - 1).
  r.then([&] {
    EXPECT_FALSE(r.mouse.shown()) << "the pointer is hidden while the window is open";
    EXPECT_EQ(r.mouse.ymin, 16);
    EXPECT_EQ(r.mouse.ymax, 16 + 16 * 4 - 1);
    EXPECT_EQ(r.mouse.y, 16 + 16 * 1) << "pointer on the preselected item 2";
    r.mouse.y += 16 * 2;  // two rows down: item 4
  });
  r.idle();
  r.then([&] {
    EXPECT_EQ(attrAt(r.m, 3 + 3, 3), kHighlight) << "item 4 highlighted";
    r.mouse.y -= 16;
  });
  r.idle();
  r.then([&] {
    EXPECT_EQ(attrAt(r.m, 3 + 2, 3), kHighlight) << "item 3 highlighted";
    r.mouse.click(1);
  });
  const Call out = choose(r, list("TITLE", 4), 0, 2, 2, 3);
  EXPECT_EQ(out.result, 3);
  EXPECT_TRUE(r.mouse.shown());
  EXPECT_EQ(r.mouse.level, 0) << "shown once, not nested";
  EXPECT_EQ(r.mouse.x, 500);
  EXPECT_EQ(r.mouse.y, 333);
  // The caller gets the full range back; with the window's limits still set, the pointer could not
  // move freely.
  EXPECT_EQ(r.mouse.xmax, 640);
  EXPECT_EQ(r.mouse.ymax, 400);
}

TEST(MenuWindow, PointerCodesInPullDownAndFreeStandingWindows) {
  struct Case {
    const char* name;
    // In a pull-down the horizontal position matters. Entry 3 starts at pixel 288, so x = 300
    // gives -3, and 600 lies beyond entry 4, which ends at 575.
    int16_t barEntry;
    int x;  // where the pointer moves while the window waits
    int buttons;
    int16_t result;
  } cases[] = {
      {"sideways into band 3", 1, 300, 0, -3},
      {"sideways into band 1", 2, 10, 0, -1},
      {"beyond the last entry counts as the last", 2, 600, 0, -4},
      {"beyond the last entry from the last entry changes nothing", 4, 600, 1, 1},
      {"right button cancels", 2, -1, 2, 0},
      {"left button chooses", 2, -1, 1, 1},
      {"sideways means nothing in a free-standing window", 0, 10, 1, 1},
  };
  for (const auto& c : cases) {
    Rig r;
    r.withMouse();
    r.then([&] {
      if (c.x >= 0) r.mouse.x = c.x;
      if (c.buttons) r.mouse.click(c.buttons);
    });
    r.idle();
    // If the pointer step has no effect, this key ends the call with 0 instead of leaving it to
    // wait.
    r.press(scan::kEsc);
    const Call out = choose(r, list("", 3), c.barEntry, 1, 2, 21);
    EXPECT_EQ(out.result, c.result) << c.name;
    EXPECT_TRUE(r.mouse.shown()) << c.name;
  }
}

TEST(MenuWindow, KeysMoveTheHiddenPointerWithTheHighlight) {
  Rig r;
  r.withMouse();
  r.press(scan::kDown);
  r.then([&] {
    // Item 2 of a window at row 2, column 3 (no title), x at half the width as pixels.
    EXPECT_EQ(r.mouse.y, 16 + 16);
    // Column 3 starts at pixel 16, and half the width 6 is added as 3 pixels rather than 3 cells,
    // which gives 19.
    EXPECT_EQ(r.mouse.x, 16 + 6 / 2);
  });
  r.press(scan::kReturn);
  EXPECT_EQ(choose(r, list("", 3), 0, 1, 2, 3).result, 2);
}

}  // namespace
}  // namespace tx::game
