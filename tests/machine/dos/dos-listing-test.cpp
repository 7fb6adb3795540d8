// DOS keeps a drive's listing between calls while the host vouches the folder unchanged.
// Whatever changes it, from inside the machine or outside, must show at the next search
// exactly as a machine that never listed the folder before would show it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/host-files.h"
#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

using namespace std::chrono_literals;

// Everything a search tells of each file, in order, or the error that ended it first.
std::vector<std::string> search(Dos& dos, const std::string& pattern = "A:*.DAT") {
  std::vector<std::string> out;
  // The same variable takes the first result and the later ones, so after the loop it holds the
  // error that stopped the search, whichever of the two calls gave it.
  auto f = dos.findFirst(pattern);
  // A found file becomes one line, name, size, attributes and date/time with spaces between, so
  // two listings compare as plain vectors.
  for (; f.ok(); f = dos.findNext())
    out.push_back(f.value.name + " " + std::to_string(f.value.size) + " " + std::to_string(f.value.attributes) +
                  " " + std::to_string(f.value.date) + "/" + std::to_string(f.value.time));
  // NoMoreFiles is the normal end and adds no line, so no match gives an empty vector. Another
  // error becomes the last line, which lets a comparison of two searches cover failures too.
  if (f.error != DosError::NoMoreFiles) out.push_back("error " + std::to_string(int(f.error)));
  return out;
}

class DosListingTest : public DosTest {
 protected:
  void SetUp() override {
    writeHost(driveA / "ONE.DAT", "1");
    writeHost(driveA / "TWO.DAT", "22");
    writeHost(driveA / "ZED.DAT", "333");
    DosTest::SetUp();
  }
  // What a machine that never saw the folder before finds there now.
  std::vector<std::string> freshSearch(const std::string& pattern = "A:*.DAT") {
    // A second machine on the same configuration has its own Dos, so what the first one keeps
    // between calls cannot colour this answer. It is the reference the kept listing is held
    // against.
    Machine other(config);
    return search(other.dos, pattern);
  }
};

TEST_F(DosListingTest, EveryChangeToTheFolderShowsAtTheNextSearch) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& drive, const fs::path& root, Dos& dos)> change;
    const char* shows;  // a line of the new listing, or "" where a name must be gone
    const char* gone;
  } cases[] = {
      {"another program makes a file", [](const fs::path& drive, const fs::path&, Dos&) { writeHost(drive / "NEW.DAT", "new"); },
       "NEW.DAT 3", ""},
      {"another program removes one", [](const fs::path& drive, const fs::path&, Dos&) { fs::remove(drive / "TWO.DAT"); }, "", "TWO.DAT"},
      {"another program renames one",
       [](const fs::path& drive, const fs::path&, Dos&) { fs::rename(drive / "TWO.DAT", drive / "THREE.DAT"); }, "THREE.DAT 2",
       "TWO.DAT"},
      {"another program grows one", [](const fs::path& drive, const fs::path&, Dos&) { writeHost(drive / "ONE.DAT", "11111"); },
       "ONE.DAT 5", ""},
      {"another program makes one read-only",
       [](const fs::path& drive, const fs::path&, Dos&) { fs::permissions(drive / "ZED.DAT", fs::perms::owner_read); }, "ZED.DAT 3 33", ""},
      {"another program sets a time",
       [](const fs::path& drive, const fs::path&, Dos&) {
         fs::last_write_time(drive / "ONE.DAT", fs::last_write_time(drive / "ONE.DAT") - 48h);
       },
       "ONE.DAT 1", ""},
      {"the folder is swapped for another",
       [](const fs::path& drive, const fs::path& root, Dos&) {
         fs::rename(drive, root / "old-a");
         fs::create_directories(drive);
         writeHost(drive / "OTHER.DAT", "o");
       },
       "OTHER.DAT 1", "ONE.DAT"},
      {"the folder is taken away", [](const fs::path& drive, const fs::path&, Dos&) { fs::remove_all(drive); }, "", "ONE.DAT"},
      {"DOS writes a file",
       [](const fs::path&, const fs::path&, Dos& dos) {
         auto h = dos.open("A:TWO.DAT", 2);
         dos.seek(h.value, 0, 2);
         dos.write(h.value, bytes("2222"));
         dos.close(h.value);
       },
       "TWO.DAT 6", ""},
      {"DOS removes and renames",
       [](const fs::path&, const fs::path&, Dos& dos) {
         dos.remove("A:ONE.DAT");
         dos.rename("A:ZED.DAT", "A:ALPHA.DAT");
       },
       "ALPHA.DAT 3", "ZED.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(driveA);
    fs::remove_all(root / "old-a");
    fs::create_directories(driveA);
    writeHost(driveA / "ONE.DAT", "1");
    writeHost(driveA / "TWO.DAT", "22");
    writeHost(driveA / "ZED.DAT", "333");
    boot();
    const auto before = search(dos());
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(search(dos()), before);  // read twice, so the second one is the kept one
    c.change(driveA, root, dos());
    const auto now = search(dos());
    EXPECT_EQ(now, freshSearch());
    EXPECT_NE(now, before);
    auto has = [&](const std::string& prefix) {
      for (const auto& l : now)
        if (l.rfind(prefix + " ", 0) == 0 || l == prefix) return true;
      return false;
    };
    if (*c.shows) {
      EXPECT_TRUE(has(c.shows)) << ::testing::PrintToString(now);
    }
    if (*c.gone) {
      EXPECT_FALSE(has(c.gone)) << ::testing::PrintToString(now);
    }
  }
}

