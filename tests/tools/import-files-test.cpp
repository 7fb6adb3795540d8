// What the importer does to the drive folder: introduction lines the game reads back
// whole, writes that never go through a link, and replaces that leave the old file or
// the new one whatever stops them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <sstream>

#include "machine/charset/charset.h"
#include "pictures/formats/intro-file.h"
#include "pictures/formats/puzzle-file.h"
#include "temp-dir.h"
#include "tools/folder-files.h"
#include "tools/image-encode.h"
#include "tools/import.h"

namespace tx::tools {
namespace {

using testing::inChild;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// Paints vertical bands eight pixels wide that cycle through the channels by (x / 8) % 3: columns
// 0 to 7 get full red, 8 to 15 green, 16 to 23 blue, and 24 starts over with red. One channel per
// pixel is set; the other two stay as blank made them.
RgbImage stripes(int w, int h) {
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y)[(x / 8) % 3] = 255;
  return img;
}

// Calls the importer inside the test process and drops its normal output. The error text is
// assigned, not appended, so one string can serve several runs and holds the last run's messages
// alone.
int run(const std::vector<std::string>& args, const fs::path& drive, std::string* err = nullptr) {
  std::ostringstream out, e;
  const int status = runImport(args, drive, out, e);
  if (err) *err = e.str();
  return status;
}

// The introduction lines as the game reads them: text items, three at most.
std::vector<std::string> gameReads(const std::vector<uint8_t>& file) {
  return game::parseIntro(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

// rfind with position 0 matches just at the start of the name, so this is a prefix test. A
// symbolic link with such a name counts as well.
bool holdsWorkFile(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".tesserix-new.", 0) == 0) return true;
  return false;
}

// A line that begins with a quote comes back with all its straight quotes turned into curly pairs,
// while a line with quotes further in keeps them straight. Commas, leading spaces and an empty
// middle line have to survive the round trip too.
TEST(ImportFiles, IntroLinesReadBackAsGivenWithQuotesAndCommas) {
  TempDir d;
  writeBytes(d.path / "a.png", encodePng(stripes(32, 32)));
  struct Case {
    // Both lists are UTF-8: what is passed to --intro, and what the game should show for it.
    std::vector<std::string> given, shown;
  };
  const Case cases[] = {
      {{"\"quoted\" text", "second", "third"}, {"“quoted” text", "second", "third"}},
      {{"one, two, three", "青い空, 白い雲", "last"}, {"one, two, three", "青い空, 白い雲", "last"}},
      {{"  indented", "he said \"hi\" twice", "\"a, b\" and \"c\""}, {"  indented", "he said \"hi\" twice", "“a, b” and “c”"}},
      {{"plain", "", "after an empty one"}, {"plain", "", "after an empty one"}},
  };
  for (const Case& c : cases) {
    TempDir drive;
    std::vector<std::string> args;
    for (const std::string& l : c.given) args.insert(args.end(), {"--intro", l});
    args.push_back((d.path / "a.png").string());
    std::string err;
    ASSERT_EQ(run(args, drive.path, &err), 0) << c.given[0] << ": " << err;
    std::vector<std::string> wanted;
    // parseIntro hands back the file's own bytes, so the wanted text is converted to Shift-JIS
    // before the comparison.
    for (const std::string& l : c.shown) wanted.push_back(machine::utf8ToSjis(l));
    EXPECT_EQ(gameReads(readBytes(drive.path / "A.DAT")), wanted) << c.given[0];
  }
  std::string err;
  // A line break would make two lines of one, so it is refused as a mistake on the command line,
  // with status 2 and not the 1 of an import that failed.
  EXPECT_EQ(run({"--intro", "two\nlines", (d.path / "a.png").string()}, d.path / "B", &err), 2);
  EXPECT_NE(err.find("an --intro line holds a line break"), std::string::npos) << err;
}

TEST(ImportFiles, PlantedLinksAreNeverWrittenThrough) {
  TempDir d;
  writeBytes(d.path / "pic.png", encodePng(stripes(64, 64)));
  fs::create_directory(d.path / "A");
  writeBytes(d.path / "outside.txt", "keep me");
  // The puzzle's own name as a link out of the folder: refused, with or without --force.
  fs::create_symlink(d.path / "outside.txt", d.path / "A" / "PIC.GR4");
  std::string err;
  // --force allows an existing puzzle to be replaced, but a link under that name still ends the
  // run with 1, and the link itself has to remain.
  EXPECT_EQ(run({"--force", (d.path / "pic.png").string()}, d.path / "A", &err), 1);
  EXPECT_NE(err.find("PIC.GR4 in " + (d.path / "A").string() + " is a symbolic link: not written through it"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_symlink(d.path / "A" / "PIC.GR4"));
  // A work name planted as a link: stepped around, the write goes to a file of its own.
  fs::remove(d.path / "A" / "PIC.GR4");
  // This is the fixed prefix followed by the name of the file to be written, the work name a write
  // of PIC.GR4 would be expected to pick first.
  const fs::path planted = d.path / "A" / ".tesserix-new.PIC.GR4";
  fs::create_symlink(d.path / "outside.txt", planted);
  EXPECT_EQ(run({(d.path / "pic.png").string()}, d.path / "A", &err), 0) << err;
  EXPECT_EQ(fs::file_size(d.path / "A" / "PIC.GR4"), 64980u);
  EXPECT_FALSE(fs::is_symlink(d.path / "A" / "PIC.GR4"));
  // The planted link has to outlast the run, neither followed nor deleted. It is then removed by
  // hand because holdsWorkFile would count it, and what is looked for next is a work file of the
  // importer's own.
  EXPECT_TRUE(fs::is_symlink(planted));
  fs::remove(planted);
  EXPECT_FALSE(holdsWorkFile(d.path / "A"));
  const auto outside = readBytes(d.path / "outside.txt");
  EXPECT_EQ(std::string(outside.begin(), outside.end()), "keep me");
}

TEST(ImportFiles, ReadOnlyFilesAndFoldersAreRefusedAndKept) {
  TempDir d;
  writeBytes(d.path / "pic.png", encodePng(stripes(64, 64)));
  fs::create_directory(d.path / "A");
  fs::create_directory(d.path / "B");
  ::chmod((d.path / "A").c_str(), 0777);
  // Folder A is open to everyone, and replacing a file by rename needs write permission on the
  // folder, not on the file. The mode 0444 set below would therefore not stop a rename, so the
  // refusal has to come from a check in the importer.
  writeBytes(d.path / "A" / "PIC.GR4", "old");
  ::chmod((d.path / "A" / "PIC.GR4").c_str(), 0444);
  ::chmod((d.path / "B").c_str(), 0555);
  // As a user to whom file modes apply.
  const int status = inChild(
      [&] {
        // The child reports through its exit status: 1 to 4 tell which check failed, and 0 means
        // that both refusals came with the right message.
        std::string err;
        if (run({"--force", (d.path / "pic.png").string()}, d.path / "A", &err) != 1) return 1;
        if (err.find("PIC.GR4 is read-only: not replaced") == std::string::npos) return 2;
        if (run({(d.path / "pic.png").string()}, d.path / "B", &err) != 1) return 3;
        if (err.find("cannot write PIC.GR4: Permission denied") == std::string::npos) return 4;
        return 0;
      },
      true);
  EXPECT_EQ(status, 0);
  const auto old = readBytes(d.path / "A" / "PIC.GR4");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old");
  // An empty folder rules out a leftover work file as well as a puzzle.
  EXPECT_TRUE(fs::is_empty(d.path / "B"));
  EXPECT_FALSE(holdsWorkFile(d.path / "A"));
}

TEST(ImportFiles, AFullDiskIsAFailureAndLeavesTheOldFileOrNone) {
  TempDir d;
  writeBytes(d.path / "pic.png", encodePng(stripes(64, 64)));
  // Both starting points count: with no earlier puzzle nothing may appear, and with one its three
  // bytes must stay.
  for (bool withOld : {false, true}) {
    TempDir drive;
    if (withOld) writeBytes(drive.path / "PIC.GR4", "old");
    // A file size limit stands in for a full disk: writes past 10,000 bytes fail.
    const int status = inChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
      // process. A puzzle of 64980 bytes cannot fit in 10000, so its write breaks off partway.
      rlimit limit{10000, 10000};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      std::string err;
      // The introduction "x" would fit under the limit easily. That PIC.DAT is absent afterwards
      // shows that no introduction is left behind for a puzzle that could not be written.
      const int s = run({"--force", "--intro", "x", (d.path / "pic.png").string()}, drive.path, &err);
      return s == 1 && err.find("cannot write PIC.GR4: File too large") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << withOld;
    EXPECT_FALSE(holdsWorkFile(drive.path)) << withOld;
    EXPECT_FALSE(fs::exists(drive.path / "PIC.DAT")) << withOld;
    if (withOld)
      EXPECT_EQ(readBytes(drive.path / "PIC.GR4"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    else
      EXPECT_FALSE(fs::exists(drive.path / "PIC.GR4"));
  }
}

TEST(ImportFiles, AKillAtAnyStepLeavesTheOldOrTheNewWholeFile) {
  TempDir d;
  writeBytes(d.path / "pic.png", encodePng(stripes(64, 64)));
  // The old file is a valid blank puzzle that differs from the striped one, so comparing bytes
  // tells which of the two is in place.
  const std::vector<uint8_t> old = game::encodePuzzleRecords(game::PlaneImage::blank(360, 360), game::defaultPalette());
  for (WriteStep at : {WriteStep::kCreated, WriteStep::kWritten, WriteStep::kFlushed, WriteStep::kRenamed,
                       WriteStep::kFolderFlushed}) {
    TempDir drive;
    writeBytes(drive.path / "PIC.GR4", old);
    const int status = inChild([&] {
      // The hook is set in the child, so the later run in the parent goes through undisturbed. The
      // name check ties the kill to the puzzle's own write.
      setWriteStepHook([at](WriteStep s, const std::string& name) {
        if (s == at && name == "PIC.GR4") ::raise(SIGKILL);
      });
      return run({"--force", (d.path / "pic.png").string()}, drive.path);
    });
    // A child ended by a signal is reported as 128 plus its number, here 128 + 9 = 137. Any other
    // value means the hook did not fire at this step.
    EXPECT_EQ(status, 128 + SIGKILL) << int(at);
    const std::vector<uint8_t> now = readBytes(drive.path / "PIC.GR4");
    // The comparison relies on WriteStep listing its values in the order the steps happen. A kill
    // at kFlushed must still find the old bytes, one at kRenamed the new ones.
    if (at < WriteStep::kRenamed) {
      EXPECT_EQ(now, old) << int(at);
    } else {
      EXPECT_NE(now, old) << int(at);
      // Differing from the old file is not enough, since a cut-off file would differ too; it must
      // also decode as a puzzle.
      EXPECT_TRUE(game::decodePuzzleRecords(now)) << int(at);
    }
    // The next run replaces it and clears what the killed one left.
    EXPECT_EQ(run({"--force", (d.path / "pic.png").string()}, drive.path), 0) << int(at);
    EXPECT_FALSE(holdsWorkFile(drive.path)) << int(at);
    EXPECT_EQ(fs::file_size(drive.path / "PIC.GR4"), 64980u) << int(at);
  }
}

}  // namespace
}  // namespace tx::tools
