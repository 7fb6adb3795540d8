// The game on a failing disk: a full disk after some bytes, a write-protected disk, no
// medium, a read error inside a file. Whatever fails, the player's earlier files stay
// whole and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backup/backup-file.h"
#include "fuzz/game-rig.h"
#include "machine/dos/host-files.h"
#include "shell/state/game.h"

namespace tx::game {
namespace {

using machine::HostFiles;

// Reads straight from the host folder with a standard stream, so faults set on the rig's DOS do
// not affect it. Binary mode keeps CR LF intact for exact comparison. A file that cannot be opened
// gives an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A game in progress on a 4 by 4 board, with an earlier backup on the drive.
struct FaultRig {
  fuzz::GameRig rig;
  // The exact bytes of the earlier backup, kept so a test can prove that a failed save left them
  // alone.
  std::string earlier;

  FaultRig() {
    GameState& gs = rig.g.gs;
    gs.GridSize = 4;
    gs.Level = 3;
    gs.ShuffleSteps = 12;
    gs.PuzzleName = "FLOWER.GR4";
    gs.GameDate = "2026-01-02";
    gs.MoveCount = 1234;
    gs.TargetCount = 20;
    // Numbers the board backwards: 16 at column 1, row 1, down to 1 at column 4, row 4, each value
    // once.
    for (int row = 1; row <= 4; ++row)
      for (int col = 1; col <= 4; ++col) rig.g.Board(col, row) = int16_t(17 - ((row - 1) * 4 + col));
    BackupRecord old;
    old.puzzleName = "OLD.GR4";
    old.date = "2025-12-31";
    old.gridSize = 2;
    old.level = 1;
    old.moveCount = 7;
    old.targetCount = 1;
    old.board = {2, 1, 3, 4};
    earlier = writeBackupText(old);
    rig.writeFile(std::string(kBackupFile), std::vector<uint8_t>(earlier.begin(), earlier.end()));
  }
  HostFiles::Faults& faults() { return rig.m.dos.hostFiles().faults; }
  std::filesystem::path path(std::string_view name) const { return rig.folder / std::string(name); }
};

TEST(DiskFaults, ABackupThatCannotBeWrittenLeavesTheEarlierOneWhole) {
  // The reference bytes from a save without faults. The lambda returns a string, so it has to use
  // EXPECT; ASSERT works only in functions returning void.
  const std::string whole = [] {
    FaultRig r;
    EXPECT_EQ(SaveBackupSafely(r.rig.g), 0);
    return readFile(r.path(kBackupFile));
  }();
  ASSERT_FALSE(whole.empty());

  struct Case {
    const char* name;
    // Filled by position below: bytes until the disk is full, write protection, read error offset,
    // no medium; -1 turns a byte count or offset off. The 12 bytes in one case are "FLOWER.GR4"
    // plus CR LF.
    HostFiles::Faults faults;
  } cases[] = {
      {"disk full at once", {0, false, -1, false}},
      {"disk full after 1 byte", {1, false, -1, false}},
      {"disk full after the name", {12, false, -1, false}},
      {"disk full one byte short", {int64_t(whole.size()) - 1, false, -1, false}},
      {"write protected", {-1, true, -1, false}},
      {"no medium", {-1, false, -1, true}},
  };
  for (const auto& c : cases) {
    FaultRig r;
    r.faults() = c.faults;
    // Starts nonzero, so a run that ends early fails the wentOn check rather than looking like a
    // successful save.
    int error = -1;
    const bool wentOn = fuzz::runsToEnd([&] { error = SaveBackupSafely(r.rig.g); });
    EXPECT_TRUE(wentOn) << c.name << ": the program ended";
    EXPECT_NE(error, 0) << c.name << ": the failure was not reported";
    EXPECT_EQ(readFile(r.path(kBackupFile)), r.earlier) << c.name << ": the earlier backup changed";
    r.faults() = {};
    // The rig wrote only the backup, so a second entry would be a leftover work file.
    const auto entries = std::distance(std::filesystem::directory_iterator(r.rig.folder), {});
    EXPECT_EQ(entries, 1) << c.name << ": something of the failed save was left behind";
    // Once the disk is sound again the save goes through.
    EXPECT_EQ(SaveBackupSafely(r.rig.g), 0) << c.name;
    // Equal bytes also show that the failed save left the game state it saves from unchanged.
    EXPECT_EQ(readFile(r.path(kBackupFile)), whole) << c.name;
  }
}

TEST(DiskFaults, ABackupWithAReadErrorIsRefusedAndChangesNothing) {
  FaultRig r;
  ASSERT_EQ(SaveBackupSafely(r.rig.g), 0);
  const std::string saved = readFile(r.path(kBackupFile));
  // The offsets hit the first byte, the puzzle name, the middle and the last two bytes.
  for (int64_t at : {int64_t(0), int64_t(5), int64_t(saved.size() / 2), int64_t(saved.size()) - 2}) {
    FaultRig other;
    other.rig.writeFile(std::string(kBackupFile), std::vector<uint8_t>(saved.begin(), saved.end()));
    // Differs from the saved 4, as 55 does from 1234, so a partial load would show.
    other.rig.g.gs.GridSize = 9;
    other.rig.g.gs.MoveCount = 55;
    other.faults().readErrorAt = at;
    bool read = true;
    EXPECT_TRUE(fuzz::runsToEnd([&] { read = ReadBackupFile(other.rig.g, kBackupFile); })) << "error at " << at;
    EXPECT_FALSE(read) << "error at " << at;
    EXPECT_EQ(other.rig.g.gs.GridSize, 9) << "error at " << at;
    EXPECT_EQ(other.rig.g.gs.MoveCount, 55) << "error at " << at;
    EXPECT_EQ(readFile(other.path(kBackupFile)), saved) << "error at " << at;
  }
}

}  // namespace
}  // namespace tx::game