// Changes the host does not tell of: made through a hard link in another folder, so no
// notice about drive A's folder comes (as on a network or FUSE folder, where none comes
// at all). Whatever DOS then does rests on the file as it is now.
TEST_F(DosListingTest, WhatTheHostDidNotTellNeverLeadsToAWrongEraseOverwriteOrRefusal) {
  const fs::path elsewhere = root / "elsewhere";
  struct Case {
    const char* what;
    bool readOnlyBefore;  // the file is read-only when the listing is kept
    bool readOnlyAfter;   // and then, changed through the link
    std::function<DosError(Dos&)> act;
    DosError ifReadOnly, ifWritable;
  } cases[] = {
      {"erase", false, true, [](Dos& d) { return d.remove("A:ONE.DAT"); }, DosError::AccessDenied, DosError::None},
      {"erase", true, false, [](Dos& d) { return d.remove("A:ONE.DAT"); }, DosError::AccessDenied, DosError::None},
      {"overwrite", false, true, [](Dos& d) { return d.create("A:ONE.DAT").error; }, DosError::AccessDenied,
       DosError::None},
      {"open to write", false, true, [](Dos& d) { return d.open("A:ONE.DAT", 2).error; }, DosError::AccessDenied,
       DosError::None},
      {"replace whole", false, true, [](Dos& d) { return d.createReplacement("A:ONE.DAT").error; },
       DosError::AccessDenied, DosError::None},
      {"replace whole", true, false, [](Dos& d) { return d.createReplacement("A:ONE.DAT").error; },
       DosError::AccessDenied, DosError::None},
  };
  const auto writable = fs::perms::owner_read | fs::perms::owner_write;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.readOnlyAfter ? ", made read-only" : ", made writable"));
    fs::remove_all(driveA);
    fs::remove_all(elsewhere);
    fs::create_directories(driveA);
    fs::create_directories(elsewhere);
    writeHost(driveA / "ONE.DAT", "1");
    fs::create_hard_link(driveA / "ONE.DAT", elsewhere / "LINK.DAT");
    fs::permissions(driveA / "ONE.DAT", c.readOnlyBefore ? fs::perms::owner_read : writable);
    boot();
    ASSERT_EQ(search(dos()), search(dos()));  // the listing is kept
    fs::permissions(elsewhere / "LINK.DAT", c.readOnlyAfter ? fs::perms::owner_read : writable);
    const DosError want = c.readOnlyAfter ? c.ifReadOnly : c.ifWritable;
    EXPECT_EQ(c.act(dos()), want);
    for (uint16_t h = 5; h < 20; ++h) dos().close(h);
    if (want != DosError::None) {
      EXPECT_EQ(readHost(driveA / "ONE.DAT"), "1") << "a refused action changed the file";
    }
    std::error_code gone;  // erased, when it was allowed
    fs::permissions(driveA / "ONE.DAT", writable, gone);
  }
}

TEST_F(DosListingTest, AListingShowsFilesAsTheyAreEvenWhenTheHostDidNotTell) {
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_hard_link(driveA / "TWO.DAT", elsewhere / "LINK.DAT");
  const auto before = search(dos());
  ASSERT_EQ(search(dos()), before);
  writeHost(elsewhere / "LINK.DAT", "22222222");
  fs::permissions(elsewhere / "LINK.DAT", fs::perms::owner_read);
  const auto now = search(dos());
  EXPECT_EQ(now, freshSearch());
  EXPECT_NE(now, before);
  EXPECT_EQ(now[1].rfind("TWO.DAT 8 33 ", 0), 0u) << now[1];
  fs::permissions(elsewhere / "LINK.DAT", fs::perms::owner_read | fs::perms::owner_write);
}

// Another program busy with one file: each of its notices mends that one entry, and the
// listing stays what a fresh reading gives.
TEST_F(DosListingTest, ANoticeMendsTheEntryItNames) {
  ASSERT_EQ(search(dos()), search(dos()));
  for (int i = 0; i < 20; ++i) {
    std::ofstream(driveA / "LOG.DAT", std::ios::app) << "line " << i << "\n";
    if (i == 7) writeHost(driveA / "NEW.DAT", "n");
    if (i == 13) fs::remove(driveA / "ONE.DAT");
    if (i == 17) fs::rename(driveA / "TWO.DAT", driveA / "ALPHA.DAT");
    EXPECT_EQ(search(dos()), freshSearch()) << "after change " << i;
  }
}

