#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tx::game {

struct Game;

// Lists the names matching pattern in the current directory of the current drive into
// names[1..count] in ascending byte order (names[0] is left "" for the caller's title).
// index becomes the position of `current` in the list, 0 when current is "", and keeps
// its value when current is not listed. No match: names is 0..0, index unchanged,
// returns 0.
int16_t ListFiles(Game& g, std::vector<platform::Bytes>& names, std::string_view pattern,
                  int16_t& index, std::string_view current);
// Shell sort of names[0..count] by unsigned bytes (a proper prefix sorts first).
void SortNames(std::vector<platform::Bytes>& names, int count);
// The current drive, 0 = A (DOS function 19h).
int16_t CurrentDrive(Game& g);
// The number of logical drives DOS reports (function 0Eh on the current drive, which
// stays current).
int16_t DriveCount(Game& g);
// Whether a file of that name lies in the current directory. A name that is not a
// valid DOS file name is never there.
bool FileExists(Game& g, std::string_view name);
// FileExists that raises nothing: a drive that cannot be read (its folder gone, no
// medium) gives false and its error number in `error` (0 otherwise). Not for use
// inside an ErrorCatcher.
bool FileExistsOnDisk(Game& g, std::string_view name, int& error);

}  // namespace tx::game
