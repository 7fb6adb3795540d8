// Two games on one drive folder, saving backups and writing puzzles at once while one of
// them is killed at chosen instants: every file under a player's name is one writer's
// whole file, a reader never sees a torn one, and what the killed game left is cleared
// once it is known to be gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "backup/backup-file.h"
#include "backup/formats/backup-text.h"
#include "game-in-progress.h"
#include "machine/dos/host-files.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/puzzle-file.h"
#include "support/play-fixture.h"

namespace tx::game {
namespace {

namespace fs = std::filesystem;
using playtest::PlayRig;

constexpr int kRounds = 5;
constexpr int kSaves = 12;  // each game's saves and puzzles a round

// The palette a puzzle of game `who`'s save `n` is written with, so a file tells whose it is.
PaletteTable paletteOf(int who, int n) {
  PaletteTable t = playtest::testPalette();
  t.entry[0] = {uint8_t(who), uint8_t(n & 15), uint8_t((n >> 4) & 15)};
  return t;
}

// One game on the shared folder: a 4 x 4 game in progress, its move count naming the
// game and the save.
void playOn(PlayRig& rig, const fs::path& shared) {
  rig.m.dos.mapDrive('A', shared);
  hardening::startGameInProgress(rig.g);
}

void saveBoth(PlayRig& rig, int who, int n) {
  rig.g.gs.MoveCount = who * 1000 + n;
  SaveBackupSafely(rig.g);
  int error = 0;
  WritePuzzleFile(rig.g, "PIC", paletteOf(who, n), &error);
}

std::optional<std::string> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether bytes are a backup one of the games wrote whole: it reads, and it is exactly
// the text its record gives.
bool wholeBackup(const std::string& bytes) {
  const BackupParse p = parseBackupText(bytes);
  if (!p.record) return false;
  const int who = p.record->moveCount / 1000, n = p.record->moveCount % 1000;
  return (who == 1 || who == 2) && n < kSaves && writeBackupText(*p.record) == bytes;
}

// The same for a puzzle: all its records, as the game that its palette names wrote them.
bool wholePuzzle(const std::string& bytes) {
  if (bytes.size() != kPuzzleFileBytes) return false;
  const auto d = decodePuzzleRecords({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  if (!d) return false;
  const auto& e = d->palette.entry[0];
  const int who = e.red, n = e.green | (e.blue << 4);
  if ((who != 1 && who != 2) || n >= kSaves) return false;
  const auto again = encodePuzzleRecords(d->picture, paletteOf(who, n));
  return std::string(again.begin(), again.end()) == bytes;
}

pid_t startGame(const fs::path& shared, int who, int killAt) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  try {
    PlayRig rig;
    playOn(rig, shared);
    int changes = 0;
    if (killAt >= 0)
      rig.m.dos.hostFiles().faults.afterChange = [&] {
        if (changes++ == killAt) ::raise(SIGKILL);
      };
    for (int n = 0; n < kSaves; ++n) saveBoth(rig, who, n);
  } catch (...) {
    ::_exit(3);  // never back into the test runner
  }
  ::_exit(0);
}

std::vector<std::string> workFilesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (machine::isReplacementWorkName(e.path().filename().string())) out.push_back(e.path().filename().string());
  return out;
}

TEST(TwoGames, SavesAndPuzzlesOfTwoGamesOnOneFolderAreAlwaysOneGamesWholeFile) {
  PlayRig here;
  const fs::path shared = here.folder;
  here.writePuzzle("FLOWER.GR4");
  // The changes one save and one puzzle make, to choose kill points among.
  int perSave = 0;
  {
    PlayRig rig;
    rig.writePuzzle("FLOWER.GR4");
    playOn(rig, rig.folder);
    rig.m.dos.hostFiles().faults.afterChange = [&] { ++perSave; };
    saveBoth(rig, 1, 0);
    ASSERT_TRUE(wholeBackup(rig.readFile("BACKUP.XXX")));
    ASSERT_TRUE(wholePuzzle(rig.readFile("PIC.GR4")));
  }
  ASSERT_GT(perSave, 10);
  std::mt19937 seeded(24);
  int reads = 0, killedMidWrite = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int killAt = int(seeded() % unsigned(perSave * kSaves));
    const pid_t steady = startGame(shared, 1, -1), killed = startGame(shared, 2, killAt);
    // A third program reads the two files all the while.
    for (int ended = 0; ended < 2;) {
      for (const char* name : {"BACKUP.XXX", "PIC.GR4"}) {
        const auto bytes = slurp(shared / name);
        if (!bytes) continue;
        ++reads;
        const bool whole = std::string(name) == "PIC.GR4" ? wholePuzzle(*bytes) : wholeBackup(*bytes);
        ASSERT_TRUE(whole) << "round " << round << ": " << name << " read torn, " << bytes->size() << " bytes";
      }
      int status = 0;
      for (pid_t p : {steady, killed}) {
        if (::waitpid(p, &status, WNOHANG) != p) continue;
        ++ended;
        if (p == steady) {
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        } else {
          EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round << ", kill at " << killAt;
        }
      }
    }
    killedMidWrite += !workFilesIn(shared).empty();
    EXPECT_TRUE(wholeBackup(*slurp(shared / "BACKUP.XXX"))) << "round " << round;
    EXPECT_TRUE(wholePuzzle(*slurp(shared / "PIC.GR4"))) << "round " << round;
    // The next start of a game on the folder clears what the killed one left.
    PlayRig next;
    next.m.dos.mapDrive('A', shared);
    EXPECT_EQ(workFilesIn(shared), std::vector<std::string>{}) << "round " << round;
  }
  EXPECT_GT(reads, 0);
  RecordProperty("killed mid-write", killedMidWrite);
}

}  // namespace
}  // namespace tx::game