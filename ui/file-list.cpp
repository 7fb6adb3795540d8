/*
 * Reads the current directory through the platform's find calls, sorts names and asks DOS about
 * its drives. ListFiles counts the matches, fills an array of that size and sorts it before
 * looking up the current name, since the index refers to the sorted order. FileExistsOnDisk runs
 * FileExists under an ErrorCatcher, so an unreadable drive comes back as a number.
 */
#include "ui/file-list.h"

#include <utility>

#include "platform/formats/dos-name.h"
#include "platform/platform.h"
#include "shell/state/game.h"
#include "ui/error-traps.h"

namespace tx::game {

int16_t ListFiles(Game& g, std::vector<platform::Bytes>& names, std::string_view pattern,
                  int16_t& index, std::string_view current) {
  platform::Platform& p = g.p;
  names.assign(1, platform::Bytes());
  platform::Bytes name = p.FindFirst(pattern);
  if (name.empty()) return 0;
  int count = 0;
  while (!name.empty()) {
    ++count;
    name = p.FindNext();
  }
  names.assign(size_t(count) + 1, platform::Bytes());
  // The second pass reads no more names than the first counted, should the folder
  // have changed in between.
  name = p.FindFirst(pattern);
  int read = 0;
  while (!name.empty() && read < count) {
    names[size_t(++read)] = name;
    name = p.FindNext();
  }
  // Files may have gone since the count: 5 counted but 3 read leaves names[0..3].
  count = read;
  names.resize(size_t(count) + 1);
  // The sort includes names[0]; being empty it sorts before every name and so stays in its place.
  SortNames(names, count);
  if (current.empty()) {
    index = 0;
  } else {
    for (int i = 1; i <= count; ++i)
      if (names[size_t(i)] == current) index = int16_t(i);
  }
  return int16_t(count);
}

void SortNames(std::vector<platform::Bytes>& names, int count) {
  // A count out of range becomes the last index. An empty vector gives -1, and the loops do not
  // run.
  if (count < 0 || size_t(count) >= names.size()) count = int(names.size()) - 1;
  // std::string compares as unsigned bytes, a proper prefix first.
  for (int gap = count / 2; gap > 0; gap /= 2) {
    // An insertion sort over entries gap apart; a count of 5 takes gaps 2 and 1.
    for (int i = gap; i <= count; ++i) {
      for (int j = i - gap; j >= 0; j -= gap) {
        if (names[size_t(j)] > names[size_t(j + gap)])
          std::swap(names[size_t(j)], names[size_t(j + gap)]);
        else
          break;
      }
    }
  }
}

int16_t CurrentDrive(Game& g) {
  platform::RegBlock r;
  r.ax = 0x1900;
  g.p.CallInterrupt(0x21, r);
  return int16_t(r.ax & 0xFF);
}

int16_t DriveCount(Game& g) {
  platform::RegBlock r;
  r.ax = 0x1900;
  g.p.CallInterrupt(0x21, r);
  // Function 0Eh selects the drive in DL, so it is given the current one, and returns the number
  // of drives in AL.
  r.dx = uint16_t(r.ax & 0xFF);
  r.ax = 0x0E00;
  g.p.CallInterrupt(0x21, r);
  return int16_t(r.ax & 0xFF);
}

bool FileExists(Game& g, std::string_view name) {
  // An invalid name is turned away before the disk is touched, so it cannot raise a drive error.
  if (!isValidDosName(name)) return false;
  return !g.p.FindFirst(name).empty();
}

bool FileExistsOnDisk(Game& g, std::string_view name, int& error) {
  ErrorCatcher catcher(g);
  const bool listed = FileExists(g, name);
  error = catcher.error();
  return listed && error == 0;
}

}  // namespace tx::game
