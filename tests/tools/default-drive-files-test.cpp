// The default drive's maker when the folder fights back: it cannot be made, it is
// read-only, the disk fills, a name is a planted link, the fill is killed part-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "temp-dir.h"
#include "tools/default-content.h"
#include "tools/default-drive.h"
#include "tools/folder-files.h"

namespace tx::tools {
namespace {

using testing::inChild;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// The prefix must start the name, since rfind with position 0 matches nowhere else. Only the
// folder's own entries are looked at, and a symbolic link with such a name counts too.
bool holdsWorkFile(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".tesserix-new.", 0) == 0) return true;
  return false;
}

// Every default file in dir is whole: absent, or byte for byte ours.
int wholeFiles(const fs::path& dir, const std::vector<DriveFile>& files) {
  int whole = 0;
  for (const DriveFile& f : files) {
    if (!fs::exists(dir / f.name)) continue;
    // One torn file turns the whole result into -1, so it fails both the "more than 0" checks
    // after a broken fill and the "equals the full list" checks after a completed one.
    if (readBytes(dir / f.name) != f.bytes) return -1;
    ++whole;
  }
  return whole;
}

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

// GoogleTest makes a new fixture object for each test, so the expected files sit in a static list
// that is built once for the suite and only read by the tests.
class DefaultDriveFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { files_ = new std::vector<DriveFile>(defaultDriveFiles()); }
  static void TearDownTestSuite() { delete files_; }
  static std::vector<DriveFile>* files_;
};
std::vector<DriveFile>* DefaultDriveFiles::files_ = nullptr;

TEST_F(DefaultDriveFiles, AFolderThatCannotBeMadeOrWrittenIsAFailure) {
  TempDir d;
  writeBytes(d.path / "plain-file", "x");
  DriveReport onFile = makeDefaultDrive(d.path / "plain-file");
  EXPECT_FALSE(onFile.ok());
  EXPECT_TRUE(mentions(onFile.failures, "not a folder")) << onFile.failures[0];
  // The parent here is a plain file, so the folder cannot be created at all.
  DriveReport under = makeDefaultDrive(d.path / "plain-file" / "A");
  EXPECT_FALSE(under.ok());

  fs::create_directory(d.path / "ro");
  ::chmod((d.path / "ro").c_str(), 0555);
  const int status = inChild(
      [&] {
        // An EXPECT that failed in a child process would not reach the parent's results, so the
        // checks are folded into the returned status: 0 when all hold, 1 otherwise.
        DriveReport r = makeDefaultDrive(d.path / "ro");
        // Every file it tried is reported; none is claimed as written.
        return !r.ok() && r.written.empty() && r.failures.size() >= 10 && mentions(r.failures, "cannot write GAMEN1.DAT: Permission denied")
                   ? 0
                   : 1;
      },
      true);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_empty(d.path / "ro"));
  EXPECT_FALSE(defaultDriveFilled(d.path / "ro"));
}

