/*
 * Drives the importer inside the test process against temporary folders and checks what it writes,
 * says and returns. Most tests go through run, which gathers the exit status and both output
 * streams, and then read the results back with the game's own decoders; the two crop tests call
 * preparePicture directly and look at the pixels. Status 0 means success, 1 an image that could
 * not be imported and 2 a mistake in the arguments. Several tests run the importer repeatedly on
 * one folder, so their steps build on the files left by earlier ones and cannot be reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "machine/charset/charset.h"
#include "pictures/formats/intro-file.h"
#include "pictures/formats/palette.h"
#include "pictures/formats/puzzle-file.h"
#include "temp-dir.h"
#include "tools/image-encode.h"
#include "tools/import.h"

namespace tx::tools {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// An image of four coloured quadrants (red, green / blue, white) with a size the test
// picks, so that where a crop lands shows in the colours of the result.
RgbImage quadrants(int w, int h) {
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      // Integer division puts the extra column or row of an odd size into the right or bottom
      // half.
      bool right = x >= w / 2, bottom = y >= h / 2;
      // Red is set top left and bottom right, green in the right half, blue in the bottom half.
      // Bottom right thus gets all three and is white, while the other quadrants get one channel
      // each.
      p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
      p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
      p[2] = bottom ? 255 : 0;
    }
  return img;
}

// ASSERT_FALSE needs a function returning void, and on failure it leaves this helper, not the
// calling test.
void writePng(const fs::path& p, const RgbImage& img) {
  std::vector<uint8_t> png = encodePng(img);
  ASSERT_FALSE(png.empty());
  writeBytes(p, png);
}

// What one run left behind: the exit status and the complete text of both streams.
struct Outcome {
  int status;
  std::string out, err;
};
Outcome run(const std::vector<std::string>& args, const fs::path& drive) {
  std::ostringstream out, err;
  int status = runImport(args, drive, out, err);
  return {status, out.str(), err.str()};
}

// The colour shown at a picture pixel of a written puzzle file.
game::PaletteEntry shownAt(const fs::path& file, int x, int y) {
  auto data = game::decodePuzzleRecords(readBytes(file));
  EXPECT_TRUE(data);
  // The pixel is an index into the palette stored in the same file. Looking the colour up there
  // keeps the tests independent of the order in which the importer arranges its palette.
  return data->palette.entry[size_t(data->picture.pixel(x, y))];
}

TEST(Import, CropsTakeTheNamedBlockOrTheCentre) {
  const game::PaletteEntry red{15, 0, 0}, green{0, 15, 0}, blue{0, 0, 15}, white{15, 15, 15};
  RgbImage img = quadrants(400, 200);
  // Size is the side of the square block at x, y, and the two colours are those expected near its
  // corners. The centred crop of 400 x 200 covers columns 100 to 299, so it straddles the middle
  // at 200 and shows red top left and white bottom right.
  struct Case {
    const char* what;
    bool region;
    int x, y, size;
    game::PaletteEntry topLeft, bottomRight;
  };
  for (const Case& c : {Case{"centre of a wide image", false, 0, 0, 0, red, white},
                        Case{"top-right block", true, 200, 0, 100, green, green},
                        Case{"bottom-left block", true, 0, 100, 100, blue, blue},
                        Case{"straddling the middle", true, 150, 50, 100, red, white}}) {
    ImportOptions o;
    o.cropRegion = c.region, o.cropX = c.x, o.cropY = c.y, o.cropSize = c.size;
    // Without dithering the flat quadrants stay flat, so a single pixel can stand for its corner.
    o.dither = Dither::kNone;
    RgbImage out;
    std::string why;
    ASSERT_TRUE(preparePicture(img, o, out, &why)) << c.what << ": " << why;
    ASSERT_EQ(out.width, 360);
    ASSERT_EQ(out.height, 360);
    // Palette levels run from 0 to 15 and are scaled by 17 to reach 255. A tolerance below 8 is
    // less than half a step, so the neighbouring level 14, which is 238, would not pass for 15.
    auto near = [](const uint8_t* p, game::PaletteEntry e) {
      return std::abs(p[0] - e.red * 17) < 8 && std::abs(p[1] - e.green * 17) < 8 && std::abs(p[2] - e.blue * 17) < 8;
    };
    // The samples lie five pixels in from the corners: 354 is 359 - 5.
    EXPECT_TRUE(near(out.at(5, 5), c.topLeft)) << c.what;
    EXPECT_TRUE(near(out.at(354, 354), c.bottomRight)) << c.what;
  }
}

TEST(Import, CropOutsideTheImageIsAnErrorAndSourceCropsAreSixteenByTen) {
  RgbImage img = quadrants(400, 200);
  ImportOptions o;
  o.cropRegion = true;
  RgbImage out;
  std::string why;
  // Each block is too large by a single pixel: 300 + 101 = 401 columns of 400, 150 + 51 = 201 rows
  // of 200, and a block 201 high from the top.
  for (auto [x, y, size] : {std::tuple{300, 0, 101}, {0, 150, 51}, {0, 0, 201}}) {
    o.cropX = x, o.cropY = y, o.cropSize = size;
    EXPECT_FALSE(preparePicture(img, o, out, &why)) << x << "," << y << "," << size;
    EXPECT_NE(why.find("does not lie inside"), std::string::npos);
  }
  // The same options go on with cropRegion still set. For a source picture the size is the width
  // of the block, and the height follows as 10/16 of it.
  o.source = true;
  o.cropX = 0, o.cropY = 0, o.cropSize = 320;  // 320 x 200: fits
  ASSERT_TRUE(preparePicture(img, o, out, &why)) << why;
  EXPECT_EQ(out.width, 640);
  EXPECT_EQ(out.height, 400);
}

TEST(Import, NamesBecomeDosNames) {
  TempDir d;
  RgbImage img = quadrants(64, 64);
  struct Case {
    std::string file;
    std::vector<std::string> extra;
    std::string written;
  };
  // Names are put in capitals, lose their spaces and are cut to eight characters, so "holiday
  // photo 2019" ends as HOLIDAYP. CON is a device name in DOS and gets an underscore. A .gr4 given
  // with --name is not doubled, and the value may follow as a separate argument or after an equals
  // sign.
  const Case cases[] = {
      {"photo.png", {}, "PHOTO.GR4"},
      {"holiday photo 2019.png", {}, "HOLIDAYP.GR4"},
      {"con.png", {}, "CON_.GR4"},
      {"x.png", {"--name", "Summer.gr4"}, "SUMMER.GR4"},
      {"y.png", {"--name=my pic"}, "MYPIC.GR4"},
  };
  for (const Case& c : cases) {
    writePng(d.path / c.file, img);
    std::vector<std::string> args = c.extra;
    args.push_back((d.path / c.file).string());
    // Nothing has created folder A before the first run, so the importer has to make it.
    Outcome r = run(args, d.path / "A");
    EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
    EXPECT_EQ(fs::file_size(d.path / "A" / c.written), 64980u) << c.file;
    EXPECT_NE(r.out.find(c.written), std::string::npos) << c.file << ": " << r.out;
  }
}

// Two files with the same name from different folders would both become PIC.GR4. Within one run
// the second gets a number instead of being refused or overwriting the first.
TEST(Import, ABatchGetsOneNameEachAndASummary) {
  TempDir d;
  fs::create_directories(d.path / "one");
  fs::create_directories(d.path / "two");
  writePng(d.path / "one" / "pic.png", quadrants(50, 50));
  writePng(d.path / "two" / "pic.png", quadrants(60, 40));
  Outcome r = run({(d.path / "one" / "pic.png").string(), (d.path / "two" / "pic.png").string()}, d.path / "A");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(d.path / "A" / "PIC.GR4"));
  EXPECT_TRUE(fs::exists(d.path / "A" / "PIC2.GR4"));
  EXPECT_NE(r.out.find("[1/2]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[2/2]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("imported 2 of 2 images"), std::string::npos) << r.out;
}

TEST(Import, AnExistingFileIsRefusedUnlessForced) {
  TempDir d;
  writePng(d.path / "pic.png", quadrants(64, 64));
  fs::create_directories(d.path / "A");
  writeBytes(d.path / "A" / "pic.gr4", "mine");  // the same DOS file, whatever its case
  Outcome r = run({(d.path / "pic.png").string()}, d.path / "A");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PIC.GR4 already exists"), std::string::npos) << r.err;
  // Four bytes is the length of "mine": the refused run left the file's size as it was.
  EXPECT_EQ(fs::file_size(d.path / "A" / "pic.gr4"), 4u);
  writeBytes(d.path / "A" / "PIC.GR4", "mine");
  fs::remove(d.path / "A" / "pic.gr4");
  r = run({"--force", (d.path / "pic.png").string()}, d.path / "A");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(d.path / "A" / "PIC.GR4"), 64980u);
}

TEST(Import, UnreadableImagesFailWithOneLineAndExitOne) {
  TempDir d;
  writeBytes(d.path / "notes.png", "this is not a picture");
  writePng(d.path / "good.png", quadrants(32, 32));
  struct Case {
    const char* what;
    std::vector<std::string> images;
    // The number of lines expected on the error stream, one for each image that fails.
    int failures;
  };
  for (const Case& c : {Case{"not an image", {"notes.png"}, 1}, Case{"missing", {"absent.jpg"}, 1},
                        Case{"one bad in a batch", {"good.png", "notes.png"}, 1}}) {
    TempDir drive;
    std::vector<std::string> args;
    for (const std::string& i : c.images) args.push_back((d.path / i).string());
    Outcome r = run(args, drive.path);
    // One bad image is enough for status 1, even when another in the same batch is good.
    EXPECT_EQ(r.status, 1) << c.what;
    // Counting line ends also shows that nothing else, such as a usage text or a summary, goes to
    // the error stream.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.failures) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("tesserix-import: ", 0), 0u) << c.what;
    EXPECT_EQ(fs::exists(drive.path / "NOTES.GR4"), false) << c.what;
  }
}

TEST(Import, CommandLineMistakesExitTwo) {
  TempDir d;
  writePng(d.path / "a.png", quadrants(32, 32));
  const std::string img = (d.path / "a.png").string();
  // The image is valid wherever one is given, so the arguments alone cause the failure. Among them
  // are a crop with two numbers, one of size 0, an option without its value, a name of dots that
  // leaves nothing to use, a fourth introduction line where three are allowed, and an introduction
  // for a source picture, which takes none.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"--crop", "1,2", img},
                                             {"--crop", "a,b,c", img},
                                             {"--crop", "0,0,0", img},
                                             {"--dither", "random", img},
                                             {"--frobnicate", img},
                                             {"--name"},
                                             {"--name", "...", img},
                                             {"--intro", "1", "--intro", "2", "--intro", "3", "--intro", "4", img},
                                             {"--source", "--intro", "x", img}}) {
    Outcome r = run(args, d.path / "A");
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(r.status, 2) << joined;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << joined;
  }
  // The arguments have to be rejected before any image is imported, or A.GR4 would be there.
  EXPECT_FALSE(fs::exists(d.path / "A" / "A.GR4"));
}

TEST(Import, IntroLinesAreWrittenInShiftJis) {
  TempDir d;
  writePng(d.path / "a.png", quadrants(32, 32));
  Outcome r = run({"--intro", "夏の海", "--intro", "青い空, 白い雲", (d.path / "a.png").string()}, d.path / "A");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<uint8_t> b = readBytes(d.path / "A" / "A.DAT");
  std::string text(b.begin(), b.end());
  // Three characters of two bytes each and the line end make 8 bytes; the second line starts right
  // after them.
  EXPECT_EQ(text.substr(0, 8), machine::utf8ToSjis("夏の海") + "\r\n");
  // The line with a comma is quoted, so that the comma does not split it in two.
  EXPECT_EQ(text.substr(8), "\"" + machine::utf8ToSjis("青い空, 白い雲") + "\"\r\n");
  // Reading back takes the quotes off again, so the game sees the comma as part of the line.
  EXPECT_EQ(game::parseIntro(text), (std::vector<std::string>{machine::utf8ToSjis("夏の海"), machine::utf8ToSjis("青い空, 白い雲")}));

  // The wave dash has to come out as 81 60. Four characters of two bytes and the line end make the
  // 10 bytes compared. --force is needed from here on because A.GR4 exists since the first run.
  Outcome wave = run({"--force", "--intro", "夕暮れ〜", (d.path / "a.png").string()}, d.path / "A");
  ASSERT_EQ(wave.status, 0) << wave.err;
  b = readBytes(d.path / "A" / "A.DAT");
  EXPECT_EQ(std::string(b.begin(), b.end()).substr(0, 10), "\x97\x5B\x95\xE9\x82\xEA\x81\x60\r\n");

  // The dash becomes 81 5C, whose second byte equals an ASCII backslash. It has to be written as
  // it is, neither doubled nor dropped.
  Outcome dash = run({"--force", "--intro", "夏\u2014海", (d.path / "a.png").string()}, d.path / "A");
  ASSERT_EQ(dash.status, 0) << dash.err;
  b = readBytes(d.path / "A" / "A.DAT");
  EXPECT_EQ(std::string(b.begin(), b.end()).substr(0, 8), "\x89\xC4\x81\x5C\x8A\x43\r\n");
}

TEST(Import, SourcePictureIsFourPlanesAndAPalette) {
  TempDir d;
  writePng(d.path / "wide.png", quadrants(800, 500));
  // 800 x 500 is already sixteen by ten, so the centred crop takes in the whole image.
  Outcome r = run({"--source", "--dither", "ordered", "--crop", "centre", (d.path / "wide.png").string()}, d.path / "A");
  ASSERT_EQ(r.status, 0) << r.err;
  // A source picture is 640 x 400 with one bit per pixel in each plane: 640 * 400 / 8 = 32000
  // bytes.
  for (const char* ext : {".B1", ".R1", ".G1", ".E1"}) EXPECT_EQ(fs::file_size(d.path / "A" / (std::string("WIDE") + ext)), 32000u) << ext;
  game::PaletteTable t;
  EXPECT_TRUE(game::parseRgb(readBytes(d.path / "A" / "WIDE.RGB"), t));
  EXPECT_FALSE(fs::exists(d.path / "A" / "WIDE.GR4"));
}

TEST(Import, EveryDitherWritesAPuzzleOfThePicture) {
  for (const char* dither : {"fs", "ordered", "none"}) {
    TempDir d;
    // A square image is used whole, and 720 to 360 halves it exactly, so the quadrants meet at 180
    // in the puzzle. The points checked lie far from that edge, where every dither has to keep the
    // pure colour.
    writePng(d.path / "q.png", quadrants(720, 720));
    Outcome r = run({"--dither", dither, (d.path / "q.png").string()}, d.path);
    ASSERT_EQ(r.status, 0) << dither << ": " << r.err;
    EXPECT_EQ(shownAt(d.path / "Q.GR4", 10, 10), (game::PaletteEntry{15, 0, 0})) << dither;
    EXPECT_EQ(shownAt(d.path / "Q.GR4", 350, 10), (game::PaletteEntry{0, 15, 0})) << dither;
    EXPECT_EQ(shownAt(d.path / "Q.GR4", 10, 350), (game::PaletteEntry{0, 0, 15})) << dither;
  }
}

TEST(Import, APictureOfThePuzzleSizeInSixteenColoursComesThroughPixelForPixel) {
  // Fine detail that any resampling filter would blur, in 16 colours the hardware holds.
  RgbImage img = RgbImage::blank(360, 360);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 360; ++x) {
      // k runs from 0 to 15, changing every 3 columns and jumping by 7 every 5 rows: it is 0 at
      // the origin, 1 at x = 3 and 7 at y = 5.
      const int k = (x / 3 + (y / 5) * 7) % 16;
      uint8_t* p = img.at(x, y);
      // Each k gives its own colour in levels of 0 to 15, so there are exactly 16. For k = 6 they
      // are red 10, green 5 and blue 9. expand4 widens a level to a byte, so no rounding is needed
      // to store these colours.
      p[0] = expand4((k & 3) * 5), p[1] = expand4((k >> 2) * 5), p[2] = expand4(15 - k);
    }
  TempDir d;
  writePng(d.path / "exact.png", img);
  writeBytes(d.path / "exact.bmp", encodeBmp(img));
  for (const char* file : {"exact.png", "exact.bmp"}) {
    // Both files turn into EXACT.GR4, so each gets a drive of its own; on a shared one the second
    // would be refused.
    TempDir drive;
    Outcome r = run({"--dither", "none", (d.path / file).string()}, drive.path);
    ASSERT_EQ(r.status, 0) << file << ": " << r.err;
    auto data = game::decodePuzzleRecords(readBytes(drive.path / "EXACT.GR4"));
    ASSERT_TRUE(data) << file;
    int wrong = 0;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 360; ++x) {
        const game::PaletteEntry e = data->palette.entry[size_t(data->picture.pixel(x, y))];
        const uint8_t* p = img.at(x, y);
        // A pixel counts once however many of its channels differ.
        wrong += expand4(e.red) != p[0] || expand4(e.green) != p[1] || expand4(e.blue) != p[2];
      }
    EXPECT_EQ(wrong, 0) << file;
  }
}

TEST(Import, WhatIsNoPictureFileIsRefusedBeforeItIsRead) {
  TempDir d;
  fs::create_directory(d.path / "folder.png");
  // Opening a pipe that has no writer blocks, and /dev/zero never ends. The kind of file has to be
  // checked before any reading, or this test would hang instead of failing.
  ASSERT_EQ(::mkfifo((d.path / "pipe.png").c_str(), 0644), 0);
  struct Case {
    std::string image, reason;
  };
  for (const Case& c : {Case{(d.path / "folder.png").string(), "a folder, not a picture"},
                        Case{(d.path / "pipe.png").string(), "not a regular file"}, Case{"/dev/zero", "not a regular file"}}) {
    TempDir drive;
    Outcome r = run({c.image}, drive.path);
    EXPECT_EQ(r.status, 1) << c.image;
    // The whole error text is compared, so the reason must stand alone on one line after the path
    // as it was given.
    EXPECT_EQ(r.err, "tesserix-import: " + c.image + ": " + c.reason + "\n") << c.image;
    EXPECT_TRUE(fs::is_empty(drive.path)) << c.image;
  }
}

TEST(Import, PhotosFromOneCameraStayApart) {
  TempDir d;
  const fs::path a = d.path / "IMG_20240101_120000.jpg", b = d.path / "IMG_20240102_120000.jpg";
  writeBytes(a, encodeJpeg(quadrants(64, 64), 90));
  writeBytes(b, encodeJpeg(quadrants(80, 64), 90));
  // One at a time: the second never takes the first's name, with or without --force.
  Outcome first = run({a.string()}, d.path / "A");
  ASSERT_EQ(first.status, 0) << first.err;
  // The first puzzle's bytes are kept as the reference for the runs that must not touch it.
  const std::vector<uint8_t> made = readBytes(d.path / "A" / "IMG_2024.GR4");
  // Both camera names cut to eight characters give IMG_2024. The second photo gets IMG_20~2
  // instead, six characters and a number, and --force does not turn that into a replacement.
  Outcome second = run({"--force", b.string()}, d.path / "A");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("IMG_20~2.GR4"), std::string::npos) << second.out;
  EXPECT_EQ(readBytes(d.path / "A" / "IMG_2024.GR4"), made);
  // Side by side in one run, beside the two already there.
  Outcome both = run({a.string(), b.string()}, d.path / "A");
  ASSERT_EQ(both.status, 0) << both.err;
  // The names ending in ~2 and the plain one are taken, so the count goes on at 3. The first photo
  // gets a new puzzle although it was imported before.
  EXPECT_TRUE(fs::exists(d.path / "A" / "IMG_20~3.GR4"));
  EXPECT_TRUE(fs::exists(d.path / "A" / "IMG_20~4.GR4"));
  EXPECT_EQ(readBytes(d.path / "A" / "IMG_2024.GR4"), made);
  // --name names the puzzle: refused when it exists, replaced only with --force.
  EXPECT_EQ(run({"--name", "IMG_2024", b.string()}, d.path / "A").status, 1);
  EXPECT_EQ(readBytes(d.path / "A" / "IMG_2024.GR4"), made);
  // A name given outright means that very puzzle, so here --force does replace it, unlike with the
  // name derived from the photo.
  EXPECT_EQ(run({"--force", "--name", "IMG_2024", b.string()}, d.path / "A").status, 0);
  EXPECT_NE(readBytes(d.path / "A" / "IMG_2024.GR4"), made);
  // The replacement must not disturb the second photo's puzzle beside it.
  EXPECT_EQ(readBytes(d.path / "A" / "IMG_20~2.GR4").size(), 64980u);
}

TEST(Import, NamesTheGameTakesAreTaken) {
  TempDir d;
  writePng(d.path / "a.png", quadrants(32, 32));
  // The eight places of a DOS name are counted in Shift-JIS bytes. The half-width characters take
  // one each and the others two, so four of the five in the last case fill all eight.
  struct Case {
    std::vector<std::string> args;
    std::string file;  // as the drive makes it: in UTF-8
  } cases[] = {
      {{"--name", "ｱｲ"}, "ｱｲ.GR4"},
      {{"--name", "夏の海"}, "夏の海.GR4"},
      // Cut between characters: a fifth two-byte character does not fit.
      {{"--name", "あいうえお"}, "あいうえ.GR4"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back((d.path / "a.png").string());
    Outcome r = run(args, d.path / "A");
    EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    // The file is looked up under its UTF-8 name, although the length was measured in Shift-JIS.
    EXPECT_EQ(fs::file_size(d.path / "A" / c.file), 64980u) << c.args[1];
    EXPECT_NE(r.out.find(c.file), std::string::npos) << r.out;
  }
  // A puzzle the game made in Shift-JIS bytes is the same puzzle: refused, then replaced.
  writeBytes(d.path / "A" / "\x89\xC4.GR4", "mine");
  EXPECT_EQ(run({"--name", "夏", (d.path / "a.png").string()}, d.path / "A").status, 1);
  EXPECT_EQ(run({"--force", "--name", "夏", (d.path / "a.png").string()}, d.path / "A").status, 0);
  // The forced run writes to the name that was already there, in its Shift-JIS bytes. A second
  // file under the UTF-8 name would give the drive the same puzzle twice.
  EXPECT_EQ(fs::file_size(d.path / "A" / "\x89\xC4.GR4"), 64980u);
  EXPECT_FALSE(fs::exists(d.path / "A" / "夏.GR4"));
  // And one named in UTF-8 too.
  EXPECT_EQ(run({"--name", "夏の海", (d.path / "a.png").string()}, d.path / "A").status, 1);
  // The Greek letter exists in Shift-JIS and the second character does not. One such character is
  // enough to refuse the name as a mistake in the arguments, with status 2.
  Outcome r = run({"--name", "Ω\u263A", (d.path / "a.png").string()}, d.path / "A");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no Shift-JIS form"), std::string::npos) << r.err;
}

TEST(Import, AStaleIntroductionIsNeverInherited) {
  TempDir d;
  writePng(d.path / "pic.png", quadrants(32, 32));
  fs::create_directories(d.path / "A");
  // The game's erase leaves NAME.DAT behind.
  writeBytes(d.path / "A" / "Pic.dat", "an old picture's words\r\n");
  // No --force is given: a leftover introduction without a puzzle does not count as an existing
  // picture.
  Outcome r = run({(d.path / "pic.png").string()}, d.path / "A");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(d.path / "A" / "Pic.dat"));
  EXPECT_TRUE(fs::exists(d.path / "A" / "PIC.GR4"));
  // With --intro it is written fresh; replaced without one, it goes.
  ASSERT_EQ(run({"--force", "--intro", "new", (d.path / "pic.png").string()}, d.path / "A").status, 0);
  // A plain word is written without quotes, and the file holds nothing beyond it and its line end.
  EXPECT_EQ(readBytes(d.path / "A" / "PIC.DAT"), (std::vector<uint8_t>{'n', 'e', 'w', '\r', '\n'}));
  ASSERT_EQ(run({"--force", (d.path / "pic.png").string()}, d.path / "A").status, 0);
  EXPECT_FALSE(fs::exists(d.path / "A" / "PIC.DAT"));
}

TEST(Import, AnUprightPhoneIsCroppedAsShown) {
  // Stored lying on its side, 400 x 200, with orientation 6: shown 200 x 400, its top
  // half what was stored on the left (blue beside red), its bottom half the right (white
  // beside green).
  TempDir d;
  // Orientation 6 asks for a quarter turn clockwise when shown, which brings the stored bottom
  // left corner to the top left.
  JpegOptions jo;
  jo.quality = 95, jo.orientation = 6;
  writeBytes(d.path / "phone.jpg", encodeJpeg(quadrants(400, 200), jo));
  const game::PaletteEntry red{15, 0, 0}, green{0, 15, 0}, blue{0, 0, 15}, white{15, 15, 15};
  // Just the two top corners are checked: together they tell which way the picture was turned and
  // which part was cut out.
  struct Case {
    std::vector<std::string> crop;
    game::PaletteEntry topLeft, topRight;
  } cases[] = {
      {{}, blue, red},                          // the centred 200 x 200: the middle
      {{"--crop", "0,0,200"}, blue, red},      // the top of the picture as shown
      {{"--crop", "0,200,200"}, white, green},  // its bottom: outside the stored height
  };
  for (const Case& c : cases) {
    // The cases share one drive and one name, so all but the first replace the puzzle of the case
    // before.
    std::vector<std::string> args = {"--force", "--dither", "none"};
    args.insert(args.end(), c.crop.begin(), c.crop.end());
    args.push_back((d.path / "phone.jpg").string());
    Outcome r = run(args, d.path / "A");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(shownAt(d.path / "A" / "PHONE.GR4", 20, 20), c.topLeft);
    EXPECT_EQ(shownAt(d.path / "A" / "PHONE.GR4", 340, 20), c.topRight);
  }
  // Rows 250 to 449 run past the 400 shown. The crop is well formed and fails against this image
  // alone, hence status 1 and not 2, and the message gives the size as shown, not the stored 400 x
  // 200.
  Outcome r = run({"--force", "--crop", "0,250,200", (d.path / "phone.jpg").string()}, d.path / "A");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not lie inside the 200x400 image"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tx::tools
