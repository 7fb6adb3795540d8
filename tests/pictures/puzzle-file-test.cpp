// The puzzle data file: what the writer puts on disk, what the loader draws from it,
// and the loader's answer to a file that is not there or cut short.
#include <gtest/gtest.h>

#include "machine/dos/host-files.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/puzzle-file.h"
#include "support/play-fixture.h"

namespace tx::game::playtest {
namespace {

// The picture reaches the writer through the picture area of page 0, the palette through the
// argument. The bytes on disk are compared with encodePuzzleRecords first, so an error that writer
// and loader share cannot cancel out in the round trip.
TEST(PlayPuzzleFile, WrittenAndLoadedBackRestoresPictureAndPaletteBitForBit) {
  PlayRig rig;
  const PlaneImage picture = testPicture(5);
  const PaletteTable palette = testPalette();
  rig.setPictureArea(0, picture);
  EXPECT_EQ(WritePuzzleFile(rig.g, "ROUND", palette), "ROUND.GR4");
  const std::string bytes = rig.readFile("ROUND.GR4");
  ASSERT_EQ(bytes.size(), kPuzzleFileBytes);
  const std::vector<uint8_t> want = encodePuzzleRecords(picture, palette);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want);
  // Signature and palette fields are padded with spaces, not zeros.
  EXPECT_EQ(bytes.substr(0, kPuzzleSignature.size()), kPuzzleSignature);
  // Each of the four fields of the header record is 45 bytes. Padding starts after the signature
  // in field 0 and after the 16 palette bytes in the others: for field 2 the loop covers bytes 106
  // to 134.
  for (size_t field = 0; field < 4; ++field) {
    const size_t from = field * 45 + (field == 0 ? kPuzzleSignature.size() : 16);
    for (size_t i = from; i < (field + 1) * 45; ++i) ASSERT_EQ(bytes[i], ' ') << "byte " << i;
  }

  // Picture, hardware palette and CurrentPalette are all overwritten before loading; otherwise the
  // values left from the first half would let a loader that restores nothing pass.
  rig.setPictureArea(0, testPicture(9));
  for (int i = 0; i < 16; ++i) rig.p.SetPalette(i, 0);
  rig.g.CurrentPalette = {};
  ASSERT_TRUE(LoadPuzzleFile(rig.g, "ROUND.GR4"));
  EXPECT_TRUE(rig.pictureArea(0) == picture);
  EXPECT_EQ(rig.g.CurrentPalette, palette);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.p.paletteEntry(i), palette.colourCode(i)) << "entry " << i;
  EXPECT_EQ(rig.p.drawnPage(), 0);
  EXPECT_EQ(rig.p.shownPage(), 0);
}

// Only a complete .GR4 ending, in capitals or small letters, counts as present. X.GR therefore
// gets a second ending and becomes X.GR.GR4, while pic.gr4 keeps its case.
TEST(PlayPuzzleFile, TheWriterCompletesTheName) {
  struct Case {
    const char* typed;
    const char* written;
  } cases[] = {{"AB", "AB.GR4"},          {"ABC", "ABC.GR4"},     {"PICTURE", "PICTURE.GR4"},
               {"PICTURE.GR4", "PICTURE.GR4"}, {"pic.gr4", "pic.gr4"}, {"X.GR", "X.GR.GR4"},
               {"A.GR4", "A.GR4"}};
  for (const Case& c : cases) EXPECT_EQ(CompletePuzzleName(c.typed), c.written) << c.typed;
}

// A refused name is reported by an empty return value, and must leave the folder empty. The parent
// folder is checked too, because ../ESCAPE would otherwise land there unnoticed.
TEST(PlayPuzzleFile, ANameOutsideTheFolderWritesNothing) {
  for (const char* name : {"../ESCAPE", "SUB\\FILE", "CON", "", "TOOLONGNAME"}) {
    PlayRig rig;
    EXPECT_EQ(WritePuzzleFile(rig.g, name, testPalette()), "") << name;
    EXPECT_TRUE(std::filesystem::is_empty(rig.folder)) << name;
    EXPECT_FALSE(std::filesystem::exists(rig.folder.parent_path() / "ESCAPE.GR4")) << name;
  }
}

// The 360 picture lines at 18 a cell give 20 cells, columns 53 to 72, exactly as wide as the scale
// text. The attribute lookup counts columns from 0, hence c - 1.
TEST(PlayPuzzleFile, TheProgressBarFillsOneCellPerEighteenLines) {
  PlayRig rig;
  WritePuzzleFile(rig.g, "BAR", testPalette());
  EXPECT_EQ(rowText(rig.m, 19, 53, 20), std::string("0%---+--50%--+--100%"));
  const uint8_t bar = platform::Platform::attributeOf(0, 4);
  for (int c = 53; c < 73; ++c) EXPECT_EQ(rig.m.text.attr(17, c - 1), bar) << "column " << c;
  // Column 73 must keep another attribute, which catches a bar that runs one cell too far.
  EXPECT_NE(rig.m.text.attr(17, 73 - 1), bar);
}

// The small-letter name still counts as a successful load, although the picture area stays as it
// was. The introduction is read regardless, so its lines must arrive even when nothing is drawn.
TEST(PlayPuzzleFile, OnlyUpperCasePictureNamesAreDrawnButTheIntroductionAlwaysFollows) {
  PlayRig rig;
  rig.writePuzzle("LOW.GR4", 3);
  rig.writeFile("LOW.DAT", "first\r\nsecond\r\n");
  const PlaneImage before = testPicture(11);
  rig.setPictureArea(0, before);
  EXPECT_TRUE(LoadPuzzleFile(rig.g, "low.gr4"));
  EXPECT_TRUE(rig.pictureArea(0) == before);
  EXPECT_EQ(rig.g.IntroCount, 2);
  EXPECT_EQ(rig.g.IntroLines[0], "first");
}

