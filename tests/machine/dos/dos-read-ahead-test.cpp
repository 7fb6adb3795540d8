// Small reads come from a larger read kept ahead of a handle's position. It must give
// exactly the file's bytes, and never hide a change: one DOS makes at once, one made by
// another program from the host's next turn on.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "machine/dos/host-files.h"
#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

// A file whose every byte tells its position.
std::string patterned(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 251) & 0xFF);
  return s;
}

class DosReadAheadTest : public DosTest {
 protected:
  std::string read(uint16_t h, size_t n) {
    std::vector<uint8_t> buf(n);
    auto r = dos().read(h, buf);
    EXPECT_TRUE(r.ok());
    return std::string(buf.begin(), buf.begin() + r.value);
  }
};

TEST_F(DosReadAheadTest, ReadsOfEverySizeGiveTheFileAsItIs) {
  const std::string file = patterned(50'000);
  writeHost(driveA / "BIG.DAT", file);
  for (size_t size : {1u, 128u, 1000u, 4096u, 4097u, 16384u, 20000u}) {
    SCOPED_TRACE(size);
    auto h = dos().open("A:BIG.DAT", 0);
    ASSERT_TRUE(h.ok());
    std::string got;
    for (;;) {
      std::string part = read(h.value, size);
      got += part;
      if (part.size() < size) break;
    }
    EXPECT_EQ(got, file);
    EXPECT_EQ(read(h.value, size), "");  // past the end
    // A seek back and forth lands where it says.
    dos().seek(h.value, 16380, 0);
    EXPECT_EQ(read(h.value, 8), file.substr(16380, 8));
    dos().seek(h.value, 3, 0);
    EXPECT_EQ(read(h.value, 5), file.substr(3, 5));
    dos().close(h.value);
  }
}

TEST_F(DosReadAheadTest, AChangeThroughDosShowsAtTheNextRead) {
  writeHost(driveA / "F.DAT", patterned(30'000));
  auto r = dos().open("A:F.DAT", 0);
  ASSERT_EQ(read(r.value, 10), patterned(10));
  // Written through another handle.
  auto w = dos().open("A:F.DAT", 1);
  dos().seek(w.value, 10, 0);
  dos().write(w.value, bytes("CHANGED"));
  EXPECT_EQ(read(r.value, 7), "CHANGED");
  // Cut short by a write of nothing.
  dos().seek(w.value, 100, 0);
  dos().write(w.value, {});
  dos().seek(r.value, 95, 0);
  EXPECT_EQ(read(r.value, 10).size(), 5u);
  dos().close(w.value);
  // Made anew (emptied) under the open handle.
  auto c = dos().create("A:F.DAT");
  ASSERT_TRUE(c.ok());
  dos().seek(r.value, 0, 0);
  EXPECT_EQ(read(r.value, 10), "");
  dos().close(c.value);
  dos().close(r.value);
}

TEST_F(DosReadAheadTest, AnotherProgramsChangeShowsFromTheHostsNextTurn) {
  const std::string file = patterned(30'000);
  writeHost(driveA / "F.DAT", file);
  auto h = dos().open("A:F.DAT", 0);
  ASSERT_EQ(read(h.value, 100), file.substr(0, 100));
  {
    std::fstream f(driveA / "F.DAT", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f << "OUTSIDE";
  }
  m->poll();
  EXPECT_EQ(read(h.value, 7), "OUTSIDE");
  dos().close(h.value);
}

TEST_F(DosReadAheadTest, DiskFaultsStillStrikeWhereTheyAre) {
  const std::string file = patterned(30'000);
  writeHost(driveA / "F.DAT", file);
  auto h = dos().open("A:F.DAT", 0);
  ASSERT_EQ(read(h.value, 100), file.substr(0, 100));
  dos().hostFiles().faults.readErrorAt = 150;
  std::vector<uint8_t> buf(100);
  auto r = dos().read(h.value, buf);
  EXPECT_EQ(r.error, DosError::ReadFault);
  EXPECT_EQ(r.value, 50u);
  dos().hostFiles().faults = {};
  dos().hostFiles().faults.noMedium = true;
  EXPECT_FALSE(dos().read(h.value, buf).ok());
  dos().hostFiles().faults = {};
  dos().close(h.value);
}

}  // namespace
}  // namespace tx::machine::testing
