/*
 * Replaces files through the platform's begin, commit and end steps, and looks names up, turning
 * errors an ErrorCatcher picks up into return values.
 */
#include "ui/safe-write.h"

#include "ui/error-traps.h"
#include "ui/file-list.h"
#include "shell/state/game.h"

namespace tx::game {

bool FileIsListed(Game& g, std::string_view name) {
  ErrorCatcher catcher(g);
  const bool listed = FileExists(g, name);
  return listed && !catcher.failed();
}

int WriteReplacing(Game& g, std::string_view name, const std::function<void(std::string_view)>& write) {
  platform::Platform& p = g.p;
  int error = 0;
  {
    ErrorCatcher catcher(g);
    p.BeginReplace(name);
    if (!catcher.failed()) write(name);
    p.CloseAll();
    // A write that failed part-way is never put in place.
    if (!catcher.failed()) p.CommitReplace();
    // Read here because the catcher ends with this block, before EndReplace runs.
    error = catcher.error();
  }
  p.EndReplace();
  return error;
}

}  // namespace tx::game
