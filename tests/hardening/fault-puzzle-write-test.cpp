// Making a puzzle on a failing disk, over an earlier puzzle of the same name: the player
// is told when the file could not be written, the game screen comes back, and the
// earlier puzzle is either still there whole or replaced by the whole new one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "folder-snapshot.h"
#include "support/create-fixture.h"
#include "machine/dos/host-files.h"
#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"

namespace tx::game::createtest {
namespace {

using hardening::describe;
using machine::HostFiles;
using Folder = hardening::FolderSnapshot;

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An earlier PIC.GR4, a backup and a file of the player's own beside the source.
void earlierFiles(CreateRig& r) {
  r.writeFile("PIC.GR4", encodePuzzleRecords(sourceBlock(3, 5), PaletteTable{}));
  r.writeFile("BACKUP.XXX", "OLD.GR4\r\n2025-12-31\r\n 2  1  7  1 \r\n 2  1  3  4 ");
  r.writeFile("NOTES.DAT", "notes\r\n");
}

// The first source, OK, the name PIC; `atNaming` runs while the name field waits for
// its RETURN; then the frame centred ("5") and accepted.
void CreateCentredPic(CreateRig& r, std::function<void()> atNaming) {
  r.press(scan::kReturn);
  r.press(scan::kReturn);
  for (int i = 0; i < 8; ++i) r.press(scan::kDel);
  r.typeText("PIC");
  if (atNaming) r.then(std::move(atNaming));
  r.press(scan::kReturn);
  r.typeText("5");
  r.press(scan::kReturn);
}

struct FaultCase {
  std::string label;
  std::function<void(HostFiles::Faults&)> fault;
  enum { kRefused, kWritten, kWrittenFromWhatWasRead } outcome;
  bool readOnly = false;  // the earlier puzzle is marked read-only
};

void markReadOnly(const CreateRig& r, const FaultCase& c, bool on) {
  if (!c.readOnly) return;
  std::filesystem::permissions(r.folder / "PIC.GR4",
                               on ? std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                  : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::vector<FaultCase> faultCases() {
  std::vector<FaultCase> cases;
  const int64_t size = int64_t(kPuzzleFileBytes);
  for (int64_t k : {int64_t(0), int64_t(100), int64_t(kPuzzleRecordBytes), size / 2 + 7, size - 1})
    cases.push_back({"disk full after " + std::to_string(k) + " bytes", [k](auto& f) { f.diskFullAfter = k; },
                     FaultCase::kRefused});
  cases.push_back({"room for exactly the puzzle", [size](auto& f) { f.diskFullAfter = size; }, FaultCase::kWritten});
  cases.push_back({"write protected", [](auto& f) { f.writeProtected = true; }, FaultCase::kRefused});
  cases.push_back({"no medium", [](auto& f) { f.noMedium = true; }, FaultCase::kRefused});
  // The only reads are of the source's planes: what was read is shown and written.
  cases.push_back({"read error in the middle of a source plane", [](auto& f) { f.readErrorAt = 16000; },
                   FaultCase::kWrittenFromWhatWasRead});
  cases.push_back({"the earlier puzzle vanishes as it is replaced", [](auto& f) { f.vanishing = {"PIC.GR4"}; },
                   FaultCase::kWritten});
  cases.push_back({"the new puzzle vanishes before it takes the name", [](auto& f) { f.vanishing = {machine::replacementWorkName("PIC.GR4")}; },
                   FaultCase::kRefused});
  cases.push_back({"the earlier puzzle is read-only", [](auto&) {}, FaultCase::kRefused, true});
  return cases;
}

TEST(FaultPuzzleWrite, APuzzleThatCannotBeWrittenLeavesTheEarlierOneWhole) {
  const std::string made = asText(encodePuzzleRecords(sourceBlock(140, 20), sourcePalette()));
  for (const FaultCase& c : faultCases()) {
    CreateRig r;
    earlierFiles(r);
    const Folder before = hardening::snapshotOf(r.folder);
    const std::vector<uint8_t> page0 = r.page(0);
    const PlaneImage area1 = r.pictureArea(1);
    CreateCentredPic(r, [&] {
      c.fault(r.m.dos.hostFiles().faults);
      markReadOnly(r, c, true);
    });
    CommandResult result;
    EXPECT_EQ(r.run([&] { result = CreatePuzzleData(r.g); }), CreateRig::End::Returned) << c.label;
    EXPECT_EQ(result.kind, CommandResult::kReopen) << c.label;
    r.m.dos.hostFiles().faults = {};
    markReadOnly(r, c, false);

    const bool refused = c.outcome == FaultCase::kRefused;
    EXPECT_EQ(screenHas(r.m, "ファイルを書き込めませんでした"), refused) << c.label;
    EXPECT_EQ(screenHas(r.m, "パズルデータは作成しませんでした"), refused) << c.label;
    EXPECT_EQ(BoxOpen(r.g), refused) << c.label;

    const Folder after = hardening::snapshotOf(r.folder);
    Folder want = before;
    if (c.outcome == FaultCase::kWritten) want["PIC.GR4"] = made;
    if (c.outcome == FaultCase::kWrittenFromWhatWasRead) {
      ASSERT_TRUE(after.count("PIC.GR4")) << c.label;
      EXPECT_EQ(after.at("PIC.GR4").size(), kPuzzleFileBytes) << c.label;
      EXPECT_NE(after.at("PIC.GR4"), before.at("PIC.GR4")) << c.label;
      want["PIC.GR4"] = after.at("PIC.GR4");
    }
    EXPECT_EQ(after, want) << c.label << ": " << describe(after);

    // The game screen is as it was under the box.
    if (BoxOpen(r.g)) CloseBox(r.g);
    EXPECT_EQ(r.pageDifference(0, page0), "none") << c.label;
    EXPECT_TRUE(r.pictureArea(1) == area1) << c.label;

    // The disk sound again, the next creation replaces the earlier puzzle.
    CreateCentredPic(r, {});
    EXPECT_EQ(r.run([&] { CreatePuzzleData(r.g); }), CreateRig::End::Returned) << c.label;
    want = before;
    want["PIC.GR4"] = made;
    EXPECT_EQ(hardening::snapshotOf(r.folder), want) << c.label << ": the creation after the failure";
  }
}

TEST(FaultPuzzleWrite, ALongerEarlierFileIsReplacedByExactlyOnePuzzle) {
  // Neither the earlier file's surplus bytes nor those of a longer leftover of ours
  // survive into the new puzzle; the player's own PIC.$$$ and PIC.$$B stay as they are.
  CreateRig r;
  r.writeFile("PIC.GR4", std::string(kPuzzleFileBytes + 500, 'x'));
  r.writeFile(machine::replacementWorkName("PIC.GR4"), std::string(kPuzzleFileBytes + 700, 'y'));
  r.writeFile("PIC.$$$", "the player's");
  r.writeFile("PIC.$$B", "the player's too");
  CreateCentredPic(r, {});
  ASSERT_EQ(r.run([&] { CreatePuzzleData(r.g); }), CreateRig::End::Returned);
  EXPECT_EQ(r.readFile("PIC.GR4"), asText(encodePuzzleRecords(sourceBlock(140, 20), sourcePalette())));
  EXPECT_EQ(r.readFile("PIC.$$$"), "the player's");
  EXPECT_EQ(r.readFile("PIC.$$B"), "the player's too");
  EXPECT_EQ(r.folderNames(), (std::vector<std::string>{"PIC.$$$", "PIC.$$B", "PIC.GR4", "SRC.B1", "SRC.E1", "SRC.G1",
                                                       "SRC.R1", "SRC.RGB"}))
      << "nothing beside the puzzle is left";
}

}  // namespace
}  // namespace tx::game::createtest
