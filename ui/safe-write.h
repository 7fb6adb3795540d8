#pragma once
// Writing a file so that neither a failing disk nor a kill or a power cut ever costs the
// file it replaces; the puzzle data writer and the backup save share it.
#include <functional>
#include <string>
#include <string_view>

namespace tx::game {

struct Game;

// Writes `name` in the current directory as a whole-file replace: `write` writes the
// whole new file under `name` (opened with OpenTextOut or OpenRecordFile), and only once
// that has gone through does it take the old file's place, in one step. Gives 0 when the
// new file is in place; otherwise the number of the first error (70 for a read-only
// file), the old file being as it was and nothing of the new one left. Catches every
// error itself, so it must not run inside an ErrorCatcher.
int WriteReplacing(Game& g, std::string_view name, const std::function<void(std::string_view file)>& write);

// Whether a file of that name lies in the current directory; a drive that cannot be
// read holds none. Raises no error (not for use inside an ErrorCatcher either).
bool FileIsListed(Game& g, std::string_view name);

}  // namespace tx::game
