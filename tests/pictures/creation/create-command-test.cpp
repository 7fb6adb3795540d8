// The command that makes a puzzle from a source picture: its dialogue, what it writes,
// what it leaves of the game screen, swap mode, and its failures.
#include <gtest/gtest.h>

#include "support/create-fixture.h"
#include "machine/dos/host-files.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "puzzle/play.h"
#include "shell/exit.h"
#include "ui/error-traps.h"

namespace tx::game {
namespace {

using namespace createtest;

// Size in bytes of one saved strip of 360 by 120 pixels: the word count and one word more, at two
// bytes a word. Three such strips stacked cover the 360 rows of the picture area, so the heap
// budgets below are given as multiples of this.
const size_t kStripBytes = size_t(platform::Platform::GraphicsSaveWords(360, 120) + 1) * 2;

// The dialogue up to the positioning loop: the first source, OK, the name (the field
// starts with the source's base name, which is deleted first), RETURN. `beforeEnd`
// runs while the field waits for that RETURN.
void ChooseAndName(CreateRig& r, const std::string& name, std::function<void()> beforeEnd = {}) {
  r.press(scan::kReturn);
  r.press(scan::kReturn);
  // Eight deletions empty the field whatever the source's base name, since a DOS base name has at
  // most eight characters. With SRC the last five find nothing left to delete, and the tests rely
  // on that doing no harm.
  for (int i = 0; i < 8; ++i) r.press(scan::kDel);
  r.typeText(name);
  if (beforeEnd) r.then(std::move(beforeEnd));
  r.press(scan::kReturn);
}

// What a test compares against after the command. The picture area of page 1 is kept apart from
// the whole page because a creation that reaches the positioning loop leaves its border on page 1,
// so only the area inside can still be expected to match.
struct Before {
  std::vector<uint8_t> page0, page1;
  PlaneImage area1;
  size_t heap = 0;
};
// Take this before any heap budget is set and before the command runs: the budgets are counted
// from this heap figure, so that they leave the same room whatever the rig already uses.
Before Snapshot(CreateRig& r) { return {r.page(0), r.page(1), r.pictureArea(1), r.p.heapUsed()}; }

// Samples page 1 instead of comparing it whole. The points are opposite corners of two nested
// frames, (0,16) to (639,399) and (1,17) to (638,398), then two corners and a top-edge point of
// the frame around the picture, all in colour 9.
bool BorderDrawn(CreateRig& r) {
  for (auto [x, y] : {std::pair{0, 16}, {639, 399}, {1, 17}, {638, 398}, {28, 24}, {395, 391}, {200, 24}})
    if (r.pixel(1, x, y) != 9) return false;
  // The sixteen rows above the border must be colour 0, so a border drawn too high fails here.
  for (auto [x, y] : {std::pair{0, 0}, {639, 15}, {300, 8}})
    if (r.pixel(1, x, y) != 0) return false;
  return true;
}

TEST(CreateCommand, MakesAPuzzleThatTheNewGameListOffers) {
  CreateRig r;
  const Before before = Snapshot(r);
  // The queued steps below capture these by reference and fill them while the command is running,
  // so they have to live until the run has returned. The checks come afterwards, when the screen
  // itself has changed again.
  bool listShown = false;
  std::string fieldAtStart, sourceLine, outputLine;
  r.then([&] { listShown = screenHas(r.m, "BETA FILE") && screenHas(r.m, "SRC.B1"); });
  r.press(scan::kReturn);  // the first source
  r.press(scan::kReturn);  // ＯＫ
  r.then([] {});           // the field's first pass draws it
  r.then([&] {
    fieldAtStart = rowText(r.m, 17, 23, 8);
    sourceLine = rowText(r.m, 15, 11, 19);
    outputLine = rowText(r.m, 17, 11, 25);
  });
  // Three deletions are enough here, one for each letter of SRC.
  for (int i = 0; i < 3; ++i) r.press(scan::kDel);
  // Typed in lower case on purpose: the file is expected, and later listed, as NEWPIC.GR4.
  r.typeText("newpic");
  r.press(scan::kReturn);
  // The key 5 centres the frame. On a screen of 640 by 400 a block of 360 by 360 then starts at x
  // = (640 - 360) / 2 = 140 and y = (400 - 360) / 2 = 20, which is the sourceBlock(140, 20)
  // compared below.
  r.typeText("5");
  r.press(scan::kReturn);
  CommandResult result;
  EXPECT_EQ(r.run([&] { result = CreatePuzzleData(r.g); }), CreateRig::End::Returned);
  EXPECT_EQ(result.kind, CommandResult::kReopen);

  EXPECT_TRUE(listShown) << "the list of sources, titled BETA FILE";
  EXPECT_EQ(fieldAtStart, "SRC     ") << "the field starts with the source's base name";
  EXPECT_EQ(sourceLine, "SOURCE FILE: SRC.B1");
  EXPECT_EQ(outputLine, "OUTPUT FILE:SRC     .GR4 ") << "the field follows the colon";

  ASSERT_TRUE(r.exists("NEWPIC.GR4"));
  const auto bytes = r.fileBytes("NEWPIC.GR4");
  EXPECT_EQ(bytes.size(), kPuzzleFileBytes);
  const auto file = decodePuzzleRecords(bytes);
  // Decoding can fail, so this has to stop the test before the result is dereferenced.
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->picture == sourceBlock(140, 20)) << "the framed block's pixels";
  EXPECT_EQ(file->palette, sourcePalette()) << "the source's palette";

