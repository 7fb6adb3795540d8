#pragma once
#include <string>
#include <string_view>

#include "pictures/formats/palette.h"

namespace tx::game {

struct Game;

// Whether a puzzle data file can be drawn: present, readable, and holding all 361
// records of 180 bytes.
enum class PuzzleFileState { kOk, kMissing, kShort, kUnreadable };
// Looks without changing anything (no file is made, no error reaches the program).
PuzzleFileState CheckPuzzleFile(Game& g, std::string_view name);

// Draws the puzzle data file `name` (a name ending in upper-case ".GR4" or ".GRT") into
// the picture area of page 0 line by line and installs its palette entry by entry, then
// reloads the introduction lines from base + ".DAT". Any other ending only reloads the
// introduction lines. Leaves page 0 drawn and shown, text colour 7 on 0, the pointer
// hidden. A picture file that is missing, short or unreadable leaves the picture area
// blank and the palette as it was, and gives false; one whose reading fails part-way
// leaves what was read and gives false. An introduction that cannot be read leaves no
// lines, its error in IntroError. Raises no error.
bool LoadPuzzleFile(Game& g, std::string_view name);

// The name the writer gives a typed name: ".GR4" appended to a name of three characters
// or fewer, or to one not ending in ".GR4" or ".gr4".
std::string CompletePuzzleName(std::string_view name);

// Writes the picture area of the page being drawn, with `palette`, into a puzzle data
// file named CompletePuzzleName(name), drawing the progress scale and bar at text rows
// 18 and 19 from column 53. The file is written beside an existing one of that name and
// replaces it only once complete (WriteReplacing), so a failing disk leaves the old one
// whole and no part of the new one. A name that is not a valid DOS file name of the
// current directory writes nothing and gives "". Otherwise gives the file's name, or ""
// when the write failed: the error's number goes to `error` when given (0 on success),
// else to the error handling in force.
std::string WritePuzzleFile(Game& g, std::string_view name, const PaletteTable& palette, int* error = nullptr);

}  // namespace tx::game
