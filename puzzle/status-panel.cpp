/*
 * Prints the text panel beside the picture from the current game state. DrawStatusPanel writes the
 * labels and values, while the small Show functions rewrite single fields during play. Values that
 * vary in length are mostly padded or cut to a fixed width, so a new one fully covers the old one.
 * The cursor position on row 22 is printed only by ShowPosition.
 */
#include "puzzle/status-panel.h"

#include <array>

#include "shell/state/game.h"
#include "ui/texts.h"

namespace tx::game {

namespace {

constexpr int kNameWidth = 19;
constexpr int kSizeWidth = 7;
constexpr int kCountDigits = 8, kMatchDigits = 3;

// Text colour numbers.
constexpr int kBlack = 0, kGreen = 2, kCyan = 3, kYellow = 6, kWhite = 7;
// Added to a colour number to make it blink, as in 3 + 16 = 19 for cyan.
constexpr int kBlinking = 16;

void PrintAt(Game& g, int row, int column, int foreground, int background, const std::string& text) {
  g.p.TextColour(foreground, background);
  g.p.TextLocate(row, column);
  g.p.TextPrint(text, false);
}

}  // namespace

// Puts `width` zeros in front and keeps the tail: 12 at width 3 becomes "00012", then "012". A
// value that is too long loses its leading digits, so 1234 gives "234".
std::string ZeroFilled(int32_t value, int width) {
  const std::string s = std::string(size_t(width), '0') + std::to_string(value);
  return s.substr(s.size() - size_t(width));
}

// A two-digit size such as "12 X 12" fills the 7 characters exactly; "9 X 9" gets two spaces.
std::string SizeField(int n) {
  std::string s = std::to_string(n) + " X " + std::to_string(n);
  s.resize(kSizeWidth, ' ');
  return s;
}

// Shorter names are padded with spaces and longer ones cut after 19 bytes.
std::string NameField(const std::string& name) {
  std::string s = name;
  s.resize(kNameWidth, ' ');
  return s;
}

// Three digits are enough for the largest grid size, 24, which has 576 cells.
std::string MatchField(int32_t matchCount, int n) {
  return ZeroFilled(matchCount, kMatchDigits) + "/" + ZeroFilled(n * n, kMatchDigits);
}

void DrawStatusPanel(Game& g) {
  const GameState& gs = g.gs;
  const auto& drives = g.menus.DriveList;
  std::string letter = " ";
  // DriveChoice counts from 1. A choice outside the list, or an empty entry, leaves the letter a
  // space.
  if (gs.DriveChoice >= 1 && size_t(gs.DriveChoice) < drives.size() && !drives[size_t(gs.DriveChoice)].empty()) {
    letter = drives[size_t(gs.DriveChoice)].substr(0, 1);
  }
  PrintAt(g, 15, kPanelColumn, kBlack, kYellow, letter);
  PrintAt(g, 15, 60, kYellow, 0, NameField(gs.PuzzleName));
  PrintAt(g, 16, kPanelColumn, kYellow, 0, GameText(g, Text::kPanelDate) + gs.GameDate);
  // The order fixes the rows: label i goes on row 17 + i, and the values printed below must keep
  // to the same rows.
  static constexpr std::array<Text, 5> kLabels = {Text::kPanelSize, Text::kPanelLevel, Text::kPanelTarget,
                                                  Text::kPanelCount, Text::kPanelMatch};
  for (size_t i = 0; i < kLabels.size(); ++i) PrintAt(g, 17 + int(i), kPanelColumn, kGreen, 0, GameText(g, kLabels[i]));
  PrintAt(g, 17, kValueColumn, kWhite, 0, SizeField(gs.GridSize));
  PrintAt(g, 18, kValueColumn, kWhite, 0, std::to_string(gs.Level));
  PrintAt(g, 19, kValueColumn, kWhite, 0, ZeroFilled(gs.TargetCount, kCountDigits));
  PrintAt(g, 20, kValueColumn, kWhite, 0, ZeroFilled(gs.MoveCount, kCountDigits));
  PrintAt(g, 21, kValueColumn, kWhite, 0, MatchField(gs.MatchCount, gs.GridSize));
  if (gs.GameRunning) {
    PrintAt(g, 23, kPanelColumn, kCyan + kBlinking, 0,
            GameText(g, gs.InMoveMode ? Text::kModeMove : Text::kModeSelect));
  } else {
    PrintAt(g, 23, kPanelColumn, kCyan, 0, GameText(g, Text::kPanelVersion) + kVersionNumber);
  }
}

void ShowPosition(Game& g) {
  g.p.TextColour(kWhite, 0);
  g.p.TextLocate(22, kPanelColumn);
  // The cursor is held 0-based and shown 1-based, so cell (0, 0) appears as 1 and 1.
  const std::array<int32_t, 2> xy = {g.gs.CursorX + 1, g.gs.CursorY + 1};
  g.p.TextPrintFormatted(GameText(g, Text::kPanelLocate), xy, false);
}

void ShowMoveCount(Game& g) { PrintAt(g, 20, kValueColumn, kWhite, 0, ZeroFilled(g.gs.MoveCount, kCountDigits)); }

// Rewrites only the three digits before the slash; the total after it stays as DrawStatusPanel
// printed it.
void ShowMatchCount(Game& g) {
  PrintAt(g, 21, kValueColumn, kWhite, 0, ZeroFilled(g.gs.MatchCount, kMatchDigits));
}

}  // namespace tx::game