  EXPECT_EQ(r.pageDifference(0, before.page0), "none") << "page 0 is never drawn on";
  EXPECT_TRUE(r.pictureArea(1) == before.area1) << "page 1 gets its picture area back";
  EXPECT_TRUE(BorderDrawn(r));
  EXPECT_EQ(r.p.drawnPage(), 0);
  EXPECT_EQ(r.p.shownPage(), 0);
  // The sixteen display entries must agree with the game's current palette again, whatever was
  // shown while the frame was placed.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r.m.display.palette[size_t(i)], r.g.CurrentPalette.colourCode(i)) << i;
  EXPECT_EQ(r.p.heapUsed(), before.heap) << "the strip buffers are released";
  EXPECT_FALSE(r.p.trapArmed());
  EXPECT_FALSE(BoxOpen(r.g)) << "success leaves no box";

  // The list is filled anew after the command, so the name can only be found if the new file is
  // picked up without any further step.
  int16_t index = 1;
  FillPuzzleList(r.g, index, "");
  EXPECT_NE(std::find(r.g.FileList.begin(), r.g.FileList.end(), "NEWPIC.GR4"), r.g.FileList.end());
}

// Escape is pressed with the frame already placed, the last point at which the user can still back
// out. The border on page 1 stays even so, because the positioning loop had been reached.
TEST(CreateCommand, EscapeWritesNothingAndLeavesTheGameScreen) {
  CreateRig r;
  const Before before = Snapshot(r);
  const auto namesBefore = r.folderNames();
  ChooseAndName(r, "NEWPIC");
  r.typeText("5");
  r.press(scan::kEsc);
  EXPECT_EQ(r.run([&] { CreatePuzzleData(r.g); }), CreateRig::End::Returned);
  EXPECT_EQ(r.folderNames(), namesBefore) << "no file made, none left behind";
  EXPECT_EQ(r.pageDifference(0, before.page0), "none") << "page 0 byte for byte";
  EXPECT_TRUE(r.pictureArea(1) == before.area1);
  EXPECT_TRUE(BorderDrawn(r));
  EXPECT_FALSE(BoxOpen(r.g));
}

TEST(CreateCommand, TheListAndTheConfirmationLeadOutAsAsked) {
  struct Case {
    const char* name;
    // The keys must lead the command all the way out by themselves. Escape at the confirmation
    // only goes back to the list, which is why that case needs a second escape to leave.
    std::vector<uint8_t> keys;
    CommandResult::Kind kind;
    // The entry counts from one: kF1 + 1 asks for entry 2 and kF1 + 3 for entry 4. It is 0 where
    // no entry is asked for.
    int entry;
  } cases[] = {
      {"escape at the list", {scan::kEsc}, CommandResult::kReopen, 0},
      {"CANCEL", {scan::kReturn, scan::kDown, scan::kReturn}, CommandResult::kReopen, 0},
      {"escape at the confirmation asks again", {scan::kReturn, scan::kEsc, scan::kEsc}, CommandResult::kReopen, 0},
      {"a function key at the list", {uint8_t(scan::kF1 + 1)}, CommandResult::kOpenEntry, 2},
      {"a function key at the confirmation", {scan::kReturn, uint8_t(scan::kF1 + 3)}, CommandResult::kOpenEntry, 4},
  };
  for (const Case& c : cases) {
    CreateRig r;
    const Before before = Snapshot(r);
    const auto namesBefore = r.folderNames();
    for (uint8_t k : c.keys) r.press(k);
    CommandResult result;
    EXPECT_EQ(r.run([&] { result = CreatePuzzleData(r.g); }), CreateRig::End::Returned) << c.name;
    EXPECT_EQ(result.kind, c.kind) << c.name;
    EXPECT_EQ(result.entry, c.entry) << c.name;
    EXPECT_EQ(r.folderNames(), namesBefore) << c.name;
    // No case here gets as far as the positioning loop, so both pages can be compared whole: not
    // even the border may have been drawn.
    EXPECT_TRUE(r.page(0) == before.page0 && r.page(1) == before.page1) << c.name;
  }
}

TEST(CreateCommand, AnEmptySourceListShowsItsTitleAlone) {
  CreateRig r;
  // All five files of the source go, the four planes and the palette, so that none of them can
  // bring the name into the list.
  for (const char* ext : {".B1", ".R1", ".G1", ".E1", ".RGB"}) std::filesystem::remove(r.folder / (std::string("SRC") + ext));
  bool titleAlone = false;
  r.then([&] { titleAlone = screenHas(r.m, "BETA FILE") && !screenHas(r.m, ".B1"); });
  r.press(scan::kEsc);
  CommandResult result;
  EXPECT_EQ(r.run([&] { result = CreatePuzzleData(r.g); }), CreateRig::End::Returned);
  EXPECT_TRUE(titleAlone);
  EXPECT_EQ(result.kind, CommandResult::kReopen);
}

TEST(CreateCommand, NamesThatCannotBeWrittenAreReportedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string typed;
    const char* message;
  } cases[] = {
      {"an empty name", "", "ファイル名が入力されていません"},
      {"blanks only", "   ", "ファイル名が入力されていません"},
      {"a wildcard", "A*B", "このファイル名は使えません"},
      {"a path", "..\\X", "このファイル名は使えません"},
      {"a device name", "CON", "このファイル名は使えません"},
      {"two dots", "A.B.C", "このファイル名は使えません"},
  };
  for (const Case& c : cases) {
    CreateRig r;
    const Before before = Snapshot(r);
    const auto namesBefore = r.folderNames();
    ChooseAndName(r, c.typed);
    // No positioning follows: the steps end with the name.
    EXPECT_EQ(r.run([&] { CreatePuzzleData(r.g); }), CreateRig::End::Returned) << c.name;
    EXPECT_EQ(r.folderNames(), namesBefore) << c.name;
    EXPECT_TRUE(BoxOpen(r.g)) << c.name;
    EXPECT_TRUE(screenHas(r.m, c.message)) << c.name;
    // Two messages are expected together: the reason, which differs from case to case, and the
    // line saying that no puzzle was made.
    EXPECT_TRUE(screenHas(r.m, "パズルデータは作成しませんでした")) << c.name;
    // Under the box, the game screen is as it was.
    CloseBox(r.g);
    EXPECT_TRUE(r.page(0) == before.page0 && r.page(1) == before.page1) << c.name;
  }
}

