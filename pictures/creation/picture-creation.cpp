#include "pictures/creation/picture-creation.h"

#include <algorithm>
#include <array>
#include <optional>

#include "mouse/mouse.h"
#include "pictures/creation/field-editor.h"
#include "platform/formats/dos-name.h"
#include "pictures/palettes.h"
#include "pictures/puzzle-file.h"
#include "pictures/screen-files.h"
#include "platform/sjis.h"
#include "ui/error-traps.h"
#include "ui/message-lines.h"
#include "puzzle/status-panel.h"
#include "shell/state/game.h"
#include "ui/file-list.h"
#include "ui/input.h"
#include "ui/menu-bar.h"
#include "ui/menu-window.h"
#include "ui/message-box.h"
#include "ui/texts.h"

namespace tx::game {

using platform::Bytes;
using platform::sj;
using platform::WordArray;

namespace {

// The picture area and its three strips of 120 lines.
constexpr int kAreaLeft = 32, kAreaTop = 28, kAreaRight = 391, kAreaBottom = 387;
constexpr int kStripLines = 120, kStrips = 3;
constexpr int kScreenRight = 639, kScreenBottom = 399;
// A strip's rectangle image, and the edge images of the frame (362 pixels long).
const int kStripWords = GraphicsSaveWords(kFrameSide, kStripLines) + 1;
const int kEdgeShortWords = GraphicsSaveWords(kFrameSide + 2, 1) + 1;
const int kEdgeLongWords = GraphicsSaveWords(1, kFrameSide + 2) + 1;
constexpr uint16_t kDashed = 0xFF00, kBorderDots = 0x0F0F;
constexpr int kPut = 3, kXor = 4;

int StripTop(int strip) { return kAreaTop + strip * kStripLines; }

// A fingerprint of an array's bytes: a swap file must give back what was put in it.
uint64_t Fingerprint(const WordArray& a) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : a.bytes()) h = (h ^ b) * 1099511628211ull;
  return h;
}

void Release(WordArray& a) { a = WordArray(); }

// What one creation holds while it runs.
struct Creation {
  Game& g;
  bool swap = false;
  std::array<uint64_t, kStrips> swapPrints{};
  int swapFilesMade = 0;
  int error = 0;
  int leftError = 0;  // why a swap file could not be removed (0: all removed)

  WordArray& transfer() { return g.StripBuffers[0]; }

  void DeleteSwapFiles() {
    for (int i = 1; i <= swapFilesMade; ++i) {
      ErrorCatcher catcher(g);
      g.p.DeleteFiles(SwapFileName(i));
      // One that is not there is as good as removed.
      if (catcher.failed() && catcher.error() != platform::err::kFileNotFound && leftError == 0)
        leftError = catcher.error();
    }
    swapFilesMade = 0;
  }

  void ReleaseStrips() {
    for (WordArray& a : g.StripBuffers) Release(a);
  }

  // Writes the transfer buffer to swap file `strip` and reads it back.
  bool SwapOut(int strip) {
    platform::Platform& p = g.p;
    const std::string name = SwapFileName(strip + 1);
    swapPrints[size_t(strip)] = Fingerprint(transfer());
    {
      ErrorCatcher catcher(g);
      p.SaveMemoryImage(name, transfer());
      swapFilesMade = strip + 1;
      if (catcher.failed()) return Fail(catcher.error());
    }
    return SwapIn(strip);
  }

  // Reads swap file `strip` into the transfer buffer; false unless it gives back what
  // was written.
  bool SwapIn(int strip) {
    WordArray& buffer = transfer();
    std::fill(buffer.data(), buffer.data() + buffer.size(), int16_t(0));
    ErrorCatcher catcher(g);
    g.p.LoadMemoryImage(SwapFileName(strip + 1), buffer);
    if (catcher.failed()) return Fail(catcher.error());
    if (Fingerprint(buffer) != swapPrints[size_t(strip)]) return Fail(platform::err::kDeviceIoError);
    return true;
  }

  bool Fail(int number) {
    if (error == 0) error = number;
    return false;
  }

