// Host names as the game shows them: a name in UTF-8 in its Shift-JIS form; host files whose
// names differ only in case under one DOS name, shown once, and neither erasing nor
// overwriting it loses a file or brings out the other.
#include <gtest/gtest.h>

#include <string>

#include "folder-snapshot.h"
#include "support/play-fixture.h"
#include "backup/backup-file.h"
#include "backup/commands/utilities.h"

namespace tx::game::playtest {
namespace {

using Folder = hardening::FolderSnapshot;

TEST(DriveNames, ErasingANameOfTwoHostFilesLosesNeitherAndRevealsNeither) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4", 1);
  rig.writePuzzle("FRACTAL.GR4", 2);
  rig.writePuzzle("fractal.gr4", 3);
  const Folder before = hardening::snapshotOf(rig.folder);
  std::string listBefore, listAfter;
  rig.then([&] { listBefore = rowText(rig.m, 3, 40, 11) + "|" + rowText(rig.m, 4, 40, 11) + "|" + rowText(rig.m, 5, 40, 11); });
  rig.pressAll({scan::kDown, scan::kReturn});  // FRACTAL.GR4
  rig.press(scan::kReturn);                    // ＯＫ
  rig.then([&] { listAfter = rowText(rig.m, 3, 40, 11) + "|" + rowText(rig.m, 4, 40, 11); });
  rig.press(scan::kEsc);

  CommandResult result;
  EXPECT_EQ(rig.run([&] { result = ErasePuzzleData(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(listBefore, "AAA.GR4    |FRACTAL.GR4|           ");
  EXPECT_TRUE(screenHas(rig.m, "消去できませんでした")) << screenText(rig.m);
  EXPECT_EQ(listAfter, "AAA.GR4    |FRACTAL.GR4");
  EXPECT_EQ(hardening::snapshotOf(rig.folder), before) << hardening::describe(hardening::snapshotOf(rig.folder));
}

// A puzzle named in UTF-8 on the host is listed in Shift-JIS, as the player reads it, and
// erased under that name.
TEST(DriveNames, AUtf8NamedPuzzleIsListedAndErasedUnderItsOwnName) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4", 1);
  rig.writePuzzle("日本.gr4", 2);
  std::string listBefore;
  rig.then([&] { listBefore = rowText(rig.m, 3, 40, 8) + "|" + rowText(rig.m, 4, 40, 8); });
  rig.pressAll({scan::kDown, scan::kReturn});  // 日本.GR4
  rig.press(scan::kReturn);                    // ＯＫ
  rig.press(scan::kEsc);
  EXPECT_EQ(rig.run([&] { ErasePuzzleData(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(listBefore, "AAA.GR4 |日本.GR4");
  EXPECT_EQ(rig.folderNames(), std::vector<std::string>{"AAA.GR4"});
}

TEST(DriveNames, ABackupSavedOverTwinsIsRefusedAndKeepsBoth) {
  PlayRig rig;
  const std::string upper = "AAA.GR4\r\n2025-12-31\r\n 2  1  7  1 \r\n 2  1  3  4 ";
  const std::string lower = "BBB.GR4\r\n2025-12-30\r\n 2  1  3  1 \r\n 1  2  4  3 ";
  rig.writeFile("BACKUP.XXX", upper);
  rig.writeFile("backup.xxx", lower);
  const Folder before = hardening::snapshotOf(rig.folder);
  EXPECT_NE(SaveBackupSafely(rig.g), 0);
  EXPECT_EQ(hardening::snapshotOf(rig.folder), before);
  // What the game reads under the name is the file spelled as the name, every time.
  const BackupRead read = ReadBackupRecord(rig.g, kBackupFile);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.record.puzzleName, "AAA.GR4");
}

}  // namespace
}  // namespace tx::game::playtest