// Runs the whole command with the frame at "5"; `during` runs inside the positioning
// loop.
CreateRig::End CreateCentred(CreateRig& r, const std::string& name, std::function<void()> during = {}) {
  // The whole input is queued before the command starts and is taken up as the command asks for
  // it, so the order of these calls is the order in which the user acts.
  ChooseAndName(r, name);
  r.typeText("5");
  if (during) r.then(during);
  r.press(scan::kReturn);
  return r.run([&] { CreatePuzzleData(r.g); });
}

TEST(CreateCommand, SwapModeGivesTheSameFileAndItsFilesLiveOnlyDuringTheCreation) {
  CreateRig plain;
  // A first rig without a heap limit gives the reference file, which both creations in swap mode
  // must reproduce byte for byte.
  ASSERT_EQ(CreateCentred(plain, "PIC"), CreateRig::End::Returned);
  const auto expected = plain.fileBytes("PIC.GR4");
  ASSERT_EQ(expected.size(), kPuzzleFileBytes);
  EXPECT_EQ(plain.g.SwapMode, 0);

  CreateRig r;
  const Before before = Snapshot(r);
  // Room for one strip but not for three.
  r.p.setHeapBudget(before.heap + kStripBytes * 2);
  bool swapFilesDuring = false;
  ASSERT_EQ(CreateCentred(r, "PIC", [&] { swapFilesDuring = r.swapFilesPresent(3); }), CreateRig::End::Returned);
  EXPECT_NE(r.g.SwapMode, 0);
  EXPECT_TRUE(swapFilesDuring) << "the three swap files exist while the frame is placed";
  EXPECT_TRUE(r.swapFilesPresent(0)) << "and are gone after";
  EXPECT_TRUE(r.fileBytes("PIC.GR4") == expected) << "the same file as without swap mode";
  EXPECT_TRUE(r.page(0) == before.page0);
  EXPECT_TRUE(r.pictureArea(1) == before.area1);
  EXPECT_EQ(r.p.heapUsed(), before.heap);
  EXPECT_FALSE(r.p.trapArmed()) << "the creation's trap does not outlive it";

  // Swap mode stays on, even with memory to spare.
  r.p.setHeapBudget(before.heap + kStripBytes * 10);
  // Reset, or the value left by the first creation would pass the check for the second.
  swapFilesDuring = false;
  ASSERT_EQ(CreateCentred(r, "PIC2", [&] { swapFilesDuring = r.swapFilesPresent(3); }), CreateRig::End::Returned);
  EXPECT_TRUE(swapFilesDuring);
  EXPECT_TRUE(r.fileBytes("PIC2.GR4") == expected);
}

