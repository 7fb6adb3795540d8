#include "ui/safe-write.h"

#include "platform/errors.h"
#include "ui/command-support.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {

std::string BaseOf(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

// Runs one step with its errors caught; the number of its first error, 0 if none.
template <class F>
int Attempt(Game& g, F&& step) {
  ErrorCatcher catcher(g);
  step();
  return catcher.error();
}

}  // namespace

std::string NewFileNameFor(std::string_view name) { return BaseOf(name) + ".$$$"; }
std::string OldFileNameFor(std::string_view name) { return BaseOf(name) + ".$$B"; }

bool FileIsListed(Game& g, std::string_view name) {
  bool listed = false;
  const int error = Attempt(g, [&] { listed = FileExists(g, name); });
  return listed && error == 0;
}

int WriteReplacing(Game& g, std::string_view name, const std::function<void(std::string_view)>& write) {
  platform::Platform& p = g.p;
  const std::string fresh = NewFileNameFor(name), old = OldFileNameFor(name);
  auto dropFresh = [&] { Attempt(g, [&] { if (FileExists(g, fresh)) p.DeleteFiles(fresh); }); };

  // A leftover of an earlier failure under the new file's name goes first: a record
  // file opened over it would keep its surplus bytes.
  int error = Attempt(g, [&] {
    if (FileExists(g, fresh)) p.DeleteFiles(fresh);
  });
  if (error != 0) return error;
  error = Attempt(g, [&] {
    write(fresh);
    p.CloseAll();
  });
  if (error != 0) {
    dropFresh();
    return error;
  }

  // DOS renames over no file: the old one steps aside first and comes back should the
  // new one fail to take its name.
  bool present = false;
  error = Attempt(g, [&] { present = FileExists(g, name); });
  bool movedAside = false;
  if (error == 0 && present) {
    // A leftover of an earlier failure is older than the file that now steps aside.
    error = Attempt(g, [&] { if (FileExists(g, old)) p.DeleteFiles(old); });
    if (error == 0) {
      error = Attempt(g, [&] { p.RenameFile(name, old); });
      movedAside = error == 0;
      // Gone since it was listed: there is nothing left to keep.
      if (error == platform::err::kFileNotFound) error = 0;
    }
  }
  if (error == 0) error = Attempt(g, [&] { p.RenameFile(fresh, name); });
  if (error != 0) {
    if (movedAside) Attempt(g, [&] { p.RenameFile(old, name); });
    dropFresh();
    return error;
  }
  // The new file is in place; an old one that cannot be removed now goes at the next
  // write.
  if (movedAside) Attempt(g, [&] { p.DeleteFiles(old); });
  return 0;
}

}  // namespace tx::game
