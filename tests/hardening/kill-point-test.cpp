// A save stopped dead (SIGKILL, as a power cut stops it) after each step it takes on the
// disk: the next start finds the old or the new file, whole, under its name and loads
// it, and nothing else is left on the drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backup/backup-file.h"
#include "backup/commands/backup-commands.h"
#include "folder-snapshot.h"
#include "game-in-progress.h"
#include "machine/dos/host-files.h"
#include "pictures/creation/picture-creation.h"
#include "pictures/puzzle-file.h"
#include "support/child-process.h"
#include "support/create-fixture.h"
#include "support/play-fixture.h"

namespace tx::game {
namespace {

using hardening::describe;
using hardening::snapshotOf;
using Folder = hardening::FolderSnapshot;
using playtest::PlayRig;
using testsupport::runInChild;

// Runs `save` in a child that is killed after its k-th change to the disk; gives
// whether it was killed (a k past the last step lets the save finish).
bool killedAt(machine::HostFiles& host, int k, const std::function<void()>& save) {
  const auto end = runInChild([&]() -> std::string {
    int count = 0;
    host.faults.afterChange = [&] {
      if (count++ == k) ::raise(SIGKILL);
    };
    save();
    return "";
  });
  EXPECT_EQ(end.report, "") << "step " << k;
  return end.killed;
}

// The next start of the game on what a killed run left: the drive mapped again, as the
// machine maps it when it starts.
void startOn(PlayRig& next, const Folder& left) {
  for (const auto& [name, bytes] : left) next.writeFile(name, bytes);
  next.m.dos.mapDrive('A', next.folder);
}

int stepsOf(machine::HostFiles& host, const std::function<void()>& save) {
  int steps = 0;
  host.faults.afterChange = [&] { ++steps; };
  save();
  host.faults.afterChange = nullptr;
  return steps;
}

const std::string kEarlierBackup = "FLOWER.GR4\r\n2025-12-31\r\n 2  1  7  1 \r\n 2  1  3  4 ";

// A 4 x 4 game in progress on FLOWER.GR4 beside an earlier 2 x 2 backup of it.
void gameOnDisk(PlayRig& rig) {
  rig.writePuzzle("FLOWER.GR4");
  rig.writeFile("BACKUP.XXX", kEarlierBackup);
  hardening::startGameInProgress(rig.g);
}

TEST(KillPoints, ABackupSaveKilledAtAnyStepLeavesABackupTheNextStartLoads) {
  std::string saved;
  int steps = 0;
  {
    PlayRig rig;
    gameOnDisk(rig);
    steps = stepsOf(rig.m.dos.hostFiles(), [&] { ASSERT_EQ(SaveBackupSafely(rig.g), 0); });
    saved = rig.readFile("BACKUP.XXX");
  }
  ASSERT_GE(steps, 5);
  std::set<int> gridsLoaded;
  for (int k = 0; k <= steps; ++k) {
    Folder before, left;
    {
      PlayRig rig;
      gameOnDisk(rig);
      before = snapshotOf(rig.folder);
      const bool killed = killedAt(rig.m.dos.hostFiles(), k, [&] { SaveBackupSafely(rig.g); });
      EXPECT_EQ(killed, k < steps) << "step " << k;
      left = snapshotOf(rig.folder);
    }
    PlayRig next;
    startOn(next, left);
    Folder want = before;
    const Folder after = snapshotOf(next.folder);
    if (after.at("BACKUP.XXX") == saved) want["BACKUP.XXX"] = saved;
    EXPECT_EQ(after, want) << "step " << k << ": " << describe(after);
    // The backup menu's load finds it and starts play on it.
    next.press(machine::scan::kReturn);  // ＯＫ
    EXPECT_EQ(next.run([&] { LoadBackup(next.g); }), PlayRig::End::Play) << "step " << k << "\n"
                                                                             << playtest::screenText(next.m);
    gridsLoaded.insert(next.g.gs.GridSize);
    EXPECT_EQ(next.g.gs.MoveCount, after.at("BACKUP.XXX") == saved ? 1234 : 7) << "step " << k;
  }
  EXPECT_EQ(gridsLoaded, (std::set<int>{2, 4})) << "both the old and the new backup were seen";
}

// The first source, OK, the name PIC, the frame centred and accepted.
void CreateCentredPic(createtest::CreateRig& r) {
  r.press(machine::scan::kReturn);
  r.press(machine::scan::kReturn);
  for (int i = 0; i < 8; ++i) r.press(machine::scan::kDel);
  r.typeText("PIC");
  r.press(machine::scan::kReturn);
  r.typeText("5");
  r.press(machine::scan::kReturn);
}

TEST(KillPoints, APuzzleCreationKilledAtAnyStepLeavesAPuzzleTheNextStartLoads) {
  using createtest::CreateRig;
  const std::string earlier = [] {
    const auto b = encodePuzzleRecords(createtest::sourceBlock(3, 5), PaletteTable{});
    return std::string(b.begin(), b.end());
  }();
  const std::string made = [] {
    const auto b = encodePuzzleRecords(createtest::sourceBlock(140, 20), createtest::sourcePalette());
    return std::string(b.begin(), b.end());
  }();
  auto create = [](CreateRig& r) {
    CreateCentredPic(r);
    r.run([&] { CreatePuzzleData(r.g); });
  };
  int steps = 0;
  {
    CreateRig r;
    r.writeFile("PIC.GR4", earlier);
    steps = stepsOf(r.m.dos.hostFiles(), [&] { create(r); });
    ASSERT_EQ(r.readFile("PIC.GR4"), made);
  }
  ASSERT_GE(steps, int(kPuzzleRecordCount));
  std::set<std::string> seen;
  for (int k = 0; k <= steps; ++k) {
    Folder before, left;
    {
      CreateRig r;
      r.writeFile("PIC.GR4", earlier);
      before = snapshotOf(r.folder);
      const bool killed = killedAt(r.m.dos.hostFiles(), k, [&] { create(r); });
      EXPECT_EQ(killed, k < steps) << "step " << k;
      left = snapshotOf(r.folder);
    }
    PlayRig next;
    startOn(next, left);
    const Folder after = snapshotOf(next.folder);
    Folder want = before;
    const bool isNew = after.at("PIC.GR4") == made;
    if (isNew) want["PIC.GR4"] = made;
    EXPECT_EQ(after, want) << "step " << k << ": " << describe(after);
    seen.insert(isNew ? "new" : "old");
    EXPECT_EQ(CheckPuzzleFile(next.g, "PIC.GR4"), PuzzleFileState::kOk) << "step " << k;
    EXPECT_TRUE(LoadPuzzleFile(next.g, "PIC.GR4")) << "step " << k;
    EXPECT_EQ(next.g.CurrentPalette.colourCode(3),
              (isNew ? createtest::sourcePalette() : PaletteTable{}).colourCode(3))
        << "step " << k;
  }
  EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

}  // namespace
}  // namespace tx::game
