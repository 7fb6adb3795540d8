/*
 * Tests the file list and the drive queries behind it. Name lists keep an empty string in element
 * 0 and the real names from element 1, so counts and indexes are those of the last and the chosen
 * element. ListFiles and the drive calls run against folders that stand in for DOS drives, while
 * SortNames is tested on plain lists.
 */
#include "ui/file-list.h"

#include <gtest/gtest.h>


#include "support/ui-fixture.h"
#include "shell/menu-dispatch.h"
#include "shell/state/game.h"

namespace tx::game {
namespace {

using namespace testing;
using Names = std::vector<platform::Bytes>;

TEST(FileList, NamesAreSortedAndTheCurrentOneIsPreselected) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // created in this order
    std::string current;
    int16_t indexIn;
    Names names;
    int16_t indexOut;
  } cases[] = {
      {"created C, A, B", {"C.GR4", "A.GR4", "B.GR4"}, "B.GR4", 5, {"", "A.GR4", "B.GR4", "C.GR4"}, 2},
      {"no current name", {"C.GR4", "A.GR4"}, "", 3, {"", "A.GR4", "C.GR4"}, 0},
      {"current name gone", {"C.GR4", "A.GR4"}, "Z.GR4", 7, {"", "A.GR4", "C.GR4"}, 7},
      {"one file", {"ONLY.GR4"}, "ONLY.GR4", 0, {"", "ONLY.GR4"}, 1},
      {"other extensions are not listed", {"X.DAT", "M.GR4", "B.GRT"}, "M.GR4", 0, {"", "M.GR4"}, 1},
      {"no match", {"X.DAT"}, "X.DAT", 4, {""}, 4},
      {"prefixes sort first", {"AB.GR4", "A.GR4", "ABC.GR4", "B1.GR4", "A1.GR4"}, "ABC.GR4", 0,
       {"", "A.GR4", "A1.GR4", "AB.GR4", "ABC.GR4", "B1.GR4"}, 4},
  };
  for (const auto& c : cases) {
    Rig r;
    for (const auto& f : c.files) r.writeFile(f, "x");
    // Old contents must be replaced, not added to.
    Names names{"junk", "junk"};
    int16_t index = c.indexIn;
    const int16_t count = ListFiles(r.g, names, "*.GR4", index, c.current);
    // The count leaves out the empty element 0.
    EXPECT_EQ(count, int16_t(c.names.size() - 1)) << c.name;
    EXPECT_EQ(names, c.names) << c.name;
    // The index moves only when the current name is in the list: "Z.GR4" is missing and leaves 7
    // alone, while an empty name gives 0, the place of the empty element.
    EXPECT_EQ(index, c.indexOut) << c.name;
  }
}

TEST(FileList, ShellSortComparesUnsignedBytesAndKeepsElementZero) {
  // Compared as signed chars, 83h and 81h would be negative and sort before the letters. The 8 is
  // the last index, not the number of elements.
  Names names{"", "b", "\x83\x41", "A", "AB", "a", "B", "\x81\x40", "A"};
  SortNames(names, 8);
  EXPECT_EQ(names, (Names{"", "A", "A", "AB", "B", "a", "b", "\x81\x40", "\x83\x41"}));
  Names counted{"", "C", "B", "A"};
  SortNames(counted, 2);
  EXPECT_EQ(counted, (Names{"", "B", "C", "A"})) << "only elements 0..count take part";
}

TEST(FileList, DrivesComeFromDosAndTheCurrentDriveStays) {
  auto second = freshFolder();
  machine::MachineConfig cfg = testsupport::configFor(freshFolder(), {.clock = false});
  cfg.drives.push_back({'B', second});
  machine::Machine m(cfg);
  platform::Platform p(m);
  Game g(p, DefaultCommands());
  EXPECT_EQ(CurrentDrive(g), 0);
  const int16_t count = DriveCount(g);
  EXPECT_EQ(count, int16_t(m.dos.driveCount()));
  EXPECT_GE(count, 2);
  EXPECT_EQ(CurrentDrive(g), 0) << "counting the drives leaves the current one";
  // Drives count from 0, so B is 1. Counting again from here shows that the drive selected before
  // is restored, not simply A.
  p.SelectDrive('B');
  EXPECT_EQ(CurrentDrive(g), 1);
  EXPECT_EQ(DriveCount(g), count);
  EXPECT_EQ(CurrentDrive(g), 1);
  std::error_code ec;
  // The error code keeps a failed clean-up from throwing.
  std::filesystem::remove_all(second, ec);
  std::filesystem::remove_all(cfg.drives[0].folder, ec);
}

}  // namespace
}  // namespace tx::game