  // Saves page 1's picture area in the strip buffers, or through swap files.
  std::optional<CreationOutcome> SaveStrips() {
    platform::Platform& p = g.p;
    if (!g.SwapMode) {
      ErrorCatcher catcher(g);
      for (WordArray& a : g.StripBuffers) p.Redim(a, size_t(kStripWords));
      if (catcher.failed()) {
        g.SwapMode = -1;
        ReleaseStrips();
      }
    }
    swap = g.SwapMode != 0;
    if (!swap) {
      for (int i = 0; i < kStrips; ++i)
        p.GfxSave(kAreaLeft, StripTop(i), kAreaRight, StripTop(i) + kStripLines - 1, g.StripBuffers[size_t(i)]);
      return std::nullopt;
    }
    ReleaseStrips();
    {
      ErrorCatcher catcher(g);
      p.Redim(transfer(), size_t(kStripWords));
      if (catcher.failed()) {
        Fail(catcher.error());
        return CreationOutcome::kNoMemory;
      }
    }
    for (int i = 0; i < kStrips; ++i) {
      p.GfxSave(kAreaLeft, StripTop(i), kAreaRight, StripTop(i) + kStripLines - 1, transfer());
      if (!SwapOut(i)) {
        DeleteSwapFiles();
        ReleaseStrips();
        return CreationOutcome::kSwapFailed;
      }
    }
    return std::nullopt;
  }

  // Puts page 1's picture area back from the buffers or the swap files; false when a
  // swap file did not give its strip back (that strip stays blank).
  bool RestoreStrips() {
    platform::Platform& p = g.p;
    bool whole = true;
    for (int i = 0; i < kStrips; ++i) {
      if (!swap) {
        p.GfxPut(kAreaLeft, StripTop(i), g.StripBuffers[size_t(i)], kPut);
      } else if (SwapIn(i)) {
        p.GfxPut(kAreaLeft, StripTop(i), transfer(), kPut);
      } else {
        whole = false;
      }
    }
    if (swap) DeleteSwapFiles();
    ReleaseStrips();
    return whole;
  }
};

void DrawPageOneBorder(Game& g) {
  platform::Platform& p = g.p;
  for (int i = 0; i <= 1; ++i) p.GfxBox(i, 16 + i, kScreenRight - i, kScreenBottom - i, 9);
  p.GfxBox(30, 26, 393, 389, 9, kBorderDots);
  p.GfxBox(28, 24, 395, 391, 9);
  p.GfxFill(0, 0, kScreenRight, 15, 0);
}

// The dashed edges of the frame, drawn once on the cleared page and kept as images.
void MakeEdgeImages(Game& g) {
  platform::Platform& p = g.p;
  if (g.PixelLineShort.size() < size_t(kEdgeShortWords)) p.Redim(g.PixelLineShort, size_t(kEdgeShortWords));
  if (g.PixelLineLong.size() < size_t(kEdgeLongWords)) p.Redim(g.PixelLineLong, size_t(kEdgeLongWords));
  p.GfxBox(0, 0, kFrameSide + 1, kFrameSide + 1, 7, kDashed);
  p.GfxSave(0, 0, kFrameSide + 1, 0, g.PixelLineShort);
  p.GfxSave(0, 0, 0, kFrameSide + 1, g.PixelLineLong);
}

// The outline one pixel outside the block, combined by exclusive or.
void XorFrame(Game& g, int x, int y) {
  platform::Platform& p = g.p;
  p.GfxPut(x - 1, y - 1, g.PixelLineShort, kXor);
  p.GfxPut(x - 1, y + kFrameSide, g.PixelLineShort, kXor);
  p.GfxPut(x - 1, y - 1, g.PixelLineLong, kXor);
  p.GfxPut(x + kFrameSide, y - 1, g.PixelLineLong, kXor);
}

// The toolkit's PollInput, except that a held left button is reported on every pass
// while it stays held (it drags the frame) instead of being waited out.
void PollFrameInput(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right, Bytes& key) {
  if (g.gs.MousePresent) MouseStatus(g, y, x, left, right);
  key = g.p.ReadKey();
  if (g.gs.MousePresent && right != 0) WaitButtonsUp(g);
  if (!key.empty()) WaitReturnUp(g);
}