// Notices that change how host names map to DOS names: each mended listing must name
// the files as a fresh reading does, down to a name several host files share.
TEST_F(DosListingTest, ANoticeNamesFilesAsAFreshReadingDoes) {
  const std::string nihon = "\x93\xFA\x96\x7B.DAT";  // 日本.DAT in Shift-JIS
  auto unshown = [&] {
    std::vector<std::string> out;
    for (const auto& l : host.trace)
      if (l.rfind("unshown ", 0) == 0) out.push_back(l);
    return out;
  };
  ASSERT_EQ(search(dos()), search(dos()));

  // A case twin of a listed file: the name turns read-only, and no erase loses either.
  writeHost(driveA / "one.dat", "twin");
  auto now = search(dos());
  EXPECT_EQ(now, freshSearch());
  ASSERT_EQ(now[0].rfind("ONE.DAT 1 33 ", 0), 0u) << now[0];
  EXPECT_EQ(dos().remove("A:ONE.DAT"), DosError::AccessDenied);
  EXPECT_EQ(dos().create("A:ONE.DAT").error, DosError::AccessDenied);
  EXPECT_EQ(readHost(driveA / "ONE.DAT"), "1");
  EXPECT_EQ(readHost(driveA / "one.dat"), "twin");
  writeHost(driveA / "ONE.DAT", "11");  // the shown one changed: still one of two
  now = search(dos());
  EXPECT_EQ(now, freshSearch());
  EXPECT_EQ(now[0].rfind("ONE.DAT 2 33 ", 0), 0u) << now[0];

  // A file named in UTF-8 by another program shows under its Shift-JIS name, and one no
  // DOS name fits is told once, as a fresh reading tells it.
  writeHost(driveA / "日本.dat", "nihon");
  writeHost(driveA / "café.dat", "x");
  writeHost(driveA / ".tesserix-new.1-2.ONE.DAT", "work");
  now = search(dos());
  EXPECT_EQ(now, freshSearch());
  EXPECT_EQ(now.size(), 4u) << ::testing::PrintToString(now);
  EXPECT_EQ(now.back().rfind(nihon + " 5 32 ", 0), 0u) << now.back();
  EXPECT_EQ(unshown(), (std::vector<std::string>{
                           "unshown A: \"one.dat\" (the same DOS name as \"ONE.DAT\", shown read-only)",
                           "unshown A: \"café.dat\" (a character without a Shift-JIS form)",
                       }));

  // The twin gone, the name is free again.
  fs::remove(driveA / "one.dat");
  now = search(dos());
  EXPECT_EQ(now, freshSearch());
  EXPECT_EQ(now[0].rfind("ONE.DAT 2 32 ", 0), 0u) << now[0];
  EXPECT_EQ(dos().remove("A:ONE.DAT"), DosError::None);
  EXPECT_FALSE(fs::exists(driveA / "ONE.DAT"));
  EXPECT_EQ(search(dos()), freshSearch());
}

// Results come in name order. THREE.DAT sorts after ONE.DAT, which was already given, so the
// running search can still reach it, and TWO.DAT is gone before its turn.
TEST_F(DosListingTest, AFileMadeDuringASearchIsFoundByItsNextStep) {
  auto f = dos().findFirst("A:*.DAT");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value.name, "ONE.DAT");
  writeHost(driveA / "THREE.DAT", "3");
  fs::remove(driveA / "TWO.DAT");
  std::vector<std::string> rest;
  for (f = dos().findNext(); f.ok(); f = dos().findNext()) rest.push_back(f.value.name);
  EXPECT_EQ(rest, (std::vector<std::string>{"THREE.DAT", "ZED.DAT"}));
}

TEST_F(DosListingTest, AKeptListingNeverHidesADiskFault) {
  ASSERT_EQ(search(dos()).size(), 3u);
  // The fault leaves the host folder untouched, so the folder gives no sign that the kept listing
  // is stale. The search has to notice the fault by itself.
  dos().hostFiles().faults.noMedium = true;
  EXPECT_EQ(search(dos()), (std::vector<std::string>{"error " + std::to_string(int(DosError::NotReady))}));
  EXPECT_FALSE(dos().open("A:ONE.DAT", 0).ok());
  dos().hostFiles().faults = {};
  EXPECT_EQ(search(dos()).size(), 3u);
}

TEST_F(DosListingTest, ARemappedDriveListsItsNewFolder) {
  writeHost(driveB / "BEE.DAT", "b");
  ASSERT_EQ(search(dos()).size(), 3u);
  // Neither host folder changes here, only the drive's mapping, so a check of the folder alone
  // could not tell that A's kept listing is out of date.
  dos().mapDrive('A', driveB);
  EXPECT_EQ(search(dos()), (std::vector<std::string>{search(dos(), "B:*.DAT")}));
  // Rules out that the two listings above were equal because both were empty.
  EXPECT_EQ(search(dos()).size(), 1u);
}

}  // namespace
}  // namespace tx::machine::testing
