// Changes the host does not tell of, made while the game shows a list: through a hard link
// in another folder, no notice about the drive's folder comes (on a network or FUSE
// folder, none comes at all). The game acts on the file as it is now: a puzzle made
// read-only that way is refused, not erased.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backup/commands/utilities.h"
#include "folder-snapshot.h"
#include "support/play-fixture.h"

namespace tx::game::playtest {
namespace {

namespace fs = std::filesystem;

TEST(UnannouncedChanges, APuzzleMadeReadOnlyThroughALinkElsewhereIsNotErased) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4", 1);
  rig.writePuzzle("BBB.GR4", 2);
  const fs::path elsewhere = rig.folder.parent_path() / (rig.folder.filename().string() + "-elsewhere");
  fs::create_directories(elsewhere);
  fs::create_hard_link(rig.folder / "BBB.GR4", elsewhere / "LINK.GR4");
  const auto before = hardening::snapshotOf(rig.folder);
  rig.pressAll({scan::kDown, scan::kReturn});  // BBB.GR4
  rig.then([&] { fs::permissions(elsewhere / "LINK.GR4", fs::perms::owner_read); });  // while the confirmation waits
  rig.press(scan::kReturn);                                                            // ＯＫ
  EXPECT_EQ(rig.run([&] { ErasePuzzleData(rig.g); }), PlayRig::End::StepsDone);
  EXPECT_TRUE(screenHas(rig.m, "消去できませんでした")) << screenText(rig.m);
  EXPECT_EQ(hardening::snapshotOf(rig.folder), before) << hardening::describe(hardening::snapshotOf(rig.folder));
  fs::permissions(elsewhere / "LINK.GR4", fs::perms::owner_read | fs::perms::owner_write);
  fs::remove_all(elsewhere);
}

}  // namespace
}  // namespace tx::game::playtest
