/*
 * Runs a pop-up list: fits the window to screen and memory, saves what lies beneath, follows mouse
 * and keys until something closes it, and restores the screen. MenuChoose drives this, with Window
 * holding the geometry and drawing the visible rows; ChooseFromList is its one-pick form. The
 * result is an item number, 0 for an escape, a negated menu-bar entry, or MENU_PREV or MENU_NEXT.
 * The saved background lies in buffers of g.ui, so a second window must not open before the first
 * has closed.
 */
#include "ui/menu-window.h"

#include <algorithm>
#include <string>

#include "mouse/mouse.h"
#include "platform/errors.h"
#include "shell/state/game.h"
#include "ui/input.h"
#include "ui/sound-effects.h"
#include "ui/text-store.h"

namespace tx::game {

namespace {

// The most rows tried; MenuChoose counts down from here while memory for the background is short.
constexpr int kMaxVisible = 20;

// Floor division for pointer arithmetic (a pointer above the window gives item 0 or less).
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One open window: its geometry and the state of the call.
struct Window {
  Game& g;
  const std::vector<platform::Bytes>& items;
  int n = 0;
  // top is the number of the item in the first visible row, counted from 1 like the items;
  // items[0] is the title.
  int width = 0, visible = 0, top = 1;
  int row = 0, column = 0, firstRow = 0;
  // One flag per item number, non-zero while the item is picked; element 0 goes unused.
  std::vector<uint8_t> marks = {};