TEST_F(DefaultDriveFiles, AFullDiskIsReportedAndTheNextRunCompletesTheFill) {
  TempDir d;
  // A file size limit stands in for a full disk: the screen files fit, a puzzle does not.
  const int status = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit applies to each file, not to their sum: one of 64980 bytes, as MAP.GR4 is, cannot
    // be written under 40000. With SIGXFSZ ignored, the write fails with "File too large" instead
    // of the signal ending the process.
    rlimit limit{40000, 40000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    DriveReport r = makeDefaultDrive(d.path);
    return !r.ok() && !r.written.empty() && mentions(r.failures, "cannot write STILLIFE.GR4: File too large") ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(holdsWorkFile(d.path));
  EXPECT_GT(wholeFiles(d.path, *files_), 0);
  EXPECT_FALSE(fs::exists(d.path / "STILLIFE.GR4"));
  EXPECT_FALSE(fs::exists(d.path / "STILLIFE.DAT"));  // no introduction without its puzzle
  EXPECT_FALSE(defaultDriveFilled(d.path));

  // The limit was set in the child and ended with it, so this run can write the large files.
  DriveReport later = makeDefaultDrive(d.path);
  EXPECT_TRUE(later.ok()) << later.failures[0];
  EXPECT_EQ(wholeFiles(d.path, *files_), int(files_->size()));
  EXPECT_TRUE(defaultDriveFilled(d.path));
}

TEST_F(DefaultDriveFiles, AKilledFillLeavesWholeFilesAndIsCompletedLater) {
  for (WriteStep at : {WriteStep::kCreated, WriteStep::kWritten, WriteStep::kRenamed}) {
    TempDir d;
    const int status = inChild([&] {
      setWriteStepHook([at](WriteStep s, const std::string& name) {
        // SIGKILL cannot be caught, so no cleanup code runs and the folder stays exactly as it was
        // at this step.
        if (s == at && name == "HARBOUR.GR4") ::raise(SIGKILL);
      });
      makeDefaultDrive(d.path);
      return 0;
    });
    // A death by signal shows as 128 plus its number, 137 for SIGKILL; a plain 0 would mean the
    // hook never fired.
    EXPECT_EQ(status, 128 + SIGKILL) << int(at);
    EXPECT_GT(wholeFiles(d.path, *files_), 0) << int(at);
    // The final name appears only with the rename, so a kill at kCreated or kWritten leaves no
    // HARBOUR.GR4.
    EXPECT_EQ(fs::exists(d.path / "HARBOUR.GR4"), at == WriteStep::kRenamed) << int(at);
    EXPECT_FALSE(defaultDriveFilled(d.path)) << int(at);

    DriveReport later = makeDefaultDrive(d.path);
    EXPECT_TRUE(later.ok()) << int(at);
    EXPECT_EQ(wholeFiles(d.path, *files_), int(files_->size())) << int(at);
    // The later run must also clear away a work file the killed one left behind.
    EXPECT_FALSE(holdsWorkFile(d.path)) << int(at);
    EXPECT_TRUE(defaultDriveFilled(d.path)) << int(at);
  }
}

TEST_F(DefaultDriveFiles, APlantedLinkIsRefusedAndNotWrittenThrough) {
  TempDir d;
  fs::create_directory(d.path / "A");
  writeBytes(d.path / "outside", "keep me");
  fs::create_symlink(d.path / "outside", d.path / "A" / "SUNSET.GR4");
  // A link planted under a work name is stepped around: each write takes a name of its own.
  const fs::path planted = d.path / "A" / ".tesserix-new.MAP.GR4";
  fs::create_symlink(d.path / "outside", planted);
  DriveReport r = makeDefaultDrive(d.path / "A");
  EXPECT_FALSE(r.ok());
  // The refused picture is the only failure: SUNSET.DAT is held back with it but not reported
  // separately.
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0], "SUNSET.GR4 is a symbolic link: not written through it");
  EXPECT_TRUE(fs::is_symlink(d.path / "A" / "SUNSET.GR4"));
  EXPECT_FALSE(fs::exists(d.path / "A" / "SUNSET.DAT"));
  // Had the planted link been taken as the work file and renamed, MAP.GR4 would now be a link to
  // "outside".
  EXPECT_FALSE(fs::is_symlink(d.path / "A" / "MAP.GR4"));
  EXPECT_EQ(fs::file_size(d.path / "A" / "MAP.GR4"), 64980u);
  EXPECT_EQ(readBytes(d.path / "outside"), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_TRUE(fs::is_symlink(planted));
  // The planted link carries the work-file prefix, so it has to go before holdsWorkFile can show
  // that the run left none of its own.
  fs::remove(planted);
  EXPECT_FALSE(holdsWorkFile(d.path / "A"));
}

}  // namespace
}  // namespace tx::tools
