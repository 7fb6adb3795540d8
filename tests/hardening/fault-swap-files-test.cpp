// Picture creation with too little memory for its three strips keeps them in the swap
// files "backup.$$1" to "backup.$$3". On a failing disk the player is told, the game
// screen comes back wherever the strips could be read, no earlier file is touched, and
// no swap file outlives the creation where the disk lets it be removed.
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

// One strip's image, and its swap file: the 7-byte memory-image header and the image.
const int64_t kStripBytes = int64_t(platform::Platform::GraphicsSaveWords(360, 120) + 1) * 2;
const int64_t kSwapFileBytes = 7 + kStripBytes;

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void earlierFiles(CreateRig& r) {
  r.writeFile("PIC.GR4", encodePuzzleRecords(sourceBlock(3, 5), PaletteTable{}));
  r.writeFile("BACKUP.XXX", "OLD.GR4\r\n2025-12-31\r\n 2  1  7  1 \r\n 2  1  3  4 ");
  r.writeFile("NOTES.DAT", "notes\r\n");
}

enum class Phase { kNaming, kPositioning };

// What the player is left with after RETURN, or after ESC, in the positioning loop.
struct Expect {
  const char* message;  // the box shown ("" for none)
  bool written;         // the puzzle replaced the earlier one
  bool areaBack;        // page 1's picture area came back
  bool swapFilesStay;   // the disk would not let the swap files be removed
};

const char* const kSwapFailed = "作業ファイルを書き込めません";
const char* const kWriteFailed = "ファイルを書き込めませんでした";
const char* const kRestoreFailed = "作業ファイルを読み込めません";
const char* const kSwapFilesLeft = "作業ファイルを消去できません";

struct FaultCase {
  std::string label;
  Phase phase;  // when the fault strikes: as the name is typed, or with the frame shown
  std::function<void(HostFiles::Faults&)> fault;
  Expect accepted, escaped;
};

std::vector<FaultCase> faultCases() {
  const Expect swapFailed{kSwapFailed, false, true, false};
  const Expect writeFailed{kWriteFailed, false, true, false};
  const Expect nothingToTell{"", false, true, false};
  const Expect written{"", true, true, false};
  const auto full = [](int64_t k) { return [k](HostFiles::Faults& f) { f.diskFullAfter = k; }; };
  std::vector<FaultCase> cases;
  struct Full {
    const char* where;
    int64_t bytes;
    Expect accepted, escaped;
  } fulls[] = {
      {"at once", 0, swapFailed, swapFailed},
      {"after the first header", 7, swapFailed, swapFailed},
      {"in the middle of the first swap file", kSwapFileBytes / 2, swapFailed, swapFailed},
      {"in the second swap file", kSwapFileBytes + 100, swapFailed, swapFailed},
      {"one byte before the third swap file is whole", 3 * kSwapFileBytes - 1, swapFailed, swapFailed},
      {"right after the swap files", 3 * kSwapFileBytes, writeFailed, nothingToTell},
      {"in the middle of the puzzle", 3 * kSwapFileBytes + int64_t(kPuzzleFileBytes) / 2, writeFailed,
       nothingToTell},
      {"with room for it all", 3 * kSwapFileBytes + int64_t(kPuzzleFileBytes), written, nothingToTell},
  };
  for (const Full& f : fulls)
    cases.push_back({std::string("disk full ") + f.where, Phase::kNaming, full(f.bytes), f.accepted, f.escaped});
  auto early = [&](std::string label, std::function<void(HostFiles::Faults&)> fault) {
    cases.push_back({std::move(label), Phase::kNaming, std::move(fault), swapFailed, swapFailed});
  };
  early("write protected", [](auto& f) { f.writeProtected = true; });
  early("no medium", [](auto& f) { f.noMedium = true; });
  early("read error in a swap file's header", [](auto& f) { f.readErrorAt = 3; });
  early("read error in the middle of a swap file", [](auto& f) { f.readErrorAt = kSwapFileBytes / 2; });
  early("the first swap file vanishes before it is read back", [](auto& f) { f.vanishing = {"BACKUP.$$1"}; });
  early("the third swap file vanishes before it is read back", [](auto& f) { f.vanishing = {"backup.$$3"}; });

  // With the strips put away and the frame on the screen.
  const Expect lostAccepted{kRestoreFailed, true, false, false}, lostEscaped{kRestoreFailed, false, false, false};
  cases.push_back({"read error in the middle of a swap file, strips out", Phase::kPositioning,
                   [](auto& f) { f.readErrorAt = kSwapFileBytes / 2; }, lostAccepted, lostEscaped});
  cases.push_back({"the second swap file vanishes, strips out", Phase::kPositioning,
                   [](auto& f) { f.vanishing = {"BACKUP.$$2"}; }, lostAccepted, lostEscaped});
  cases.push_back({"disk full, strips out", Phase::kPositioning, full(0), writeFailed, nothingToTell});
  cases.push_back({"write protected, strips out", Phase::kPositioning, [](auto& f) { f.writeProtected = true; },
                   {kWriteFailed, false, true, true}, {kSwapFilesLeft, false, true, true}});
  cases.push_back({"no medium, strips out", Phase::kPositioning, [](auto& f) { f.noMedium = true; },
                   {kWriteFailed, false, false, true}, {kRestoreFailed, false, false, true}});
  return cases;
}

