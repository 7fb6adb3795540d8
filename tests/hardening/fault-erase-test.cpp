// Erasing a puzzle on a failing disk: a file that cannot be erased, or a drive that
// cannot be read, is told of and costs nothing; a file that went away meanwhile only
// makes the list shorter; no other file is ever touched.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "folder-snapshot.h"
#include "support/play-fixture.h"
#include "machine/dos/host-files.h"
#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"

namespace tx::game::playtest {
namespace {

using hardening::describe;
using machine::HostFiles;
using Folder = hardening::FolderSnapshot;

struct FaultCase {
  std::string label;
  bool beforeTheList;  // the fault is there when the command starts; else it strikes
                       // between the listing and the erasing
  std::function<void(HostFiles::Faults&)> fault;
  bool erased;          // BBB.GR4 is gone afterwards
  const char* message;  // the box left on the screen ("" for none)
  const char* listAfter;  // the list's two rows once it is read again ("" when it is not)
};

TEST(FaultErase, AFailedErasureIsToldAndCostsNoFile) {
  const FaultCase cases[] = {
      {"a sound disk", false, [](auto&) {}, true, "", "AAA.GR4 |        "},
      {"a full disk", false, [](auto& f) { f.diskFullAfter = 0; }, true, "", "AAA.GR4 |        "},
      {"write protected", false, [](auto& f) { f.writeProtected = true; }, false, "消去できませんでした",
       "AAA.GR4 |BBB.GR4 "},
      {"read error in the middle of a file", false, [](auto& f) { f.readErrorAt = 100; }, true, "",
       "AAA.GR4 |        "},
      {"the chosen file vanishes before it is erased", false, [](auto& f) { f.vanishing = {"BBB.GR4"}; }, true, "",
       "AAA.GR4 |        "},
      {"no medium once the list is shown", false, [](auto& f) { f.noMedium = true; }, false, "ディスクを読めません",
       ""},
      {"no medium from the start", true, [](auto& f) { f.noMedium = true; }, false, "ディスクを読めません", ""},
  };
  for (const FaultCase& c : cases) {
    PlayRig rig;
    rig.writePuzzle("AAA.GR4", 1);
    rig.writePuzzle("BBB.GR4", 2);
    rig.writeFile("BBB.DAT", "intro\r\n");
    rig.writeFile("BACKUP.XXX", "AAA.GR4\r\n2025-12-31\r\n 2  1  7  1 \r\n 2  1  3  4 ");
    const Folder before = hardening::snapshotOf(rig.folder);
    auto strike = [&] { c.fault(rig.m.dos.hostFiles().faults); };
    if (c.beforeTheList) strike();
    rig.pressAll({scan::kDown, scan::kReturn});  // BBB.GR4
    if (!c.beforeTheList) rig.then(strike);       // while the confirmation waits
    rig.press(scan::kReturn);                     // ＯＫ
    std::string listAfter;
    rig.then([&] { listAfter = rowText(rig.m, 3, 40, 8) + "|" + rowText(rig.m, 4, 40, 8); });
    rig.press(scan::kEsc);

    CommandResult result;
    EXPECT_EQ(rig.run([&] { result = ErasePuzzleData(rig.g); }), PlayRig::End::Returned) << c.label;
    EXPECT_EQ(result.kind, CommandResult::kReopen) << c.label;
    rig.m.dos.hostFiles().faults = {};

    EXPECT_EQ(listAfter, c.listAfter) << c.label;
    const std::string message = c.message;
    if (message.empty()) {
      EXPECT_FALSE(BoxOpen(rig.g)) << c.label << "\n" << screenText(rig.m);
    } else {
      EXPECT_TRUE(screenHas(rig.m, message)) << c.label << "\n" << screenText(rig.m);
      EXPECT_TRUE(BoxOpen(rig.g)) << c.label;
    }
    Folder want = before;
    if (c.erased) want.erase("BBB.GR4");
    const Folder after = hardening::snapshotOf(rig.folder);
    EXPECT_EQ(after, want) << c.label << ": " << describe(after);
  }
}

}  // namespace
}  // namespace tx::game::playtest