TEST(CreateCommand, ALaterErrorIsNotSwallowedAsSwapMode) {
  CreateRig r;
  r.p.setHeapBudget(r.p.heapUsed() + kStripBytes * 2);
  ASSERT_EQ(CreateCentred(r, "PIC"), CreateRig::End::Returned);
  EXPECT_FALSE(r.p.trapArmed());
  // A full disk later on ends the program as any untrapped error does.
  EXPECT_THROW(r.p.RaiseError(platform::err::kDiskFull), platform::ProgramEnd);

  // The game's error trap, armed before the creation, is in force again after it.
  CreateRig armed;
  // The same shortage of memory as above, so that the creation goes through its own trap while the
  // game's is already armed.
  armed.p.setHeapBudget(armed.p.heapUsed() + kStripBytes * 2);
  ArmErrorTrap(armed.g);
  armed.typeText("5");
  armed.press(scan::kReturn);
  // Called without the dialogue, so the source and the name are passed in and only the two
  // positioning keys are queued.
  EXPECT_EQ(ComposePicture(armed.g, "SRC.B1", "PIC").outcome, CreationOutcome::kWritten);
  EXPECT_TRUE(armed.p.trapArmed());
  // Cleared first, so that a 1 below can only come from the error raised on the next line.
  armed.g.gs.DeviceErrorFlag = 0;
  armed.p.RaiseError(platform::err::kDiskNotReady);
  EXPECT_EQ(armed.g.gs.DeviceErrorFlag, 1) << "the game's error trap, not the creation's";
}

// The creation's failures: each leaves no puzzle, no swap file, the game screen as it
// was, and a box that says what went wrong.
TEST(CreateCommand, FailuresStopTheCreationAndLeaveTheScreen) {
  // kPlenty sets no budget. kOneStrip allows the heap two strips' worth, which forces swap mode,
  // and kNoStrip about two thirds of one strip, too little even for that.
  enum Memory { kPlenty, kOneStrip, kNoStrip };
  struct Case {
    const char* name;
    Memory memory;
    // May be empty, for a failure that comes from memory alone; it is tested before it is called.
    std::function<void(machine::HostFiles::Faults&)> fault;
    const char* message;
    // Decides two things: whether the positioning keys are queued, and whether page 1 can be
    // compared whole.
    bool positioned;  // the frame was shown before the failure
  } cases[] = {
      {"no room for one strip", kNoStrip, nullptr, "メモリが足りません", false},
      {"a swap file cannot be written", kOneStrip,
       [](auto& f) { f.diskFullAfter = int64_t(kStripBytes + 4000); }, "作業ファイルを書き込めません", false},
      {"a swap file cannot be read back", kOneStrip, [](auto& f) { f.readErrorAt = 100; },
       "作業ファイルを書き込めません", false},
      {"a write-protected disk in swap mode", kOneStrip, [](auto& f) { f.writeProtected = true; },
       "作業ファイルを書き込めません", false},
      {"the puzzle file cannot be written whole", kPlenty, [](auto& f) { f.diskFullAfter = 30000; },
       "ファイルを書き込めませんでした", true},
      {"a write-protected disk", kPlenty, [](auto& f) { f.writeProtected = true; }, "ファイルを書き込めませんでした",
       true},
  };
  for (const Case& c : cases) {
    CreateRig r;
    const Before before = Snapshot(r);
    const auto namesBefore = r.folderNames();
    // The limits take effect while the name is being typed: the dialogue has had room.
    ChooseAndName(r, "PIC", [&] {
      // Counted from the heap in use before the command, not from what the dialogue holds at this
      // moment.
      if (c.memory == kOneStrip) r.p.setHeapBudget(before.heap + kStripBytes * 2);
      if (c.memory == kNoStrip) r.p.setHeapBudget(before.heap + kStripBytes / 3 * 2);
      if (c.fault) c.fault(r.m.dos.hostFiles().faults);
    });
    if (c.positioned) {
      r.typeText("5");
      r.press(scan::kReturn);
    }
    EXPECT_EQ(r.run([&] { CreatePuzzleData(r.g); }), CreateRig::End::Returned) << c.name << " error " << r.p.lastError();
    // The faults are lifted as soon as the run is over, so that they cannot affect the checks and
    // the closing of the box.
    r.m.dos.hostFiles().faults = {};
    EXPECT_EQ(r.folderNames(), namesBefore) << c.name << ": no puzzle and no swap file left";
    EXPECT_TRUE(screenHas(r.m, c.message)) << c.name;
    EXPECT_TRUE(screenHas(r.m, "パズルデータは作成しませんでした")) << c.name;
    EXPECT_TRUE(BoxOpen(r.g)) << c.name;
    // Under the box, the game screen is as it was.
    CloseBox(r.g);
    EXPECT_EQ(r.pageDifference(0, before.page0), "none") << c.name;
    EXPECT_TRUE(r.pictureArea(1) == before.area1) << c.name;
    if (!c.positioned) {
      EXPECT_TRUE(r.page(1) == before.page1) << c.name << ": page 1 untouched";
    }
    EXPECT_FALSE(r.p.trapArmed()) << c.name;
  }
}