  void drawItems(int selected) {
    platform::Platform& p = g.p;
    for (int i = 1; i <= visible; ++i) {
      const int item = top + i - 1;
      p.TextColour(7, 0);
      p.TextLocate(firstRow + i - 1, column);
      if (i == selected - top + 1) p.TextColour(0, 2);
      else p.TextColour(0, 7);
      std::string text = item <= n ? items[size_t(item)] : std::string();
      // width is at least the longest item, so this only pads. With a blank on each side a row
      // covers width + 2 cells, the same as the pw pixels of the window.
      text.resize(size_t(width), ' ');
      p.TextPrint(" " + text + " ", true);
      // A picked item shows as a coloured blank in the left margin, painted after the row, whose
      // own leading blank would cover it.
      if (item <= n && marks[size_t(item)]) {
        p.TextColour(0, 4);
        p.TextLocate(firstRow + i - 1, column);
        p.TextPrint(" ", false);
      }
    }
  }
};

bool isSpecial(const platform::Bytes& key, uint8_t code) {
  return key.size() == 2 && key[0] == '\0' && uint8_t(key[1]) == code;
}

}  // namespace

void InitToolkitBuffers(Game& g) {
  g.p.Redim(g.ui.menuGfxSave, 1);
  g.p.Redim(g.ui.menuTextSave, 1);
  g.p.Redim(g.ui.boxGfxSave, 1);
  g.p.Redim(g.ui.boxTextSave, 1);
}

int16_t MenuChoose(Game& g, const std::vector<platform::Bytes>& items, int16_t barEntry,
                   int16_t& selected, int16_t picksWanted, std::vector<int16_t>& pickedList,
                   int16_t& row, int16_t& column) {
  platform::Platform& p = g.p;
  UiState& ui = g.ui;
  const bool mouse = g.gs.MousePresent != 0;
  const int entries = ui.MenuBarEntries;

  // Opening.
  if (mouse) MouseHide(g);
  // The button that opened the menu may still be down; without this wait it would choose an item
  // at once.
  WaitButtonsUp(g);
  const platform::Bytes title = items.empty() ? platform::Bytes() : items[0];
  const bool hasTitle = !title.empty();
  int16_t keptY = 0, keptX = 0, left = 0, right = 0;
  if (mouse) MouseStatus(g, keptY, keptX, left, right);

  Window w{g, items};
  w.n = items.empty() ? 0 : int(items.size()) - 1;
  const int n = w.n;
  w.width = int(title.size()) + 2;
  for (int i = 1; i <= n; ++i) w.width = std::max(w.width, int(items[size_t(i)].size()));
  // With an even width here and an odd column below, the window starts and ends on multiples of 16
  // pixels. A title of 5 letters gives 7, made 8.
  if (w.width % 2) ++w.width;
  if (n == 0) selected = 0;
  if (barEntry > 0) {
    // The window opens under its menu-bar entry, in steps of 18 columns: entry 3 gives column 37.
    column = int16_t(18 * (barEntry - 1) + 1);
    row = 2;
  }
  // Picks are stored from element 1, hence the extra one; unused places stay 0.
  pickedList.assign(size_t(std::max<int>(picksWanted, 0)) + 1, 0);
  w.marks.assign(size_t(n) + 1, 0);

  int px = 0, py = 0, pw = 0, ph = 0;
  for (int maxVisible = kMaxVisible;; --maxVisible) {
    w.visible = std::min(maxVisible, n);
    // Moves the window to keep it on the screen, and the caller's row and column with it. 20
    // visible rows at row 10 go to row 4, so a title and the items fill rows 4 to 24; column 70
    // with width 20 becomes 58, then 57 to be odd.
    if (row + w.visible + 1 >= 25) row = int16_t(24 - w.visible);
    if (column + w.width + 2 >= 80) column = int16_t(78 - w.width);
    if (column % 2 == 0) column = int16_t(column - 1);
    px = 8 * (column - 1), py = 16 * (row - 1);
    pw = 8 * w.width + 16, ph = hasTitle ? 16 * (w.visible + 1) : 16 * w.visible;
    // Cleared for each try, as the last one may have set it. The trap turns a failed Redim into
    // this flag, so that the loop can try again with fewer rows.
    ui.AllocFailed = 0;
    p.ArmTrap([&ui](int) { ui.AllocFailed = -1; });
    p.Redim(ui.menuGfxSave, size_t(GraphicsSaveWords(pw + 5, ph + 5)) + 1);
    p.Redim(ui.menuTextSave, size_t(TextSaveWords(w.width + 4, w.visible + 1)) + 1);
    p.DisarmTrap();
    if (!ui.AllocFailed) break;
    if (w.visible <= 1) {
      // Not even one row fits: give back what was taken, leave the pointer as it was
      // and report it.
      p.Redim(ui.menuGfxSave, 1);
      p.Redim(ui.menuTextSave, 1);
      p.TextColour(7, 0);
      if (mouse) MouseShow(g);
      p.RaiseError(platform::err::kOutOfMemory);
      return 0;
    }
  }
  // row moves down by one below a title, so the place where the background was taken is kept for
  // restoring it.
  const int savedRow = row, savedColumn = column;

  // Text, cut cells and graphics must all be saved before the fill below clears the place.
  SaveTextRect(g, column - 1, row - 1, column + w.width, row + w.visible - 1, ui.menuTextSave, 0);
  ui.menuCutCells = FindCutCells(g, column - 1, row - 1, column + w.width, row + w.visible - 1);
  p.GfxSave(px, py, px + pw + 4, py + ph + 4, ui.menuGfxSave);
  p.GfxFill(px, py, px + pw + 4, py + ph + 4, 0);

  w.row = row;
  w.column = column;
  w.firstRow = hasTitle ? row + 1 : row;
  const int pointerTop = py, itemLeft = px;
  if (mouse) {
    // The pointer's height stands for an item of the whole list, 16 pixels each, not for a visible
    // row. With pointerTop 16, item 3 is y 48 to 63: (48 - 16) / 16 + 1 = 3.
    MouseSetRanges(g, pointerTop, 0, pointerTop + 16 * n - 1, 639);
    MouseSetPos(g, pointerTop + 16 * (selected - 1), itemLeft + 4 * w.width);
  }
  int pointerItem = selected;
  // The menu-bar band in which the window itself stands; the pointer leaving it asks for another
  // entry.
  const int band0 = itemLeft / 144 + 1;
  int band = band0;
  WaitButtonsUp(g);

  if (hasTitle) {
    // Draws lines on every second pixel row of the title bar, then clears a gap in them for the
    // title.
    for (int y = py; y <= py + 14; y += 2) p.GfxLine(px, y, px + pw - 2, y, 7);
    p.GfxFill(px + 8, py, px + 8 + 8 * int(title.size()), py + 15, 0);
    p.TextColour(3, 0);
    p.TextLocate(row, column + 1);
    p.TextPrint(title, false);
    row = int16_t(row + 1);
  }

  int pickCount = 0;
  int16_t result = 0;
  int16_t y = 0, x = 0;
  w.drawItems(selected);
  for (;;) {
    // Waiting for input.
    platform::Bytes key;
    left = right = 0;
    for (;;) {
      if (mouse) {
        MouseStatus(g, y, x, left, right);
        // Just above the window, y = 15 with pointerTop 16 gives item 0, which is pulled up to 1
        // further down.
        pointerItem = floorDiv(y - pointerTop, 16) + 1;
        band = x / 144 + 1;
      }
      key = p.ReadKey();
      if (!key.empty()) break;
      // The pointer has moved to another item. The key is still empty, which lets the pointer set
      // the selection below.
      if (mouse && selected != pointerItem) break;
      // The area right of the last entry counts as that entry, so moving there from it does not
      // close the window.
      if (mouse && barEntry > 0 && std::min(band, entries) != band0) break;
      if (left || right) break;
    }

    // Acting on the input.
    bool close = false;
    bool chosen = false;
    int k = 0;
    if (mouse && right) {
      selected = 0;
      close = true;
    } else if (left) {
      PlaySound(g, 1);
      close = chosen = true;
    } else if (isSpecial(key, keycode::kDown)) {
      ++selected;
    } else if (isSpecial(key, keycode::kUp)) {
      --selected;
    } else if (isSpecial(key, keycode::kLeft)) {
      // Under the menu bar, left and right ask the caller for the neighbouring entry; in a
      // free-standing window left escapes and right chooses.
      selected = barEntry == 0 ? 0 : MENU_PREV;
      close = true;
    } else if (isSpecial(key, keycode::kRight)) {
      if (barEntry == 0) {
        PlaySound(g, 1);
        close = chosen = true;
      } else {
        selected = MENU_NEXT;
        close = true;
      }
    } else if (key.size() == 2 && key[0] == '\0' && uint8_t(key[1]) >= keycode::kF1 &&
               uint8_t(key[1]) <= keycode::kF1 + 3) {
      k = uint8_t(key[1]) - keycode::kF1 + 1;
    } else if (key == std::string(1, keycode::kReturn)) {
      PlaySound(g, 1);
      close = chosen = true;
    } else if (key == std::string(1, keycode::kEsc)) {
      selected = 0;
      close = true;
    }
    // f1 to f4 switch to another menu-bar entry, returned negated: f3 gives -3. The key of the
    // entry already open does nothing.
    if (!close && k != 0 && k <= entries && k != barEntry) {
      selected = int16_t(-k);
      close = true;
    }
    if (chosen) {
      // A choice is always an item of the list (the caller's initial value may lie
      // beyond it).
      if (selected < 1) selected = 1;
      // With an empty list the first test gives 1 and this one 0, so a choice there reads as an
      // escape.
      if (selected > n) selected = int16_t(n);
    }
    if (!close) {
      if (key.empty() && mouse) selected = int16_t(pointerItem);
      if (selected < 1) selected = 1;
      if (selected > n) selected = int16_t(n);
      // Scrolls just far enough to show the selection: with 20 rows and top 1, item 21 makes top
      // 2.
      if (selected < w.top) w.top = selected;
      if (selected >= w.top + w.visible) w.top = selected - w.visible + 1;
      if (mouse) {
        pointerItem = floorDiv(y - pointerTop, 16) + 1;
        // After a key the pointer is moved to the new item; left where it was, it would pull the
        // selection back at the next poll.
        if (selected != pointerItem) MouseSetPos(g, pointerTop + 16 * (selected - 1), itemLeft + w.width / 2);
        band = std::min(band, entries);
        if (band != band0 && barEntry != 0) {
          selected = int16_t(-band);
          close = true;
        }
      }
    }
    if (!close) {
      w.drawItems(selected);
      continue;
    }

    // Closing.
    result = selected;
    // Waits for the release, so that one click cannot count as several picks.
    WaitButtonsUp(g);
    // An escape or a negated entry skips the picking and leaves the loop at once, whatever number
    // of picks is still wanted.
    if (selected >= 1 && selected <= 900) {
      if (!w.marks[size_t(selected)]) {
        ++pickCount;
        // With picksWanted 0 the list has only element 0, so the pick is counted but not stored.
        if (size_t(pickCount) < pickedList.size()) pickedList[size_t(pickCount)] = selected;
        w.marks[size_t(selected)] = 1;
      } else {
        // Take the item itself out of the list and close the gap.
        w.marks[size_t(selected)] = 0;
        auto it = std::find(pickedList.begin() + 1, pickedList.end(), selected);
        if (it != pickedList.end()) {
          // Taking 7 out of 4, 7, 9 leaves 4, 9, 0, so the picks stay together and in the order
          // they were made.
          std::move(it + 1, pickedList.end(), it);
          pickedList.back() = 0;
        }
        --pickCount;
      }
      // The window stays open until enough items are marked: with 3 wanted, the third pick closes
      // it, and choosing a marked item again takes it back.
      if (pickCount < picksWanted) {
        w.drawItems(selected);
        continue;
      }
    }
    break;
  }

  // Finishing.
  p.GfxPut(px, py, ui.menuGfxSave, 3);
  RestoreTextRect(g, savedColumn - 1, savedRow - 1, ui.menuTextSave, 0);
  RestoreCutCells(g, ui.menuCutCells);
  ui.menuCutCells.clear();
  // The background is back on the screen, so the buffers return to their idle size of 1.
  p.Redim(ui.menuGfxSave, 1);
  p.Redim(ui.menuTextSave, 1);
  if (mouse) {
    // The ranges are widened first, since the kept position may lie outside the list's range.
    MouseSetRanges(g, 0, 0, 400, 640);
    MouseSetPos(g, keptY, keptX);
    WaitButtonsUp(g);
  }
  p.TextColour(7, 0);
  if (mouse) MouseShow(g);
  return result;
}

int16_t ChooseFromList(Game& g, const std::vector<std::string>& items, int column, int highlight) {
  int16_t selected = int16_t(highlight);
  // The window may shift row and col to fit the screen; these are local copies, so the caller does
  // not see it.
  int16_t row = 2;
  int16_t col = int16_t(column);
  const int16_t result = MenuChoose(g, items, 0, selected, 1, g.PickedItems, row, col);
  const int n = int(items.size()) - 1;
  // A free-standing window gives an item, an escape or a menu-bar entry; anything else
  // counts as an escape.
  if (result > n) return 0;
  return result;
}

}  // namespace tx::game