// CheckPuzzleFile and LoadPuzzleFile must agree: the load succeeds exactly when the check gives
// kOk. One missing byte is already enough for kShort.
TEST(PlayPuzzleFile, AMissingOrShortFileLeavesTheAreaBlankAndMakesNoFile) {
  struct Case {
    const char* label;
    size_t bytes;  // of a good file; 0: no file at all
    PuzzleFileState state;
  } cases[] = {{"missing", 0, PuzzleFileState::kMissing},
               {"360 records", kPuzzleFileBytes - kPuzzleRecordBytes, PuzzleFileState::kShort},
               {"one byte short", kPuzzleFileBytes - 1, PuzzleFileState::kShort},
               {"whole", kPuzzleFileBytes, PuzzleFileState::kOk}};
  for (const Case& c : cases) {
    PlayRig rig;
    if (c.bytes) {
      std::vector<uint8_t> file = encodePuzzleRecords(testPicture(2), testPalette());
      file.resize(c.bytes);
      rig.writeFile("CUT.GR4", file);
    }
    rig.setPictureArea(0, testPicture(4));
    // Recognisable grey levels, 0x111 times 0 to 14, with entry 15 back at 0; they show below
    // whether a failed load touched the palette.
    for (int i = 0; i < 16; ++i) rig.p.SetPalette(i, 0x111 * (i % 15));
    EXPECT_EQ(CheckPuzzleFile(rig.g, "CUT.GR4"), c.state) << c.label;
    const bool ok = LoadPuzzleFile(rig.g, "CUT.GR4");
    EXPECT_EQ(ok, c.state == PuzzleFileState::kOk) << c.label;
    // A failed load clears the old picture but leaves the palette alone. The last check makes sure
    // that opening a missing file for reading does not create it.
    if (!ok) {
      EXPECT_TRUE(rig.pictureArea(0) == PlaneImage::blank(kPictureSize, kPictureSize)) << c.label;
      for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.p.paletteEntry(i), 0x111 * (i % 15)) << c.label;
      EXPECT_EQ(rig.exists("CUT.GR4"), c.bytes != 0) << c.label;
    }
  }
}

TEST(PlayPuzzleFile, AReadErrorPartWayLeavesWhatWasReadAndTheProgramGoesOn) {
  struct Case {
    const char* label;
    int64_t errorAt;
    int linesDrawn;  // picture lines read before the error
  } cases[] = {
      {"in the palette record", 10, 0},
      {"in the tenth picture line", int64_t(kPuzzleRecordBytes) * 10 + 50, 9},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    rig.writePuzzle("FAIL.GR4", 3);
    rig.setPictureArea(0, testPicture(4));
    for (int i = 0; i < 16; ++i) rig.p.SetPalette(i, 0x111 * (i % 15));
    rig.m.dos.hostFiles().faults.readErrorAt = c.errorAt;
    bool ok = true;
    EXPECT_NO_THROW(ok = LoadPuzzleFile(rig.g, "FAIL.GR4")) << c.label;
    // The fault is cleared before the checks so that it cannot affect later file access.
    rig.m.dos.hostFiles().faults = {};
    EXPECT_FALSE(ok) << c.label;
    // The test armed no trap itself, so one still armed here would have been left behind by the
    // loader.
    EXPECT_FALSE(rig.p.trapArmed()) << c.label;
    const PlaneImage shown = rig.pictureArea(0), drawn = testPicture(3);
    // The lines on both sides of the break are probed, plus one far below that must be blank. With
    // no lines drawn, linesDrawn - 1 is -1 and is skipped.
    for (int y : {0, c.linesDrawn - 1, c.linesDrawn, 200}) {
      if (y < 0) continue;
      const int want = y < c.linesDrawn ? drawn.pixel(7, y) : 0;
      EXPECT_EQ(shown.pixel(7, y), want) << c.label << ", line " << y;
    }
    if (c.linesDrawn == 0) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.p.paletteEntry(i), 0x111 * (i % 15)) << c.label;
    }
  }
}

// Items end at a comma as well as at a line end, so one line can fill two slots. At most three
// items are taken, though IntroLines keeps four slots.
TEST(PlayPuzzleFile, TheIntroductionTakesTheFirstThreeItems) {
  struct Case {
    const char* label;
    const char* text;  // nullptr: no introduction file
    std::vector<std::string> slots;
  } cases[] = {
      {"five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", {"1", "2", "3"}},
      {"one line", "only\r\n", {"only"}},
      {"a comma splits a line", "abc,def\r\n", {"abc", "def"}},
      {"no file", nullptr, {}},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    rig.writePuzzle("TRAINING.GRT");
    if (c.text) rig.writeFile("TRAINING.DAT", c.text);
    // Stale text and a count of 3 stand for an earlier picture's introduction; slots that the new
    // file does not fill must come back empty, also when there is no file.
    rig.g.IntroLines.assign(4, "stale");
    rig.g.IntroCount = 3;
    LoadPuzzleFile(rig.g, "TRAINING.GRT");
    ASSERT_EQ(rig.g.IntroCount, int(c.slots.size())) << c.label;
    ASSERT_EQ(rig.g.IntroLines.size(), 4u) << c.label;
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(rig.g.IntroLines[k], k < c.slots.size() ? c.slots[k] : "") << c.label << " slot " << k;
  }
}

}  // namespace
}  // namespace tx::game::playtest