bool IsSpecial(const Bytes& key, uint8_t code) { return key.size() == 2 && key[0] == '\0' && uint8_t(key[1]) == code; }

// The positioning loop: true when the player accepts the frame at (x, y).
bool PositionFrame(Game& g, int16_t& x, int16_t& y) {
  platform::Platform& p = g.p;
  x = kFrameStartX, y = kFrameStartY;
  bool dragging = false;
  int16_t lastY = 0, lastX = 0;
  int16_t my = 0, mx = 0;
  int blinkPass = 0;
  for (;;) {
    // In a drawn phase the frame is there while the loop waits for input, which is when
    // the display shows the screen; it goes before anything moves, so the picture under
    // it is never changed.
    const bool drawn = blinkPass < kFrameBlinkPasses;
    blinkPass = (blinkPass + 1) % (2 * kFrameBlinkPasses);
    int16_t left = 0, right = 0;
    Bytes key;
    if (drawn) XorFrame(g, x, y);
    PollFrameInput(g, my, mx, left, right, key);
    if (drawn) XorFrame(g, x, y);
    if (left == 0 && right == 0) dragging = false;
    const bool drag = left != 0;
    if (!drag && right != 0) key = "\r";

    if (key == "\r") return true;
    if (key == "\x1b") return false;
    if (key.size() == 1) {
      switch (key[0]) {
        case '4': --x; break;
        case '6': ++x; break;
        case '8': --y; break;
        case '2': ++y; break;
        case '7': --x, --y; break;
        case '9': ++x, --y; break;
        case '1': --x, ++y; break;
        case '3': ++x, ++y; break;
        case '5': x = kFrameCentreX, y = kFrameCentreY; break;
        default: break;
      }
    } else if (IsSpecial(key, keycode::kLeft)) {
      x = int16_t(x - 8);
    } else if (IsSpecial(key, keycode::kRight)) {
      x = int16_t(x + 8);
    } else if (IsSpecial(key, keycode::kUp)) {
      y = int16_t(y - 8);
    } else if (IsSpecial(key, keycode::kDown)) {
      y = int16_t(y + 8);
    }

    if (drag) {
      if (!dragging) dragging = true, lastY = my, lastX = mx;
      x = int16_t(x + mx - lastX);
      y = int16_t(y + my - lastY);
      lastY = my, lastX = mx;
    }
    if (!key.empty() || left != 0 || right != 0) {
      ClampFrame(x, y);
      blinkPass = 0;
    }

    const int32_t values[2] = {x, y};
    p.TextLocate(1, 1);
    p.TextPrintFormatted(GameText(g, Text::kFramePosition), values, true);
  }
}

// Everything from line y down is cleared, except the picture area that now holds the
// block.
void ClearAroundPictureArea(Game& g, int y) {
  platform::Platform& p = g.p;
  p.GfxFill(0, y, kAreaLeft - 1, kScreenBottom, 0);
  p.GfxFill(kAreaRight + 1, y, kScreenRight, kScreenBottom, 0);
  if (y < kAreaTop) p.GfxFill(kAreaLeft, y, kAreaRight, kAreaTop - 1, 0);
  p.GfxFill(kAreaLeft, kAreaBottom + 1, kAreaRight, kScreenBottom, 0);
}

// Writes the picture area with the source palette; a failed write leaves no part of the
// new file and an earlier file of the name as it was.
CreationResult WriteComposedPicture(Game& g, std::string_view output) {
  CreationResult r;
  r.file = WritePuzzleFile(g, output, g.SourcePalette, &r.error);
  if (r.error != 0) {
    r.outcome = CreationOutcome::kWriteFailed;
    r.file.clear();
  } else if (r.file.empty()) {
    r.outcome = CreationOutcome::kNameRefused;
  } else {
    r.outcome = CreationOutcome::kWritten;
  }
  return r;
}

}  // namespace

std::string SwapFileName(int strip) { return "backup.$$" + std::to_string(strip); }

void ClampFrame(int16_t& x, int16_t& y) {
  if (x < kFrameMinX) {
    x = kFrameMinX;
  } else if (x + kFrameSide > kScreenRight) {
    x = kFrameMaxX;
  }
  if (y < kFrameMinY) {
    y = kFrameMinY;
  } else if (y + kFrameSide > kScreenBottom) {
    y = kFrameMaxY;
  }
}