bool isSwapFile(const std::string& name) { return name.rfind("BACKUP.$$", 0) == 0; }

TEST(FaultSwapFiles, EveryFailureIsToldAndCostsNoEarlierFile) {
  const std::string made = asText(encodePuzzleRecords(sourceBlock(140, 20), sourcePalette()));
  for (const FaultCase& c : faultCases()) {
    for (const bool accept : {true, false}) {
      const Expect& want = accept ? c.accepted : c.escaped;
      const std::string label = c.label + (accept ? ", accepted" : ", escaped");
      CreateRig r;
      earlierFiles(r);
      const Folder before = hardening::snapshotOf(r.folder);
      const std::vector<uint8_t> page0 = r.page(0);
      const std::vector<uint8_t> page1 = r.page(1);
      const PlaneImage area1 = r.pictureArea(1);
      const size_t heap = r.p.heapUsed();
      auto strike = [&] { c.fault(r.m.dos.hostFiles().faults); };
      bool swapFilesOut = false;

      r.press(scan::kReturn);  // the first source
      r.press(scan::kReturn);  // ＯＫ
      for (int i = 0; i < 8; ++i) r.press(scan::kDel);
      r.typeText("PIC");
      r.then([&] {
        // Room for one strip but not for three.
        r.p.setHeapBudget(heap + size_t(kStripBytes) * 2);
        if (c.phase == Phase::kNaming) strike();
      });
      r.press(scan::kReturn);
      r.typeText("5");
      r.then([&] {
        swapFilesOut = r.swapFilesPresent(3);
        if (c.phase == Phase::kPositioning) strike();
      });
      r.press(accept ? scan::kReturn : scan::kEsc);

      CommandResult result;
      EXPECT_EQ(r.run([&] { result = CreatePuzzleData(r.g); }), CreateRig::End::Returned) << label;
      EXPECT_EQ(result.kind, CommandResult::kReopen) << label;
      EXPECT_NE(r.g.SwapMode, 0) << label;
      r.m.dos.hostFiles().faults = {};

      const std::string message = want.message;
      if (message.empty()) {
        EXPECT_FALSE(BoxOpen(r.g)) << label << ":" << rowText(r.m, 14) << rowText(r.m, 15);
      } else {
        EXPECT_TRUE(screenHas(r.m, message)) << label << ": expected " << message << ":" << rowText(r.m, 14);
        EXPECT_TRUE(BoxOpen(r.g)) << label;
      }

      const bool swapped = want.message != kSwapFailed;
      EXPECT_EQ(swapFilesOut, swapped) << label << ": the swap files while the frame is shown";
      Folder after = hardening::snapshotOf(r.folder);
      if (want.swapFilesStay) {
        EXPECT_TRUE(r.swapFilesPresent(3)) << label;
        std::erase_if(after, [](const auto& e) { return isSwapFile(e.first); });
      }
      Folder expected = before;
      if (want.written) expected["PIC.GR4"] = made;
      EXPECT_EQ(after, expected) << label << ": " << describe(after);

      // The game screen is as it was under the box; so is page 1, where its strips came
      // back.
      if (BoxOpen(r.g)) CloseBox(r.g);
      EXPECT_EQ(r.pageDifference(0, page0), "none") << label;
      if (!swapped) {
        EXPECT_TRUE(r.page(1) == page1) << label << ": page 1 untouched";
      } else if (want.areaBack) {
        EXPECT_TRUE(r.pictureArea(1) == area1) << label;
      }
      EXPECT_EQ(r.p.heapUsed(), heap) << label << ": the strip buffer is given back";
      EXPECT_FALSE(r.p.trapArmed()) << label;
    }
  }
}

}  // namespace
}  // namespace tx::game::createtest
