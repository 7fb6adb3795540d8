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
  auto f = dos.findFirst(pattern);
  for (; f.ok(); f = dos.findNext())
    out.push_back(f.value.name + " " + std::to_string(f.value.size) + " " + std::to_string(f.value.attributes) +
                  " " + std::to_string(f.value.date) + "/" + std::to_string(f.value.time));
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
  dos().hostFiles().faults.noMedium = true;
  EXPECT_EQ(search(dos()), (std::vector<std::string>{"error " + std::to_string(int(DosError::NotReady))}));
  EXPECT_FALSE(dos().open("A:ONE.DAT", 0).ok());
  dos().hostFiles().faults = {};
  EXPECT_EQ(search(dos()).size(), 3u);
}

TEST_F(DosListingTest, ARemappedDriveListsItsNewFolder) {
  writeHost(driveB / "BEE.DAT", "b");
  ASSERT_EQ(search(dos()).size(), 3u);
  dos().mapDrive('A', driveB);
  EXPECT_EQ(search(dos()), (std::vector<std::string>{search(dos(), "B:*.DAT")}));
  EXPECT_EQ(search(dos()).size(), 1u);
}

}  // namespace
}  // namespace tx::machine::testing