void MoveBlockToPictureArea(Game& g, int x, int y, WordArray& buffer, int lines) {
  platform::Platform& p = g.p;
  const int strips = kFrameSide / lines;
  // A block lower than the picture area moves up: its top strip goes first; one higher
  // moves down: its bottom strip goes first. Either way no strip is drawn over a source
  // line that is still to be copied.
  const bool movesUp = y > kAreaTop;
  for (int s = 0; s < strips; ++s) {
    const int k = movesUp ? s : strips - 1 - s;
    const int from = y + k * lines;
    p.GfxSave(x, from, x + kFrameSide - 1, from + lines - 1, buffer);
    p.GfxPut(kAreaLeft, kAreaTop + k * lines, buffer, kPut);
  }
}

CreationResult ComposePicture(Game& g, std::string_view source, std::string_view output) {
  platform::Platform& p = g.p;
  CreationResult result;
  // Only a plain name of the current directory: nothing may be written anywhere else.
  if (!isValidDosName(CompletePuzzleName(output))) {
    result.outcome = CreationOutcome::kNameRefused;
    return result;
  }
  if (g.gs.MousePresent) MouseHide(g);
  // The player keeps seeing the game screen on page 0 while page 1 is prepared.
  p.SelectPages(1, 0);

  Creation c{g};
  if (auto failed = c.SaveStrips()) {
    p.CloseAll();
    p.SelectPages(0, 0);
    result.outcome = *failed;
    result.error = c.error;
    return result;
  }

  p.ClearGraphics();
  MakeEdgeImages(g);
  p.ClearAll();
  p.SelectPages(1, 1);

  const size_t dot = source.find('.');
  const std::string_view base = source.substr(0, dot);
  if (dot != std::string_view::npos && source.substr(dot + 1) == "B1") {
    // A source that cannot be read whole shows what could be read, as a missing plane
    // or palette file does.
    ErrorCatcher catcher(g);
    LoadSourcePicture(g, base);
  }
  p.ClearText();
  if (g.gs.MousePresent) MouseHide(g);

  int16_t x = 0, y = 0;
  if (PositionFrame(g, x, y)) {
    if (c.swap) {
      MoveBlockToPictureArea(g, x, y, c.transfer(), kStripLines);
    } else {
      WordArray mover;
      bool haveMover = false;
      {
        ErrorCatcher catcher(g);
        p.Redim(mover, size_t(kStripWords));
        haveMover = !catcher.failed();
      }
      // Without room for a strip the block still moves, a line at a time through the
      // edge image, which has served its purpose.
      if (haveMover) {
        MoveBlockToPictureArea(g, x, y, mover, kStripLines);
      } else {
        MoveBlockToPictureArea(g, x, y, g.PixelLineShort, 1);
      }
    }
    ClearAroundPictureArea(g, y);
    result = WriteComposedPicture(g, output);
  } else {
    result.outcome = CreationOutcome::kCancelled;
  }

  p.SelectPages(1, 0);
  p.ClearGraphics();
  // A picture area that did not come back, or swap files that stay on the disk, are
  // told of whether or not a file was written; a failed write has told of its own
  // failure already.
  const bool whole = c.RestoreStrips();
  const bool told = result.outcome != CreationOutcome::kWritten && result.outcome != CreationOutcome::kCancelled;
  if (!told && !whole) {
    result.outcome = CreationOutcome::kRestoreFailed;
    result.error = c.error;
  } else if (!told && c.leftError != 0) {
    result.outcome = CreationOutcome::kSwapFilesLeft;
    result.error = c.leftError;
  }
  DrawPageOneBorder(g);
  p.CloseAll();
  p.SelectPages(0, 0);
  return result;
}

