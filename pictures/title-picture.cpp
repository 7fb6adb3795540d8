#include "pictures/title-picture.h"

#include "mouse/mouse.h"
#include "pictures/palettes.h"
#include "pictures/pause.h"
#include "shell/state/game.h"
#include "ui/error-traps.h"
#include "ui/menu-window.h"
#include "ui/sound-effects.h"

namespace tx::game {

namespace {

constexpr double kCycleStepSeconds = 0.02;
constexpr int kTitleTune = 8;
constexpr uint16_t kDotted = 0x5555;

void BlankPalette(Game& g) {
  for (int i = 0; i < 16; ++i) {
    g.p.SetPalette(i, 0);
    Pause(g, kPaletteStepSeconds);
  }
}

void ShowTitleFile(Game& g) {
  platform::Platform& p = g.p;
  bool shown = false;
  {
    // The title is decoration: a file that cannot be read, is no memory image or holds
    // no rectangle the screen can take is passed over, and the game starts without it.
    ErrorCatcher catcher(g);
    // One element more than the saved rectangle needs; a file that claims more bytes
    // than this buffer holds loads only what fits.
    p.Redim(g.titleImage, size_t(GraphicsSaveWords(kTitleWidth, kTitleHeight) + 1));
    p.LoadMemoryImage(kTitleFile, g.titleImage);
    if (!catcher.failed()) {
      p.SelectPages(1, 1);
      p.ClearAll();
      p.GfxPut(kTitleX, kTitleY, g.titleImage, 3);
    }
    shown = !catcher.failed();
  }
  if (!shown) return;
  // Six dotted frames around the picture.
  for (int q = 0; q <= 10; q += 2) {
    p.GfxBox(kTitleX - 5 - q, kTitleY - 5 - q, kTitleX + kTitleWidth + 5 + q, kTitleY + kTitleHeight + 5 + q, 7,
             kDotted);
  }
  p.Redim(g.titleImage, 1);
  p.ClearText();

  PlaySound(g, kTitleTune);
  ApplyPalette(g, g.CurrentPalette);

  // Entries 1, 2, 3, 5 and 6 take the colours of entries 1..6 in turn; 4 is left alone.
  static constexpr int kCycled[5] = {6, 5, 3, 2, 1};
  for (int pass = 0; pass <= 20; ++pass) {
    for (int q : kCycled) {
      p.SetPalette(q, g.CurrentPalette.colourCode((pass + q) % 6 + 1));
      Pause(g, kCycleStepSeconds);
    }
  }
  for (int q = 7; q >= 1; --q) {
    p.SetPalette(q, 0);
    Pause(g, kCycleStepSeconds);
  }
  p.ClearAll();
  BlankPalette(g);
}

}  // namespace

void ShowTitlePicture(Game& g) {
  platform::Platform& p = g.p;
  LoadPalette(g, "", g.CurrentPalette);
  BlankPalette(g);
  if (g.gs.MousePresent) MouseHide(g);
  if (!p.FindFirst(kTitleFile).empty()) ShowTitleFile(g);
  p.SelectPages(0, 0);
  ApplyPalette(g, g.CurrentPalette);
  if (g.titleImage.size() > 1) p.Redim(g.titleImage, 1);
}

}  // namespace tx::game
