/*
 * Makes a drive with makeDefaultDrive, reads its files back from disk and passes them to the
 * game's own decoders, so that what is checked is what the game would load. The tests on the
 * DefaultDrive fixture share one directory and one list of written names, made before the first of
 * them runs; they only read it, except for a repeat run that must write nothing. The tests on
 * files the user placed or changed, and on the two languages, work in directories of their own
 * because they add, edit and remove files between runs. In those the order of steps matters, as
 * each run is judged by what the one before it left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "backup/formats/backup-text.h"
#include "machine/charset/charset.h"
#include "pictures/formats/intro-file.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/palette.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/formats/screen-files.h"
#include "puzzle/board.h"
#include "temp-dir.h"
#include "tools/default-drive.h"

namespace tx::tools {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// Base names, to which the tests add .GR4 for the picture and .DAT for the introduction. TRAINING
// is left out because its picture ends in .GRT, so a loop over this list would look for a file
// that is not made.
const std::vector<std::string> kPuzzles = {"STILLIFE", "SUNSET", "FRACTAL", "HARBOUR", "MOSAIC", "MAP"};

// One drive made once for the whole suite: making it takes a few seconds.
class DefaultDrive : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite and builds a new fixture object
  // for each test, so what is shared has to be static.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    written_ = new std::vector<std::string>(makeDefaultDrive(dir_->path).written);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete written_;
  }
  // Reads from disk on each call and returns a fresh vector, so a test can change its copy without
  // touching the shared drive.
  static std::vector<uint8_t> file(const std::string& name) { return readBytes(dir_->path / name); }
  static TempDir* dir_;
  static std::vector<std::string>* written_;
};
TempDir* DefaultDrive::dir_ = nullptr;
std::vector<std::string>* DefaultDrive::written_ = nullptr;

TEST_F(DefaultDrive, MakesEveryFileWithItsSize) {
  // One 640 x 400 bit plane is 640 * 400 / 8 = 32,000 bytes. A puzzle is 361 records of 180 bytes,
  // 64,980 in all: a header, then 360 lines of four 45-byte plane rows.
  std::map<std::string, size_t> sizes = {{"GAMEN1.DAT", 32000}, {"GAMEN2.DAT", 32000}, {"KORVIN.PIC", 7 + 12004},
                                         {"TRAINING.GRT", 64980}, {"LAKE.B1", 32000},    {"LAKE.R1", 32000},
                                         {"LAKE.G1", 32000},      {"LAKE.E1", 32000},    {"LAKE.RGB", 48},
                                         {"MARBLES.B1", 32000},   {"MARBLES.R1", 32000}, {"MARBLES.G1", 32000},
                                         {"MARBLES.E1", 32000}};
  for (const std::string& p : kPuzzles) sizes[p + ".GR4"] = 64980;
  for (const auto& [name, size] : sizes) {
    // The report and the disk are checked separately: a file written but not reported fails here,
    // and one reported but not written makes file_size throw, which fails the test as well.
    EXPECT_TRUE(std::count(written_->begin(), written_->end(), name)) << name << " not reported";
    EXPECT_EQ(fs::file_size(dir_->path / name), size) << name;
  }
  for (const char* name : {"TRAINING.DAT", "TRAINING.BKT", "MARBLES.PAL"})
    EXPECT_TRUE(fs::exists(dir_->path / name)) << name;
  // Every file is a DOS name in upper case, so the machine's drive finds it.
  for (const std::string& name : *written_) EXPECT_EQ(name, machine::sjisToUtf8(name)) << name;
}

TEST_F(DefaultDrive, PuzzlesHaveSignaturePaddedPalettesAndPanelsThatDiffer) {
  std::set<std::vector<uint8_t>> pictures;
  for (std::string name : kPuzzles) {
    std::vector<uint8_t> f = file(name + ".GR4");
    ASSERT_EQ(f.size(), 64980u) << name;
    // The header record is four fields of 45 bytes. The first holds these 26 characters, then 19
    // spaces.
    EXPECT_EQ(std::string(f.begin(), f.begin() + 26), "Tesserix Ver.3.1 By KORVIN") << name;
    for (size_t k = 26; k < 45; ++k) EXPECT_EQ(f[k], ' ') << name << " signature " << k;
    // Fields 1 to 3 start at bytes 45, 90 and 135. Each has 16 values of at most 15 and then 29
    // spaces, which ends the header at byte 180.
    for (size_t field = 1; field <= 3; ++field) {
      for (size_t k = 0; k < 16; ++k) EXPECT_LE(f[45 * field + k], 15) << name << " field " << field;
      for (size_t k = 16; k < 45; ++k) EXPECT_EQ(f[45 * field + k], ' ') << name << " field " << field;
    }
    auto data = game::decodePuzzleRecords(f);
    ASSERT_TRUE(data);
    // The set drops a picture equal to an earlier one, so the size check after the loop fails if
    // two puzzles came out the same.
    pictures.insert(f);
    // In every division the game offers no two panels look the same, so every panel has
    // a home the player can find.
    std::vector<uint8_t> idx = game::indicesFromPlanes(data->picture);
    for (int n : game::kGridSizes) {
      // The panel side in pixels. For n = 3 it is 120, and the panel at px = 1, py = 2 starts at
      // index 240 * 360 + 120 = 86,520.
      const int step = 360 / n;
      std::set<std::vector<uint8_t>> panels;
      for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
          std::vector<uint8_t> panel;
          for (int y = 0; y < step; ++y)
            for (int x = 0; x < step; ++x) panel.push_back(idx[size_t((py * step + y) * 360 + px * step + x)]);
          panels.insert(panel);
        }
      // Panels are compared pixel for pixel. Two equal ones share a place in the set, so its size
      // falls below n * n.
      EXPECT_EQ(panels.size(), size_t(n * n)) << name << ": panels alike at " << n << " x " << n;
    }
    // The picture uses most of its palette.
    std::set<uint8_t> used(idx.begin(), idx.end());
    EXPECT_GE(used.size(), 12u) << name;
    // Introduction: one to three Shift-JIS lines, each with Japanese in it.
    std::vector<uint8_t> intro = file(name + ".DAT");
    std::vector<std::string> lines = game::parseIntro(std::string(intro.begin(), intro.end()));
    EXPECT_GE(lines.size(), 1u) << name;
    EXPECT_LE(lines.size(), 3u) << name;
    for (const std::string& l : lines) {
      // In Shift-JIS a first byte above 0x80 starts a Japanese character, where ASCII stays below.
      // The cast is needed because char may be signed. An empty line gives a zero byte here and
      // fails too.
      EXPECT_GT(uint8_t(l[0]), 0x80) << name;
      EXPECT_LE(l.size(), 38u) << name << ": the introduction box shows 38 bytes of a line";
      // These three bytes are U+FFFD, the replacement character, in UTF-8; finding it is taken to
      // mean that some bytes had no conversion.
      EXPECT_EQ(machine::sjisToUtf8(l).find("\xEF\xBF\xBD"), std::string::npos) << name << ": not Shift-JIS";
    }
  }
  EXPECT_EQ(pictures.size(), kPuzzles.size());
}

TEST_F(DefaultDrive, TitlePictureIsARectangleImageThatFitsSixThousandThreeWords) {
  std::vector<uint8_t> f = file("KORVIN.PIC");
  auto m = game::decodeMemoryImage(f);
  ASSERT_TRUE(m);
  EXPECT_EQ(f[0], 0xFD);
  // With the seven bytes in front of the data this makes the 12,011 bytes of the file. 12,004
  // bytes are 6,002 words, one below the limit on the next line.
  EXPECT_EQ(m->length, 12004);
  EXPECT_LE(size_t(m->length), size_t(game::rectImageWords(240, 100) + 1) * 2);  // 6,003 words
  auto img = game::decodeRectImage(m->data);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 240);
  EXPECT_EQ(img->height, 100);
  std::map<int, int> count;
  for (uint8_t c : game::indicesFromPlanes(*img)) ++count[c];
  // Entries 1 to 6 must each cover more than 50 pixels. Entries 0 and 7 may appear as well, but no
  // amount of them is asked for.
  for (int c : {1, 2, 3, 4, 5, 6}) EXPECT_GT(count[c], 50) << "entry " << c;
  for (auto [c, n] : count) EXPECT_LE(c, 7) << "entry " << c << " is outside the cycled and faded ones";
}

TEST_F(DefaultDrive, ScreenFilesUseFourColoursAndCarryTheFrames) {
  game::PlaneImage s = game::decodeScreenFiles(file("GAMEN1.DAT"), file("GAMEN2.DAT"));
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      int c = s.pixel(x, y);
      // ASSERT leaves the test at the first wrong pixel; EXPECT could print a message for each of
      // the 256,000.
      ASSERT_TRUE(c == 0 || c == 7 || c == 8 || c == 15) << x << "," << y;
    }
  // Gives the share of lit pixels along the four sides of a rectangle, both corners included. A
  // corner pixel lies on two sides and is counted twice in both sums, so a complete outline still
  // gives exactly 1.0.
  auto outline = [&](int x0, int y0, int x1, int y1) {
    int drawn = 0, all = 0;
    for (int x = x0; x <= x1; ++x) all += 2, drawn += (s.pixel(x, y0) != 0) + (s.pixel(x, y1) != 0);
    for (int y = y0; y <= y1; ++y) all += 2, drawn += (s.pixel(x0, y) != 0) + (s.pixel(x1, y) != 0);
    return double(drawn) / all;
  };
  EXPECT_EQ(outline(0, 16, 639, 399), 1.0);
  EXPECT_EQ(outline(1, 17, 638, 398), 1.0);
  EXPECT_EQ(outline(28, 24, 395, 391), 1.0);
  // Each side is 364 pixels, 1,456 in all, so the tolerance accepts 656 to 800 lit ones. That
  // leaves room for how the dots meet at the corners.
  EXPECT_NEAR(outline(30, 26, 393, 389), 0.5, 0.05);  // dotted
  // Dark ground where text sits: the menu bar, the picture area and the status panel.
  auto dark = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (s.pixel(x, y) != 0) return false;
    return true;
  };
  EXPECT_TRUE(dark(0, 0, 639, 15));
  // Columns 32 to 391 and rows 28 to 387 are 360 each, the size of a puzzle picture.
  EXPECT_TRUE(dark(32, 28, 391, 387));
  // Text cells are 8 x 16 pixels and counted from 1: column 57 starts at 56 * 8 = 448, row 15 at
  // 14 * 16 = 224, and row 23 ends at 23 * 16 - 1 = 367.
  EXPECT_TRUE(dark(448, 224, 631, 367));  // rows 15-23 from column 57
  // Something is drawn above the panel: the name of the game.
  int lit = 0;
  // The region is 232 x 192 pixels, 44,544 in all, so the bound asks for a little over three
  // percent of it in colour 15.
  for (int y = 24; y < 216; ++y)
    for (int x = 404; x < 636; ++x) lit += s.pixel(x, y) == 15;
  EXPECT_GT(lit, 1500);
}

TEST_F(DefaultDrive, EachPuzzleDropsIntoThePictureAreaOfTheGameScreen) {
  // As the game draws a loaded puzzle: the background from the screen files, then the
  // line records straight into the planes at byte 2244 + 80 y.
  const game::PlaneImage background = game::decodeScreenFiles(file("GAMEN1.DAT"), file("GAMEN2.DAT"));
  for (std::string name : {"STILLIFE.GR4", "SUNSET.GR4", "FRACTAL.GR4", "HARBOUR.GR4", "MOSAIC.GR4", "MAP.GR4",
                           "TRAINING.GRT"}) {
    auto data = game::decodePuzzleRecords(file(name));
    ASSERT_TRUE(data) << name;
    // A new copy for each puzzle, so that nothing of the previous picture can hide a gap in this
    // one.
    game::PlaneImage screen = background;
    std::vector<uint8_t> f = file(name);
    // Byte 2244 is 28 * 80 + 4, that is row 28, column 32. In the file, y + 1 steps over the
    // header record; the last copy starts at 180 * 360 + 135 = 64,935 and ends exactly at 64,980.
    for (int y = 0; y < 360; ++y)
      for (size_t p = 0; p < 4; ++p)
        std::copy_n(f.begin() + long(180 * size_t(y + 1) + 45 * p), 45,
                    screen.plane[p].begin() + long(2244 + 80 * size_t(y)));
    // The raw copy goes round the decoder, so equality shows that the file's rows already have the
    // layout of the screen planes.
    EXPECT_EQ(game::pictureAreaOf(screen), data->picture) << name;
    // The frame around the area is untouched and the picture reaches its corners.
    for (auto [x, y] : {std::pair{28, 24}, {395, 391}, {0, 16}})
      EXPECT_EQ(screen.pixel(x, y), background.pixel(x, y)) << name;
    EXPECT_EQ(screen.pixel(32, 28), data->picture.pixel(0, 0)) << name;
    EXPECT_EQ(screen.pixel(391, 387), data->picture.pixel(359, 359)) << name;
  }
}

TEST_F(DefaultDrive, TrainingBoardIsAThreeByThreeLevelOneGameNearlySolved) {
  std::vector<uint8_t> f = file("TRAINING.BKT");
  game::BackupParse p = game::parseBackupText(std::string(f.begin(), f.end()));
  // ASSERT, because the lines below read p.record, which a failed parse need not fill.
  ASSERT_EQ(p.error, game::BackupError::kNone) << game::describe(p.error);
  EXPECT_EQ(p.record->gridSize, 3);
  EXPECT_EQ(p.record->level, 1);
  EXPECT_EQ(p.record->moveCount, 0);
  EXPECT_TRUE(fs::exists(dir_->path / p.record->puzzleName)) << p.record->puzzleName;
  int home = 0;
  // Counts the panels that are at home: place k, from 0, holds panel k + 1. A solved board counts
  // nine, so the test for fewer makes sure something is left to do.
  for (int k = 0; k < 9; ++k) home += p.record->board[size_t(k)] == k + 1;
  EXPECT_LT(home, 9);
  EXPECT_GT(p.record->targetCount, 0);
  EXPECT_LE(p.record->targetCount, 3);
  EXPECT_TRUE(game::decodePuzzleRecords(file("TRAINING.GRT")));
}

TEST_F(DefaultDrive, SourcePalettesParse) {
  game::PaletteTable rgb, pal;
  EXPECT_TRUE(game::parseRgb(file("LAKE.RGB"), rgb));
  std::vector<uint8_t> text = file("MARBLES.PAL");
  EXPECT_EQ(game::parsePal(std::string(text.begin(), text.end()), pal), 16);
  // Compared with a default table to catch a parser that reports success and fills in nothing.
  EXPECT_NE(rgb, game::PaletteTable{});
  EXPECT_NE(pal, game::PaletteTable{});
}

TEST_F(DefaultDrive, SameBytesEveryTimeAndASecondRunWritesNothing) {
  TempDir other;
  makeDefaultDrive(other.path);
  for (const std::string& name : *written_) EXPECT_EQ(readBytes(other.path / name), file(name)) << name;
  // This runs on the shared directory itself. The other fixture tests are not disturbed, as the
  // run is expected to leave every file as it is.
  const DriveReport again = makeDefaultDrive(dir_->path);
  EXPECT_TRUE(again.written.empty());
  EXPECT_TRUE(again.ok());
}

TEST(DefaultDriveKeeps, BackupForeignFilesAndChangedFiles) {
  TempDir d;
  writeBytes(d.path / "BACKUP.XXX", "MINE.GR4\r\n");
  writeBytes(d.path / "SUNSET.GR4", "the user's own picture");
  // DOS names ignore case, so this file has to count as MAP.GR4 even where the file system tells
  // the two names apart.
  writeBytes(d.path / "map.gr4", "another of the user's, in lower case");
  const DriveReport firstRun = makeDefaultDrive(d.path);
  EXPECT_TRUE(firstRun.ok());
  const std::vector<std::string>& first = firstRun.written;
  EXPECT_EQ(std::count(first.begin(), first.end(), "SUNSET.GR4"), 0);
  EXPECT_EQ(std::count(first.begin(), first.end(), "MAP.GR4"), 0);
  // Shows that the run did make files, without which the two checks for absent names would prove
  // little.
  EXPECT_TRUE(std::count(first.begin(), first.end(), "FRACTAL.GR4"));
  // No default introduction beside the player's own puzzle: it would describe ours.
  EXPECT_FALSE(fs::exists(d.path / "SUNSET.DAT"));
  EXPECT_FALSE(fs::exists(d.path / "MAP.DAT"));
  EXPECT_TRUE(fs::exists(d.path / "FRACTAL.DAT"));
  auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  EXPECT_EQ(text(readBytes(d.path / "BACKUP.XXX")), "MINE.GR4\r\n");
  EXPECT_EQ(text(readBytes(d.path / "SUNSET.GR4")), "the user's own picture");
  EXPECT_EQ(text(readBytes(d.path / "map.gr4")), "another of the user's, in lower case");
  // Where the file system ignores case, MAP.GR4 exists but is the user's own file under another
  // spelling, which equivalent() lets pass. Elsewhere a separate MAP.GR4 must not have appeared.
  EXPECT_FALSE(fs::exists(d.path / "MAP.GR4") && !fs::equivalent(d.path / "MAP.GR4", d.path / "map.gr4"));

  // One of ours that the user changed stays changed; one that went missing comes back.
  writeBytes(d.path / "FRACTAL.GR4", "edited");
  std::vector<uint8_t> mosaic = readBytes(d.path / "MOSAIC.GR4");
  fs::remove(d.path / "MOSAIC.GR4");
  std::vector<std::string> second = makeDefaultDrive(d.path).written;
  // The whole list is compared, so the run may not rewrite the edited FRACTAL.GR4 or add the
  // introductions that were held back the first time.
  EXPECT_EQ(second, std::vector<std::string>{"MOSAIC.GR4"});
  EXPECT_EQ(text(readBytes(d.path / "FRACTAL.GR4")), "edited");
  EXPECT_EQ(readBytes(d.path / "MOSAIC.GR4"), mosaic);
  EXPECT_EQ(text(readBytes(d.path / "BACKUP.XXX")), "MINE.GR4\r\n");
}

}  // namespace
}  // namespace tx::tools

namespace tx::tools {
namespace {

// The introductions of a drive made in English, and a drive made in one language that
// is made again in the other: the first language's introductions stay.
TEST(DefaultDriveLanguage, EnglishIntroductionsFitTheJapaneseAndADriveKeepsItsOwn) {
  const std::vector<DriveFile> ja = defaultIntroductions(DriveLanguage::kJapanese);
  const std::vector<DriveFile> en = defaultIntroductions(DriveLanguage::kEnglish);
  // Both lists are walked with one index below, so a difference in length has to end the test
  // here.
  ASSERT_EQ(ja.size(), en.size());
  for (size_t i = 0; i < ja.size(); ++i) {
    ASSERT_EQ(ja[i].name, en[i].name);
    const std::vector<std::string> jaLines = game::parseIntro(std::string(ja[i].bytes.begin(), ja[i].bytes.end()));
    const std::vector<std::string> enLines = game::parseIntro(std::string(en[i].bytes.begin(), en[i].bytes.end()));
    ASSERT_EQ(jaLines.size(), enLines.size()) << en[i].name;
    for (size_t k = 0; k < enLines.size(); ++k) {
      // The Japanese lines of the six puzzles are held to 38 bytes by the puzzle test, so an
      // English line no longer than its counterpart fits the same box.
      EXPECT_LE(enLines[k].size(), jaLines[k].size()) << enLines[k];
      for (char c : enLines[k]) EXPECT_LT(uint8_t(c), 0x80) << enLines[k];
    }
  }
  TempDir d;
  ASSERT_TRUE(makeDefaultDrive(d.path, DriveLanguage::kEnglish).ok());
  for (const DriveFile& f : en) EXPECT_EQ(readBytes(d.path / f.name), f.bytes) << f.name;
  // Made again in Japanese: nothing is written, the English stays.
  const DriveReport again = makeDefaultDrive(d.path, DriveLanguage::kJapanese);
  EXPECT_TRUE(again.ok());
  EXPECT_TRUE(again.written.empty());
  for (const DriveFile& f : en) EXPECT_EQ(readBytes(d.path / f.name), f.bytes) << f.name;
  // An introduction that went missing comes back in the language asked for.
  fs::remove(d.path / "MAP.DAT");
  makeDefaultDrive(d.path, DriveLanguage::kJapanese);
  // Only MAP.DAT is compared with the Japanese text; the other introductions are still the English
  // ones from the first run.
  for (const DriveFile& f : ja) {
    if (f.name == "MAP.DAT") {
      EXPECT_EQ(readBytes(d.path / f.name), f.bytes);
    }
  }
}

}  // namespace
}  // namespace tx::tools
