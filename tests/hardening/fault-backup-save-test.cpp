// Saving the game on a failing disk, from the backup menu and on the way out: whatever
// fails, the player is told, the program goes on, and the backup on the disk is either
// the earlier one or the new one, whole, with nothing of a failed save left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backup/backup-file.h"
#include "folder-snapshot.h"
#include "game-in-progress.h"
#include "support/play-fixture.h"
#include "machine/dos/host-files.h"
#include "puzzle/board.h"
#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"

namespace tx::game::playtest {
namespace {

using machine::HostFiles;
using hardening::describe;
using Folder = hardening::FolderSnapshot;

const std::string kEarlierBackup = "OLD.GR4\r\n2025-12-31\r\n 2  1  7  1 \r\n 2  1  3  4 ";

Folder contents(const PlayRig& rig) { return hardening::snapshotOf(rig.folder); }

// A 4 x 4 game in progress on FLOWER.GR4, beside an earlier backup and a file of the
// player's own.
void gameOnDisk(PlayRig& rig) {
  rig.writePuzzle("FLOWER.GR4");
  rig.writeFile("BACKUP.XXX", kEarlierBackup);
  rig.writeFile("NOTES.DAT", "notes\r\n");
  hardening::startGameInProgress(rig.g);
  ShiftRowLeft(rig.g, 3);
  ShiftRowLeft(rig.g, 3);
}

// The backup a sound disk gets from that game.
std::string soundBackup() {
  PlayRig rig;
  gameOnDisk(rig);
  EXPECT_EQ(SaveBackupSafely(rig.g), 0);
  return rig.readFile("BACKUP.XXX");
}

struct FaultCase {
  std::string label;
  std::function<void(HostFiles::Faults&)> fault;
  bool saved;  // the fault leaves the save room to go through
  bool readOnly = false;  // the earlier backup is marked read-only
};

// Marks the earlier backup read-only for a case that asks it, or writable again.
void markReadOnly(const PlayRig& rig, const FaultCase& c, bool on) {
  if (!c.readOnly) return;
  std::filesystem::permissions(rig.folder / "BACKUP.XXX",
                               on ? std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                  : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::vector<FaultCase> faultCases(size_t backupBytes) {
  std::vector<FaultCase> cases;
  const int64_t size = int64_t(backupBytes);
  for (int64_t k : {int64_t(0), int64_t(1), int64_t(10), size / 2, size - 1})
    cases.push_back({"disk full after " + std::to_string(k) + " bytes", [k](auto& f) { f.diskFullAfter = k; }, false});
  cases.push_back({"room for exactly the backup", [size](auto& f) { f.diskFullAfter = size; }, true});
  cases.push_back({"write protected", [](auto& f) { f.writeProtected = true; }, false});
  cases.push_back({"no medium", [](auto& f) { f.noMedium = true; }, false});
  // Saving reads nothing, so a read error anywhere does not stop it.
  cases.push_back({"read error at the start of a file", [](auto& f) { f.readErrorAt = 0; }, true});
  cases.push_back({"read error in the middle of a file", [size](auto& f) { f.readErrorAt = size / 2; }, true});
  cases.push_back({"the earlier backup vanishes as it is replaced", [](auto& f) { f.vanishing = {"BACKUP.XXX"}; }, true});
  cases.push_back({"the new backup vanishes before it takes the name",
                   [](auto& f) { f.vanishing = {machine::replacementWorkName("BACKUP.XXX")}; }, false});
  cases.push_back({"the earlier backup is read-only", [](auto&) {}, false, true});
  return cases;
}

// What the drive must hold after the case: the earlier files, with the new backup in
// place when the save went through.
Folder expectedAfter(const Folder& before, const FaultCase& c, const std::string& backup) {
  Folder want = before;
  if (c.saved) want["BACKUP.XXX"] = backup;
  return want;
}

TEST(FaultBackupSave, TheMenuSaveOnAFailingDiskKeepsTheEarlierBackupWhole) {
  const std::string backup = soundBackup();
  ASSERT_GT(backup.size(), 40u);
  for (const FaultCase& c : faultCases(backup.size())) {
    PlayRig rig;
    gameOnDisk(rig);
    const Folder before = contents(rig);
    rig.then([&] {  // while the confirmation waits
      c.fault(rig.m.dos.hostFiles().faults);
      markReadOnly(rig, c, true);
    });
    rig.press(scan::kReturn);                                     // ＯＫ
    CommandResult result;
    EXPECT_EQ(rig.run([&] { result = SaveBackup(rig.g); }), PlayRig::End::Returned) << c.label;
    EXPECT_EQ(result.kind, CommandResult::kReopen) << c.label;
    const bool told = screenHas(rig.m, "バックアップを保存できませんでした");
    EXPECT_EQ(told, !c.saved) << c.label << "\n" << screenText(rig.m);
    EXPECT_TRUE(BoxOpen(rig.g)) << c.label;
    rig.m.dos.hostFiles().faults = {};
    markReadOnly(rig, c, false);
    const Folder after = contents(rig);
    EXPECT_EQ(after, expectedAfter(before, c, backup)) << c.label << ": " << describe(after);

    // The disk sound again, the next save goes through: nothing of the failure is in
    // its way.
    rig.press(scan::kReturn);
    EXPECT_EQ(rig.run([&] { SaveBackup(rig.g); }), PlayRig::End::Returned) << c.label;
    Folder saved = before;
    saved["BACKUP.XXX"] = backup;
    EXPECT_EQ(contents(rig), saved) << c.label << ": the save after the failure";
  }
}

TEST(FaultBackupSave, ExitAfterBackupOnAFailingDiskStaysInTheGame) {
  const std::string backup = soundBackup();
  for (const FaultCase& c : faultCases(backup.size())) {
    PlayRig rig;
    gameOnDisk(rig);
    const Folder before = contents(rig);
    c.fault(rig.m.dos.hostFiles().faults);
    markReadOnly(rig, c, true);
    CommandResult result;
    const PlayRig::End end = rig.run([&] { result = ExitAfterBackup(rig.g); });
    rig.m.dos.hostFiles().faults = {};
    markReadOnly(rig, c, false);
    const Folder after = contents(rig);
    EXPECT_EQ(after, expectedAfter(before, c, backup)) << c.label << ": " << describe(after);
    if (c.saved) {
      EXPECT_EQ(end, PlayRig::End::ProgramEnd) << c.label << ": the program ends once the backup is safe";
      continue;
    }
    EXPECT_EQ(end, PlayRig::End::Returned) << c.label;
    EXPECT_EQ(result.kind, CommandResult::kReopen) << c.label;
    EXPECT_TRUE(screenHas(rig.m, "バックアップを保存できませんでした")) << c.label << "\n" << screenText(rig.m);
    EXPECT_TRUE(screenHas(rig.m, "ゲームは終了していません")) << c.label;
    EXPECT_NE(rig.g.gs.GameRunning, 0) << c.label << ": the game goes on";
    // Where the earlier backup can still be seen, the player is told it is kept.
    EXPECT_EQ(screenHas(rig.m, "前のバックアップはそのまま残っています"), c.label != "no medium") << c.label;
  }
}

TEST(FaultBackupSave, ThePlayersOwnFilesBesideTheBackupAreNeverTouched) {
  // Names an older save used as its work names are the player's now: kept as they are,
  // whatever they hold, and a half-written new backup of ours does not block the save.
  const std::string backup = soundBackup();
  struct Case {
    std::string file;
    bool backupThere;  // an earlier backup lies beside it
  } cases[] = {
      {"BACKUP.$$$", true},
      {"BACKUP.$$$", false},
      {"BACKUP.$$B", true},
      {"BACKUP.$$B", false},
      {machine::replacementWorkName("BACKUP.XXX"), true},
  };
  for (const Case& c : cases) {
    const std::string label = c.file + (c.backupThere ? " beside a backup" : " alone");
    PlayRig rig;
    gameOnDisk(rig);
    if (!c.backupThere) std::filesystem::remove(rig.folder / "BACKUP.XXX");
    rig.writeFile(c.file, "the player's own");
    Folder want = contents(rig);
    if (machine::isReplacementWorkName(c.file)) want.erase(c.file);
    want["BACKUP.XXX"] = backup;
    EXPECT_EQ(SaveBackupSafely(rig.g), 0) << label;
    const Folder after = contents(rig);
    EXPECT_EQ(after, want) << label << ": " << describe(after);
  }
}

}  // namespace
}  // namespace tx::game::playtest
