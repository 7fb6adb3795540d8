#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "shell/state/command-table.h"

namespace tx::game {

struct Game;

// The utility that makes a puzzle data file from a full-screen source picture
// (UtilityMenu, item 1).
CommandResult CreatePuzzleData(Game& g);

// How a creation ended.
enum class CreationOutcome {
  kWritten,      // the puzzle data file was written
  kCancelled,    // ESC in the positioning loop: nothing written
  kNoMemory,     // not even one strip buffer: nothing shown, nothing written
  kSwapFailed,   // a swap file could not be written or read back: nothing written
  kNameRefused,  // the output name is no valid file name here: nothing written
  kWriteFailed,  // the puzzle data file could not be written whole
  kRestoreFailed,  // a swap file could not be read back (after a write or an ESC)
  kSwapFilesLeft,  // all came back, but a swap file could not be removed
};
struct CreationResult {
  CreationOutcome outcome = CreationOutcome::kCancelled;
  std::string file;  // the puzzle data file's name when one was written
  int error = 0;     // the error number behind a failure
};

// Shows the source picture (a name ending in ".B1") full screen in its own palette and
// lets the player move a blinking 360 x 360 frame over it; on RETURN the framed block is
// written to the puzzle data file `output` with the source palette. Page 0 is never
// drawn on; page 1 gets its picture area back on its border. The hardware palette is
// left showing the source's colours.
CreationResult ComposePicture(Game& g, std::string_view source, std::string_view output);

// The frame: its start, the clamps that keep its outline on the screen, and "5".
inline constexpr int kFrameSide = 360;
inline constexpr int kFrameStartX = 16, kFrameStartY = 16;
inline constexpr int kFrameMinX = 1, kFrameMaxX = 279, kFrameMinY = 1, kFrameMaxY = 39;
inline constexpr int kFrameCentreX = 140, kFrameCentreY = 20;
void ClampFrame(int16_t& x, int16_t& y);
// The frame blinks at the positioning loop's pace: drawn for this many passes (about a
// quarter of a second), then away for as many. A moved frame starts a drawn phase.
inline constexpr int kFrameBlinkPasses = 18;

// Moves the 360 x 360 block at (x, y) of the drawing page into the picture area, in
// strips of `lines` lines through `buffer` (which must hold a strip), in an order that
// never draws over a strip's source before it has been copied out.
void MoveBlockToPictureArea(Game& g, int x, int y, platform::WordArray& buffer, int lines);

// "backup.$$1" to "backup.$$3".
std::string SwapFileName(int strip);

}  // namespace tx::game
