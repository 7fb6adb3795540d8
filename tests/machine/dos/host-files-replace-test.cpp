// Replacing a whole file on the host: at every instant the name holds the old complete
// file or the new one, what a cut-short replace leaves is ours alone and cleared at the
// next start, and nothing that is not ours is replaced, followed or removed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "machine/dos/host-names.h"
#include "machine/dos/host-files.h"
#include "support/dos-fixture.h"
#include "support/child-process.h"

namespace tx::machine::testing {
namespace {

using testsupport::runInChild;

// The span borrows the string's bytes. A temporary string lives to the end of the full expression,
// so it may be passed straight into a call, but a span made from one must not be stored.
std::span<const uint8_t> bytesOf(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// A file that cannot be opened reads as an empty string, so this cannot tell a missing file from
// an empty one.
std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A snapshot of all that lies directly in a folder, names that DOS hides included, so a forgotten
// work file shows up as an extra entry.
std::map<std::string, std::string> folderOf(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The link test comes first because is_directory follows links: a link to a folder would pass
    // for a folder, and a dangling one would read as an empty file.
    out[name] = fs::is_symlink(e.path()) ? "-> " + fs::read_symlink(e.path()).string()
                : fs::is_directory(e.path()) ? std::string("<folder>")
                                               : contentOf(e.path());
  }
  return out;
}

class HostReplaceTest : public DosTest {};

TEST_F(HostReplaceTest, TheWorkNameIsNoDosNameAndNoListingShowsIt) {
  for (const std::string name : {"BACKUP.XXX", "A.GR4", "x"}) {
    // The work name must be recognised as ours and refused as a DOS name, while the plain name
    // must not be taken for a work name. Otherwise a player's file could be cleared as a leftover.
    const std::string work = replacementWorkName(name);
    EXPECT_TRUE(isReplacementWorkName(work)) << name;
    EXPECT_FALSE(dosname::fromHost(work)) << work << " must not be a DOS name a player could make";
    EXPECT_FALSE(isReplacementWorkName(name)) << name;
  }
  // The file lies on the drive when the search runs, so finding nothing means the search passed
  // over it.
  writeHost(driveA / replacementWorkName("NEW.DAT"), "half");
  EXPECT_EQ(dos().findFirst("*.DAT").error, DosError::NoMoreFiles);
}

TEST_F(HostReplaceTest, WriteFileAtomicallyReplacesOnlyWhatItMay) {
  struct Case {
    const char* label;
    std::function<void()> before;  // what lies in drive A first
    std::string name;
    std::errc error;  // std::errc() for success
  } cases[] = {
      {"a new file", [] {}, "NEW.DAT", std::errc()},
      {"an existing file", [&] { writeHost(driveA / "OLD.DAT", "old bytes"); }, "OLD.DAT", std::errc()},
      {"a link to a file outside", [&] { fs::create_symlink(outside / "SECRET.TXT", driveA / "LINK.DAT"); },
       "LINK.DAT", std::errc::too_many_symbolic_link_levels},
      {"a dangling link", [&] { fs::create_symlink(outside / "NONE.TXT", driveA / "LINK.DAT"); }, "LINK.DAT",
       std::errc::too_many_symbolic_link_levels},
      {"a folder", [&] { fs::create_directory(driveA / "DIR.DAT"); }, "DIR.DAT", std::errc::is_a_directory},
      {"a read-only file",
       [&] {
         // On POSIX a rename needs write permission on the folder, not on the file it replaces.
         // The missing write bit would therefore not stop the replacement by itself, so the
         // refusal has to come from a check of the file.
         writeHost(driveA / "RO.DAT", "kept");
         fs::permissions(driveA / "RO.DAT", fs::perms::owner_read | fs::perms::group_read);
       },
       "RO.DAT", std::errc::permission_denied},
      {"a path", [] {}, "../SECRET.TXT", std::errc::invalid_argument},
      {"the parent", [] {}, "..", std::errc::invalid_argument},
      {"no name", [] {}, "", std::errc::invalid_argument},
      {"a work name of ours", [] {}, replacementWorkName("X.DAT"), std::errc::invalid_argument},
  };
  for (const Case& c : cases) {
    fs::remove_all(driveA);
    fs::create_directories(driveA);
    c.before();
    // The expected folder is this snapshot, with one entry set to the new bytes on success. On an
    // error it must be unchanged, which also proves that no work file was left and that a link is
    // still a link.
    const auto before = folderOf(driveA);
    const std::error_code ec = WriteFileAtomically(driveA, c.name, bytesOf("new bytes"));
    if (c.error == std::errc()) EXPECT_FALSE(ec) << c.label << ": " << ec.message();
    else EXPECT_EQ(ec, c.error) << c.label << ": " << ec.message();
    auto want = before;
    if (c.error == std::errc()) want[c.name] = "new bytes";
    EXPECT_EQ(folderOf(driveA), want) << c.label;
    // The link and path cases aim at these files outside the drive, so they are read again after
    // each case.
    EXPECT_EQ(readHost(outside / "SECRET.TXT"), "secret") << c.label;
    EXPECT_EQ(readHost(root / "SECRET.TXT"), "secret") << c.label;
  }
}

TEST_F(HostReplaceTest, AReplacedFileKeepsItsPermissions) {
  writeHost(driveA / "OLD.DAT", "old");
  // Read for others but not for the group is a mode that a usual mask would not give a new file,
  // so finding it again shows that it was carried over.
  fs::permissions(driveA / "OLD.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ASSERT_FALSE(WriteFileAtomically(driveA, "OLD.DAT", bytesOf("new")));
  EXPECT_EQ(fs::status(driveA / "OLD.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // A first file is made as any new file is, under the user's mask.
  const mode_t mask = ::umask(077);
  ASSERT_FALSE(WriteFileAtomically(driveA, "FIRST.DAT", bytesOf("new")));
  ::umask(mask);
  // A new file asks for read and write for everyone, 0666, and the mask 077 takes away group and
  // others, which leaves 0600.
  EXPECT_EQ(fs::status(driveA / "FIRST.DAT").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HostReplaceTest, AWriteThatRunsOutOfRoomKeepsTheOldFileAndLeavesNothing) {
  // A file-size limit makes the host refuse the write part-way, as a full disk would.
  writeHost(driveA / "OLD.DAT", "old bytes");
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // end with it.
  const auto end = runInChild([&]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    // Of the 100 bytes no more than 4 fit, so the write fails part-way. With SIGXFSZ ignored it
    // fails with file_too_large, where the signal would otherwise end the process.
    rlimit lim{4, 4};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "no limit";
    const std::error_code ec = WriteFileAtomically(driveA, "OLD.DAT", bytesOf(std::string(100, 'n')));
    return ec == std::errc::file_too_large ? "" : "wrong error: " + ec.message();
  });
  EXPECT_EQ(end.report, "");
  EXPECT_EQ(folderOf(driveA), (std::map<std::string, std::string>{{"OLD.DAT", "old bytes"}}));
}

TEST_F(HostReplaceTest, AReadOnlyFileIsRefusedToAnOrdinaryUser) {
  // As an ordinary user even a file with its write bit for its owner can be out of
  // reach: one of another user's, in a folder the player may write.
  // Run without the superuser's rights already, the file is simply one without its write bit.
  const bool superuser = ::geteuid() == 0;
  writeHost(driveA / "THEIRS.DAT", "theirs");
  // Run as the superuser, the child becomes another user and falls under "others", who may read
  // but not write. Run as an ordinary user, the child still owns the file, so the owner's write
  // bit has to be absent instead.
  fs::permissions(driveA / "THEIRS.DAT", superuser ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read
                                              : fs::perms::owner_read);
  // The folder is opened to all so that it cannot be the cause of the refusal, and the folder
  // above must let others pass through to reach it.
  fs::permissions(driveA, fs::perms::all);
  fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
  const auto end = runInChild(
      [&]() -> std::string {
        std::string report;
        const std::error_code ec = WriteFileAtomically(driveA, "THEIRS.DAT", bytesOf("mine"));
        if (ec != std::errc::permission_denied) report += "atomic write: " + ec.message() + "; ";
        // The DOS way of replacing is tried in the same child, so both ways meet the same file
        // with the same rights.
        HostFiles host;
        HostFile f;
        if (host.createReplacement(driveA, "THEIRS.DAT", f) != DosError::AccessDenied) report += "DOS replace allowed; ";
        return report;
      },
      superuser);
  // The superuser's run needs a second user to switch to. Where there is none the test is skipped,
  // since the superuser would prove nothing about an ordinary user.
  if (end.unprivilegedMissing) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(end.report, "");
  EXPECT_EQ(folderOf(driveA), (std::map<std::string, std::string>{{"THEIRS.DAT", "theirs"}}));
}

// The DOS replace killed after each of its steps: the name holds the old file or the new,
// whole; the next start clears what is left; DOS never shows a half-written file.
TEST_F(HostReplaceTest, AReplaceKilledAtEveryStepLeavesTheOldOrTheNewFile) {
  const std::string oldBytes = "old contents\r\n", newBytes = std::string(300, 'N');
  // One whole replace, cut into three writes of 100 bytes so that a kill can also fall between
  // them. The returned error is that of the create or of the commit.
  auto replace = [&](Dos& d) {
    auto h = d.createReplacement("SAVE.DAT");
    if (!h.ok()) return h.error;
    for (size_t at = 0; at < newBytes.size(); at += 100)
      d.write(h.value, bytesOf(newBytes).subspan(at, 100));
    return d.commitReplacement(h.value);
  };
  // A run without a kill counts the steps.
  writeHost(driveA / "SAVE.DAT", oldBytes);
  int steps = 0;
  // The hook is called after each step on the host, so counting the calls gives the number of
  // places where the loop below can kill.
  dos().hostFiles().faults.afterChange = [&] { ++steps; };
  ASSERT_EQ(replace(dos()), DosError::None);
  dos().hostFiles().faults.afterChange = nullptr;
  ASSERT_EQ(readHost(driveA / "SAVE.DAT"), newBytes);
  ASSERT_GE(steps, 6);  // made, three writes, flushed, renamed

  std::set<std::string> seen;
  // The last round, k == steps, is meant to run through: the hook's count goes from 0 to steps - 1
  // and does not reach k. With six steps, rounds 0 to 5 are killed and round 6 completes.
  for (int k = 0; k <= steps; ++k) {
    // An earlier round may have left the new contents, so the old ones are put back first.
    writeHost(driveA / "SAVE.DAT", oldBytes);
    const auto end = runInChild([&]() -> std::string {
      int count = 0;
      dos().hostFiles().faults.afterChange = [&] {
        // SIGKILL cannot be caught, so no destructor or handler gets to tidy up, much as when the
        // machine loses power.
        if (count++ == k) ::raise(SIGKILL);
      };
      replace(dos());
      return "";
    });
    EXPECT_EQ(end.killed, k < steps) << "step " << k;
    // The next start.
    boot();
    const std::string now = readHost(driveA / "SAVE.DAT");
    EXPECT_TRUE(now == oldBytes || now == newBytes) << "step " << k << ": " << now.size() << " bytes";
    seen.insert(now == oldBytes ? "old" : "new");
    EXPECT_EQ(folderOf(driveA).size(), 1u) << "step " << k << ": a leftover survived the start";
    auto h = dos().open("SAVE.DAT", 0);
    ASSERT_TRUE(h.ok()) << "step " << k;
    // Larger than the 300 new bytes, so one read returns the whole file and its count can be
    // compared with the size on the host.
    std::vector<uint8_t> got(400);
    EXPECT_EQ(dos().read(h.value, got).value, now.size()) << "step " << k;
    dos().close(h.value);
  }
  // Both outcomes must have occurred. If the kills had all fallen on one side of the rename, the
  // loop would have shown only half of the promise.
  EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

TEST_F(HostReplaceTest, WriteFileAtomicallyKilledAtEveryStepLeavesTheOldOrTheNewFile) {
  const std::string oldBytes = "old", newBytes(5000, 'N');
  int steps = 0;
  writeHost(driveA / "TOOL.DAT", oldBytes);
  // Here the hook is an argument, as no Dos or HostFiles takes part in this kind of replace.
  ASSERT_FALSE(WriteFileAtomically(driveA, "TOOL.DAT", bytesOf(newBytes), [&] { ++steps; }));
  // The count is exact, so a step added or dropped in the replace shows here before the kill
  // rounds depend on it.
  ASSERT_EQ(steps, 5);
  std::set<std::string> seen;
  for (int k = 0; k <= steps; ++k) {
    writeHost(driveA / "TOOL.DAT", oldBytes);
    const auto end = runInChild([&]() -> std::string {
      int count = 0;
      const auto ec = WriteFileAtomically(driveA, "TOOL.DAT", bytesOf(newBytes), [&] {
        if (count++ == k) ::raise(SIGKILL);
      });
      return ec ? ec.message() : "";
    });
    EXPECT_EQ(end.killed, k < steps) << "step " << k;
    EXPECT_EQ(end.report, "") << "step " << k;
    // The file is read before the next start, so it is shown to be whole right after the kill,
    // without help from the clearing that follows.
    const std::string now = readHost(driveA / "TOOL.DAT");
    EXPECT_TRUE(now == oldBytes || now == newBytes) << "step " << k << ": " << now.size() << " bytes";
    seen.insert(now == oldBytes ? "old" : "new");
    boot();  // the next start
    EXPECT_EQ(folderOf(driveA).size(), 1u) << "step " << k << ": a leftover survived the start";
  }
  EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

TEST_F(HostReplaceTest, ADosReplaceRefusedOrDroppedLeavesTheOldFileAlone) {
  struct Case {
    const char* label;
    std::function<void()> before;
    std::function<DosError(Dos&)> replace;
    DosError error;
  } cases[] = {
      {"read-only",
       [&] { fs::permissions(driveA / "SAVE.DAT", fs::perms::owner_read); },
       [](Dos& d) { return d.createReplacement("SAVE.DAT").error; }, DosError::AccessDenied},
      {"write-protected drive", [&] { dos().hostFiles().faults.writeProtected = true; },
       [](Dos& d) { return d.createReplacement("SAVE.DAT").error; }, DosError::WriteProtect},
      {"closed without a commit", [] {},
       [](Dos& d) {
         // Closing without a commit drops the new file. That is no error, and the old file must
         // stay.
         auto h = d.createReplacement("SAVE.DAT");
         d.write(h.value, bytesOf("new"));
         return d.close(h.value);
       },
       DosError::None},
      {"made read-only before the commit", [] {},
       [&](Dos& d) {
         // The file is still writable when the replace begins, so the check at creation passes and
         // the commit has to look again.
         auto h = d.createReplacement("SAVE.DAT");
         d.write(h.value, bytesOf("new"));
         fs::permissions(driveA / "SAVE.DAT", fs::perms::owner_read);
         return d.commitReplacement(h.value);
       },
       DosError::AccessDenied},
      {"the new file vanishes before its commit",
       [&] { dos().hostFiles().faults.vanishing = {replacementWorkName("SAVE.DAT")}; },
       [](Dos& d) {
         auto h = d.createReplacement("SAVE.DAT");
         d.write(h.value, bytesOf("new"));
         return d.commitReplacement(h.value);
       },
       DosError::FileNotFound},
      {"a full disk",
       [&] { dos().hostFiles().faults.diskFullAfter = 1; },
       [](Dos& d) {
         auto h = d.createReplacement("SAVE.DAT");
         auto w = d.write(h.value, bytesOf("new"));
         d.close(h.value);
         // DOS reports a full disk as a short count rather than an error, so fewer than 3 bytes
         // written is what counts as DiskFull here. The handle is closed first, which drops the
         // part that was written.
         return w.value == 3 ? DosError::None : DosError::DiskFull;
       },
       DosError::DiskFull},
  };
  for (const Case& c : cases) {
    // An earlier case may have left the file read-only, and then it could not be opened for
    // writing. Removing it needs rights on the folder alone.
    fs::remove(driveA / "SAVE.DAT");
    writeHost(driveA / "SAVE.DAT", "old");
    boot();
    // Runs after the boot, so that the faults it sets are on the same Dos that the replace then
    // uses.
    c.before();
    EXPECT_EQ(c.replace(dos()), c.error) << c.label;
    dos().hostFiles().faults = {};
    EXPECT_EQ(folderOf(driveA), (std::map<std::string, std::string>{{"SAVE.DAT", "old"}})) << c.label;
  }
}

TEST_F(HostReplaceTest, TheStartClearsOnlyOurOwnLeftovers) {
  writeHost(driveA / replacementWorkName("BACKUP.XXX"), "half a backup");
  writeHost(driveA / "BACKUP.$$$", "the player's");
  writeHost(driveA / "BACKUP.$$B", "the player's too");
  writeHost(driveA / ".tesserix-newer", "not ours");
  // A folder is kept even under a work name, since a replace leaves files and not folders.
  fs::create_directory(driveA / replacementWorkName("DIR"));
  boot();
  EXPECT_EQ(folderOf(driveA), (std::map<std::string, std::string>{{"BACKUP.$$$", "the player's"},
                                                                  {"BACKUP.$$B", "the player's too"},
                                                                  {".tesserix-newer", "not ours"},
                                                                  {replacementWorkName("DIR"), "<folder>"}}));
}

// The work files in a folder, by name.
std::vector<std::string> workFilesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (isReplacementWorkName(e.path().filename().string())) out.push_back(e.path().filename().string());
  return out;
}

// Two writers of one name, as two games on one folder: each writes under a name of its
// own, and each commit puts only its own whole file in place, whatever the other did.
TEST_F(HostReplaceTest, TwoWritersOfOneNameEachPutOnlyTheirOwnWholeFile) {
  const std::string first(3000, 'F'), second(5000, 'S');
  writeHost(driveA / "SAVE.DAT", "old");
  HostFiles one, two;
  HostFile a, b;
  ASSERT_EQ(one.createReplacement(driveA, "SAVE.DAT", a), DosError::None);
  ASSERT_EQ(two.createReplacement(driveA, "SAVE.DAT", b), DosError::None);
  EXPECT_NE(a.workName(), b.workName());
  EXPECT_EQ(workFilesIn(driveA).size(), 2u);
  ASSERT_EQ(one.writeAt(a, 0, bytesOf(first)).value, first.size());
  ASSERT_EQ(two.writeAt(b, 0, bytesOf(second.substr(0, 100))).value, 100u);
  // A start in between clears neither: both writers are still at work.
  HostFiles starting;
  starting.clearLeftovers(driveA);
  EXPECT_EQ(workFilesIn(driveA).size(), 2u);
  ASSERT_EQ(one.commitReplacement(driveA, "SAVE.DAT", a), DosError::None);
  EXPECT_EQ(readHost(driveA / "SAVE.DAT"), first);
  ASSERT_EQ(two.writeAt(b, 100, bytesOf(second.substr(100))).value, second.size() - 100);
  ASSERT_EQ(two.commitReplacement(driveA, "SAVE.DAT", b), DosError::None);
  EXPECT_EQ(readHost(driveA / "SAVE.DAT"), second) << "the last whole save wins";
  EXPECT_EQ(folderOf(driveA).size(), 1u);
}

// The case that lost a backup: one writer waits at its commit while the other is killed
// half-way through its file. The first puts its own file in place, never the other's, and
// what the killed one left goes once its writer is known to be gone.
TEST_F(HostReplaceTest, AWriterKilledMidFileNeverPutsItsHalfInPlace) {
  const std::string mine(4000, 'M');
  writeHost(driveA / "SAVE.DAT", "old");
  HostFile f;
  ASSERT_EQ(dos().hostFiles().createReplacement(driveA, "SAVE.DAT", f), DosError::None);
  ASSERT_EQ(dos().hostFiles().writeAt(f, 0, bytesOf(mine)).value, mine.size());
  const auto end = runInChild([&]() -> std::string {
    HostFiles other;
    HostFile g;
    if (other.createReplacement(driveA, "SAVE.DAT", g) != DosError::None) return "no replace";
    other.writeAt(g, 0, bytesOf(std::string(1419, 'h')));
    ::raise(SIGKILL);
    return "";
  });
  ASSERT_TRUE(end.killed);
  EXPECT_EQ(workFilesIn(driveA).size(), 2u);
  ASSERT_EQ(dos().hostFiles().commitReplacement(driveA, "SAVE.DAT", f), DosError::None);
  EXPECT_EQ(readHost(driveA / "SAVE.DAT"), mine);
  EXPECT_EQ(folderOf(driveA).size(), 1u) << "the killed writer's half is cleared with the commit";
}

// Something planted under a work name, file or folder, stands in no save's way, now or
// after a restart; a file swapped in under a writer's own work name is never put in place.
TEST_F(HostReplaceTest, WhatLiesUnderAWorkNameIsSteppedAroundAndNeverPutInPlace) {
  writeHost(driveA / "SAVE.DAT", "old");
  fs::create_directory(driveA / replacementWorkName("SAVE.DAT"));
  writeHost(driveA / replacementWorkName("SAVE.DAT") / "inside", "x");
  for (int run = 0; run < 2; ++run) {
    boot();
    auto h = dos().createReplacement("SAVE.DAT");
    ASSERT_TRUE(h.ok()) << run;
    dos().write(h.value, bytes("new " + std::to_string(run)));
    ASSERT_EQ(dos().commitReplacement(h.value), DosError::None) << run;
    EXPECT_EQ(readHost(driveA / "SAVE.DAT"), "new " + std::to_string(run));
  }
  EXPECT_TRUE(fs::is_directory(driveA / replacementWorkName("SAVE.DAT")));

  HostFile f;
  ASSERT_EQ(dos().hostFiles().createReplacement(driveA, "SAVE.DAT", f), DosError::None);
  dos().hostFiles().writeAt(f, 0, bytesOf("mine"));
  writeHost(driveA / "FOREIGN", "not the writer's");
  fs::rename(driveA / "FOREIGN", driveA / f.workName());
  const std::string work = f.workName();
  EXPECT_EQ(dos().hostFiles().commitReplacement(driveA, "SAVE.DAT", f), DosError::FileNotFound);
  EXPECT_EQ(readHost(driveA / "SAVE.DAT"), "new 1");
  EXPECT_FALSE(fs::exists(driveA / work));
}

// A commit that cannot open the folder again (no file descriptors left) keeps the old
// file and takes its work file away all the same.
TEST_F(HostReplaceTest, ACommitThatCannotReopenTheFolderRemovesItsWorkFile) {
  writeHost(driveA / "SAVE.DAT", "old");
  const auto end = runInChild([&]() -> std::string {
    HostFiles host;
    HostFile f;
    if (host.createReplacement(driveA, "SAVE.DAT", f) != DosError::None) return "no replace";
    host.writeAt(f, 0, bytesOf("new"));
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = 64;
    if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) return "no limit";
    while (::dup(0) >= 0) {
    }
    const DosError e = host.commitReplacement(driveA, "SAVE.DAT", f);
    return e == DosError::NotReady ? "" : "commit gave " + std::to_string(int(e));
  });
  EXPECT_EQ(end.report, "");
  EXPECT_EQ(folderOf(driveA), (std::map<std::string, std::string>{{"SAVE.DAT", "old"}}));
}

TEST_F(HostReplaceTest, ADriveWhoseFolderIsGoneHasNoCurrentDirectory) {
  // Drives count from 0 here, so 1 is B, and the call returns the number of drives.
  // currentDirectory counts from 1, so there 2 is B and 1 is A, and without an argument it means
  // the selected drive.
  ASSERT_EQ(dos().selectDrive(1), dos().driveCount());
  // Checked before the folder goes, so that the later NotReady can be put down to its removal.
  ASSERT_TRUE(dos().currentDirectory().ok());
  fs::remove_all(driveB);
  EXPECT_EQ(dos().currentDirectory().error, DosError::NotReady);
  EXPECT_EQ(dos().currentDirectory(2).error, DosError::NotReady);
  EXPECT_TRUE(dos().currentDirectory(1).ok());
}

}  // namespace
}  // namespace tx::machine::testing