TEST(CreateCommand, ASwapFileLostDuringTheCreationIsReported) {
  CreateRig r;
  const Before before = Snapshot(r);
  r.p.setHeapBudget(before.heap + kStripBytes * 2);
  // One of the three swap files is deleted while the frame is being placed, after the strips were
  // written out and before they are read back.
  ASSERT_EQ(CreateCentred(r, "PIC", [&] { std::filesystem::remove(r.folder / "BACKUP.$$2"); }),
            CreateRig::End::Returned);
  EXPECT_TRUE(r.exists("PIC.GR4")) << "the puzzle was written before the strips came back";
  EXPECT_TRUE(screenHas(r.m, "作業ファイルを読み込めません"));
  // The swap files that were not lost must be cleared away too, although reading them back was cut
  // short.
  EXPECT_TRUE(r.swapFilesPresent(0));
  CloseBox(r.g);
  EXPECT_TRUE(r.page(0) == before.page0);
  // The strips that came back are in place.
  const PlaneImage area = r.pictureArea(1);
  // Only rows 0 to 119 are compared, since the strips after the first cannot all be restored. The
  // flag is part of both loop conditions, so the first differing pixel ends the search.
  bool firstStrip = true;
  for (int j = 0; j < 120 && firstStrip; ++j)
    for (int i = 0; i < 360 && firstStrip; ++i) firstStrip = area.pixel(i, j) == before.area1.pixel(i, j);
  EXPECT_TRUE(firstStrip);
}

TEST(CreateCommand, ASourceWithoutPaletteFirstAfterStartUpGivesAnAllZeroPalette) {
  CreateRig r;
  // Only the palette file is removed; the planes remain, so the picture must still come out right
  // while the palette is all zeros.
  std::filesystem::remove(r.folder / "SRC.RGB");
  ASSERT_EQ(CreateCentred(r, "PIC"), CreateRig::End::Returned);
  const auto file = decodePuzzleRecords(r.fileBytes("PIC.GR4"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->palette, PaletteTable{});
  EXPECT_TRUE(file->picture == sourceBlock(140, 20));
}

TEST(CreateCommand, AnExistingPuzzleOfTheNameIsOverwritten) {
  CreateRig r;
  // The old file is 500 bytes longer than a puzzle and holds no valid data, so the new one has to
  // take the place of something larger than itself.
  r.writeFile("PIC.GR4", std::string(kPuzzleFileBytes + 500, 'x'));
  ASSERT_EQ(CreateCentred(r, "PIC"), CreateRig::End::Returned);
  const auto file = decodePuzzleRecords(r.fileBytes("PIC.GR4"));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->picture == sourceBlock(140, 20));
}

}  // namespace
}  // namespace tx::game