namespace {

constexpr int kListColumn = 39, kConfirmColumn = 41;
constexpr int kOk = 1, kCancel = 2;
constexpr int kFieldRow = 17, kFieldColumn = 23, kFieldWidth = 8;

void ShowOutcome(Game& g, const CreationResult& r, std::string_view output) {
  const std::string& notCreated = GameText(g, Text::kNotCreated);
  switch (r.outcome) {
    case CreationOutcome::kWritten:
    case CreationOutcome::kCancelled:
      return;
    case CreationOutcome::kNameRefused:
      ShowMessageBox(g, 5, 40, {{1, 0, GameText(g, Text::kBadName)}, {2, 0, CompletePuzzleName(output)}, {3, 0, notCreated}});
      return;
    case CreationOutcome::kNoMemory:
      ShowMessageBox(g, 4, 40, {{1, 0, GameText(g, Text::kNoMemory)}, {2, 0, notCreated}});
      return;
    case CreationOutcome::kSwapFailed:
      ShowMessageBox(g, 4, 40, {{1, 0, GameText(g, Text::kSwapFailed) + NumberText(r.error)}, {2, 0, notCreated}});
      return;
    case CreationOutcome::kWriteFailed:
      ShowMessageBox(g, 5, 40,
                     {{1, 0, CompletePuzzleName(output)}, {2, 0, GameText(g, Text::kWriteFailed) + NumberText(r.error)},
                      {3, 0, notCreated}});
      return;
    case CreationOutcome::kRestoreFailed:
      ShowMessageBox(g, 3, 40, {{1, 0, GameText(g, Text::kRestoreFailed) + NumberText(r.error)}});
      return;
    case CreationOutcome::kSwapFilesLeft:
      ShowMessageBox(g, 3, 40, {{1, 0, GameText(g, Text::kSwapFilesLeft) + NumberText(r.error)}});
      return;
  }
}

}  // namespace

CommandResult CreatePuzzleData(Game& g) {
  platform::Platform& p = g.p;
  CloseBox(g);
  int16_t index = 0;
  ListFiles(g, g.FileList, "*.B1", index, "");
  g.FileList[0] = GameText(g, Text::kSourceListTitle);

  std::string source;
  for (;;) {
    const int16_t chosen = ChooseFromList(g, g.FileList, kListColumn, 1);
    if (chosen < 0) return CommandResult::OpenEntry(-chosen);
    if (chosen == 0) return CommandResult::Reopen();
    source = g.FileList[size_t(chosen)];
    const int16_t answer = ChooseFromList(g, g.menus.ConfirmList, kConfirmColumn, kOk);
    if (answer < 0) return CommandResult::OpenEntry(-answer);
    if (answer == kCancel) return CommandResult::Reopen();
    if (answer == kOk) break;
    // An escape asks again from the same list.
  }

  const std::string base = source.substr(0, source.find('.'));
  const std::string initial = (base + std::string(size_t(kFieldWidth), ' ')).substr(0, size_t(kFieldWidth));
  SetBox(g, 13, 6, 8, 42, 7, 0, 2);
  OpenBox(g);
  BoxText(g, 1, 2, GameText(g, Text::kCreateHeading), 0, 7);
  BoxText(g, 2, 4, GameText(g, Text::kSourceLabel) + source, 0, 7);
  BoxText(g, 3, 2, GameText(g, Text::kNamePrompt), 0, 7);
  BoxText(g, 4, 4, GameText(g, Text::kOutputLine), 0, 7);
  p.TextLocate(kFieldRow, kFieldColumn);
  Bytes lastKey;
  // Whatever key ended the editing, the creation goes on.
  const Bytes output = EditField(g, initial, kFieldWidth, kFieldHalfWidth, lastKey);
  CloseBox(g);

  CreationResult result;
  if (!output.empty()) result = ComposePicture(g, source, output);

  CloseBox(g);
  ApplyPalette(g, g.CurrentPalette);
  p.TextColour(7, 0);
  p.ClearText();
  DrawMenuBar(g, g.menus.TopMenu, 0);
  DrawStatusPanel(g);

  if (output.empty()) {
    ShowMessageBox(g, 4, 40, {{1, 0, GameText(g, Text::kNoName)}, {2, 0, GameText(g, Text::kNotCreated)}});
  } else {
    ShowOutcome(g, result, output);
  }
  if (g.gs.MousePresent) {
    if (g.gs.PointerInPlay) {
      MouseShow(g);
    } else {
      MouseHide(g);
    }
  }
  return CommandResult::Reopen();
}

}  // namespace tx::game
