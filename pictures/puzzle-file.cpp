#include "pictures/puzzle-file.h"

#include <array>

#include "mouse/mouse.h"
#include "platform/formats/dos-name.h"
#include "pictures/formats/puzzle-file.h"
#include "ui/safe-write.h"
#include "pictures/screen-files.h"
#include "ui/error-traps.h"
#include "ui/file-list.h"
#include "shell/state/game.h"
#include "ui/texts.h"

namespace tx::game {

namespace {

constexpr int kRecordLength = int(kPuzzleRecordBytes);
constexpr int kIntroSlots = 4;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

uint16_t lineOffset(int y) { return uint16_t(kPictureAreaOffset + size_t(kPlaneBytesPerLine * y)); }

void ReadIntroduction(Game& g, std::string_view name) {
  platform::Platform& p = g.p;
  g.IntroLines.assign(kIntroSlots, platform::Bytes());
  g.IntroCount = 0;
  g.IntroError = 0;
  const std::string base(name.substr(0, name.find('.')));
  if (base.empty() || base.size() == name.size()) return;  // no "." gives no base name
  const std::string intro = base + ".DAT";
  // An introduction that cannot be read costs the game nothing: it has none, and the
  // introduction command tells why.
  ErrorCatcher catcher(g);
  if (!FileExists(g, intro)) return;
  p.OpenTextIn(intro);
  while (g.IntroCount < 3 && !catcher.failed() && !p.AtEnd()) g.IntroLines[size_t(g.IntroCount++)] = p.ReadTextItem();
  p.CloseAll();
  if (catcher.failed()) {
    g.IntroLines.assign(kIntroSlots, platform::Bytes());
    g.IntroCount = 0;
    g.IntroError = catcher.error();
  }
}

}  // namespace

PuzzleFileState CheckPuzzleFile(Game& g, std::string_view name) {
  platform::Platform& p = g.p;
  ErrorCatcher catcher(g);
  const bool listed = FileExists(g, name);
  if (catcher.failed()) return PuzzleFileState::kUnreadable;
  if (!listed) return PuzzleFileState::kMissing;
  p.OpenRecordFile(name, kRecordLength);
  const long records = catcher.failed() ? 0 : p.RecordCount();
  p.CloseAll();
  if (catcher.failed()) return PuzzleFileState::kUnreadable;
  return records < long(kPuzzleRecordCount) ? PuzzleFileState::kShort : PuzzleFileState::kOk;
}

bool LoadPuzzleFile(Game& g, std::string_view name) {
  platform::Platform& p = g.p;
  if (g.gs.MousePresent) MouseHide(g);
  bool drawn = true;
  if (endsWith(name, ".GR4") || endsWith(name, ".GRT")) {
    p.SelectPages(0, 0);
    p.GfxFill(kPictureX, kPictureY, kPictureX + kPictureSize - 1, kPictureY + kPictureSize - 1, 0);
    // The file is looked at first, so a missing or cut one leaves the area blank rather
    // than drawing zeros or making an empty file of that name.
    drawn = CheckPuzzleFile(g, name) == PuzzleFileState::kOk;
    if (drawn) {
      // A disk that fails part-way leaves the picture as far as it was read.
      ErrorCatcher catcher(g);
      PuzzleRecord record{};
      p.OpenRecordFile(name, kRecordLength);
      p.ReadNextRecord(record);
      if (!catcher.failed()) {
        const PaletteTable palette = decodeHeaderRecord(record);
        for (int i = 0; i < 16; ++i) {
          g.CurrentPalette.entry[size_t(i)] = palette.entry[size_t(i)];
          p.SetPalette(i, palette.colourCode(i));
        }
      }
      for (int y = 0; y < kPictureSize && !catcher.failed(); ++y) {
        p.ReadNextRecord(record);
        if (catcher.failed()) break;
        for (int plane = 0; plane < 4; ++plane) {
          p.PokeBlock(kPlaneSegments[plane], lineOffset(y),
                      std::span<const uint8_t>(record.data() + plane * kPuzzleFieldBytes, kPuzzleFieldBytes));
        }
      }
      p.CloseAll();
      drawn = !catcher.failed();
    }
  }
  ReadIntroduction(g, name);
  p.TextColour(7, 0);
  p.SelectPages(0, 0);
  return drawn;
}

std::string CompletePuzzleName(std::string_view name) {
  std::string out(name);
  if (out.size() <= 3 || !(endsWith(out, ".GR4") || endsWith(out, ".gr4"))) out += ".GR4";
  return out;
}

std::string WritePuzzleFile(Game& g, std::string_view name, const PaletteTable& palette, int* error) {
  platform::Platform& p = g.p;
  const std::string file = CompletePuzzleName(name);
  // Only a plain name of the current directory: nothing may be written anywhere else.
  if (!isValidDosName(file)) return {};

  p.TextColour(0, 7);
  p.TextLocate(18, 53);
  p.TextPrint(std::string(20, ' '), false);
  p.TextLocate(19, 53);
  p.TextPrint(GameText(g, Text::kProgressScale), false);
  p.TextLocate(18, 53);

  // Written beside the file it replaces: a disk that fails part-way leaves that one whole.
  const int failed = WriteReplacing(g, file, [&](std::string_view into) {
    p.OpenRecordFile(into, kRecordLength);
    const PuzzleRecord header = encodeHeaderRecord(palette);
    p.WriteNextRecord(header);
    PuzzleRecord record{};
    for (int y = 0; y < kPictureSize; ++y) {
      for (int plane = 0; plane < 4; ++plane) {
        p.PeekBlock(kPlaneSegments[plane], lineOffset(y),
                    std::span<uint8_t>(record.data() + plane * kPuzzleFieldBytes, kPuzzleFieldBytes));
      }
      p.WriteNextRecord(record);
      if (y % 18 == 0) {
        // One cell of the bar per 18 lines, 20 in all.
        p.TextColour(0, 4);
        p.TextPrint(" ", false);
      }
    }
  });
  p.TextColour(7, 0);
  p.CloseAll();
  if (error) *error = failed;
  if (failed == 0) return file;
  if (!error) p.RaiseError(failed);
  return {};
}

}  // namespace tx::game
