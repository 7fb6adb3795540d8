// DOS files on the drives' host folders: handles, names, searches, drives.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "support/dos-fixture.h"
#include "machine/dos/host-files.h"

namespace tx::machine::testing {
namespace {

// Calls the DOS file layer through dos() and checks each outcome from two sides: the values and
// error codes that come back, and the host files left behind. readAll and find turn a read and a
// whole search into plain strings for comparison. Handles returned by create and open are what
// read, write, seek and close then work on. Searches take no handle, so findNext continues from
// state held by the Dos object. Host contents are compared after the written handle is closed, and
// tests that inject disk faults set them on hostFiles() before the calls they should affect.
class DosFilesTest : public DosTest {
 protected:
  // Makes a single read call and keeps only the r.value bytes reported, so a read near the end of
  // the file gives a shorter string and one at the end gives "".
  std::string readAll(uint16_t h, size_t n) {
    std::vector<uint8_t> buf(n);
    auto r = dos().read(h, buf);
    EXPECT_TRUE(r.ok());
    return std::string(buf.begin(), buf.begin() + r.value);
  }
  // The loop stops on any error, so an empty result can mean no match or a failed search. Tests
  // that need to tell these apart look at the error of findFirst themselves.
  std::vector<std::string> find(const std::string& pattern) {
    std::vector<std::string> out;
    for (auto f = dos().findFirst(pattern); f.ok(); f = dos().findNext()) out.push_back(f.value.name);
    return out;
  }
};

TEST_F(DosFilesTest, WrittenBytesReadBackAtEverySeekOrigin) {
  auto h = dos().create("data.bin");
  ASSERT_TRUE(h.ok());
  auto w = dos().write(h.value, bytes("HELLO WORLD"));
  EXPECT_EQ(w.value, 11);
  struct Case {
    int32_t offset;
    uint8_t whence;
    uint32_t position;
    std::string next5;
  } cases[] = {
      {0, 0, 0, "HELLO"}, {6, 0, 6, "WORLD"}, {-5, 2, 6, "WORLD"}, {0, 2, 11, ""},
  };
  // Each read moves the position, so the rows seek from the start (0) or the end (2) and don't
  // depend on the row before. For example, -5 from the end of 11 bytes gives position 6, where
  // "WORLD" begins.
  for (const auto& c : cases) {
    auto p = dos().seek(h.value, c.offset, c.whence);
    ASSERT_TRUE(p.ok()) << c.offset << "/" << int(c.whence);
    EXPECT_EQ(p.value, c.position) << c.offset << "/" << int(c.whence);
    EXPECT_EQ(readAll(h.value, 5), c.next5) << c.offset << "/" << int(c.whence);
  }
  // From the current position: after the read above we are at the end.
  EXPECT_EQ(dos().seek(h.value, -11, 1).value, 0u);
  EXPECT_EQ(dos().close(h.value), DosError::None);
  // The file was created as "data.bin", so this also shows that a new host file gets the
  // upper-case name.
  EXPECT_EQ(readHost(driveA / "DATA.BIN"), "HELLO WORLD");
}

TEST_F(DosFilesTest, ZeroByteWriteSetsTheSizeAtThePosition) {
  auto h = dos().create("CUT.DAT");
  dos().write(h.value, bytes(std::string(100, 'x')));
  dos().seek(h.value, 10, 0);
  // With the position at 10 in a 100-byte file, writing nothing cuts the file to 10 bytes. The
  // call succeeds with a count of 0, so the count alone doesn't show that the size changed.
  auto w = dos().write(h.value, {});
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.value, 0);
  dos().close(h.value);
  EXPECT_EQ(readHost(driveA / "CUT.DAT"), std::string(10, 'x'));
}

TEST_F(DosFilesTest, RecordsOverALongerFileLeaveItsSurplus) {
  const std::string record(180, '\x11');
  // A new file of 361 records is exactly 361 * 180 bytes.
  auto h = dos().create("NEW.GR4");
  for (int i = 0; i < 361; ++i) ASSERT_EQ(dos().write(h.value, bytes(record)).value, 180);
  dos().close(h.value);
  EXPECT_EQ(fs::file_size(driveA / "NEW.GR4"), 64980u);

  // Over a longer file opened for reading and writing, the bytes past them stay.
  writeHost(driveA / "OLD.GR4", std::string(70000, '\xAA'));
  // Mode 2 opens for reading and writing without truncating, unlike create, and writing starts at
  // position 0. The 64980 bytes written therefore leave the last 5020 of the 70000 in place.
  auto o = dos().open("OLD.GR4", 2);
  ASSERT_TRUE(o.ok());
  for (int i = 0; i < 361; ++i) dos().write(o.value, bytes(record));
  dos().close(o.value);
  std::string got = readHost(driveA / "OLD.GR4");
  // This must stop the test on a wrong size, because substr(64980) below throws when the string is
  // shorter than that.
  ASSERT_EQ(got.size(), 70000u);
  EXPECT_EQ(got.substr(0, 64980), std::string(64980, '\x11'));
  EXPECT_EQ(got.substr(64980), std::string(70000 - 64980, '\xAA'));
}

TEST_F(DosFilesTest, BadNamesAreRefusedAndTouchNothingOnTheHost) {
  std::string secret = "..\\outside\\SECRET.TXT";
  // The rows cover path parts, device names with and without an extension, parts longer than 8.3
  // allows, wildcards, separators, control characters, malformed drive prefixes and a lone first
  // byte of a two-byte character. "\x01" "BAD" is split because B, A and D are hex digits and
  // would otherwise be read as part of the escape.
  const std::string badNames[] = {
      "..\\X",        "/etc/passwd",  "CON",        "con.txt",    "NUL",       "LPT1",
      "COM3.DAT",     "CLOCK$",       "AUX",        "PRN",        "A.B.C",     "NAMETOOLONG.TXT",
      "NAME.TOOL",    "",             ".",          "..",         ".TXT",      secret,
      "A:..\\SECRET.TXT", "..",       "sub/FILE",   "sub\\FILE",  "\\SECRET.TXT", "A:\\SECRET.TXT",
      "FI*E",         "F?LE.TXT",     "A\"B",       "A+B",        "A,B",       "A;B",
      "A<B",          "A=B",          "A>B",        "A[B",        "A]B",       "A|B",
      "A B",          "\x01" "BAD",   "TAB\tX",     "1:FILE",     "AB:FILE",   "A:B:C",
      "\x81",         "X\x7F",
  };
  // Taken before the first call, so the comparison after the loop catches a change made by any of
  // the names.
  auto before = tree();
  for (const auto& name : badNames) {
    // Which of the three errors comes back may differ with the name and the call. Success or any
    // other error fails the test.
    auto isRefusal = [](DosError e) {
      return e == DosError::FileNotFound || e == DosError::PathNotFound || e == DosError::AccessDenied;
    };
    auto c = dos().create(name);
    EXPECT_TRUE(isRefusal(c.error)) << "create '" << name << "' gave " << int(c.error);
    auto o = dos().open(name, 2);
    EXPECT_TRUE(isRefusal(o.error)) << "open '" << name << "' gave " << int(o.error);
    EXPECT_TRUE(isRefusal(dos().remove(name))) << "remove '" << name << "'";
    EXPECT_FALSE(Dos::normaliseName(name)) << name;
  }
  EXPECT_EQ(tree(), before);
  EXPECT_EQ(readHost(outside / "SECRET.TXT"), "secret");
}

TEST_F(DosFilesTest, GoodNamesNormaliseToUpperCase) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc.gr4", "ABC.GR4"},       {"b:x", "B:X"},          {"NAME.", "NAME"},
      {"12345678.123", "12345678.123"}, {"backup.$$1", "BACKUP.$$1"}, {"a-b_c~1.!{}", "A-B_C~1.!{}"},
      {"\xB1\xB2.GR4", "\xB1\xB2.GR4"},  // half-width katakana
      {"\x83\x5C.txt", "\x83\x5C.TXT"},  // a two-byte character whose second byte is 5Ch
  };
  for (const auto& c : cases) {
    // The result must be tested before it is dereferenced, since a refused name gives no value.
    // The rows also show that an empty extension loses its dot, "NAME." becoming "NAME", and that
    // bytes of two-byte characters pass through unchanged.
    auto n = Dos::normaliseName(c.in);
    ASSERT_TRUE(n) << c.in;
    EXPECT_EQ(*n, c.out) << c.in;
  }
  // The two-byte name is created as such (in UTF-8 on the host), not as a folder and a file.
  auto h = dos().create("\x83\x5C.txt");
  ASSERT_TRUE(h.ok());
  dos().close(h.value);
  EXPECT_TRUE(fs::is_regular_file(driveA / "ソ.TXT"));
  // The search gives the name back in its DOS bytes, although the host stores it in UTF-8.
  EXPECT_EQ(find("*.TXT"), std::vector<std::string>{"\x83\x5C.TXT"});
}

TEST_F(DosFilesTest, LinksOutOfTheFolderAreNeitherSeenNorFollowed) {
  fs::create_symlink(outside / "SECRET.TXT", driveA / "LINK.TXT");
  fs::create_directory_symlink(outside, driveA / "DIRLINK");
  fs::create_directory(driveA / "SUBDIR");
  EXPECT_EQ(dos().open("LINK.TXT", 0).error, DosError::FileNotFound);
  EXPECT_FALSE(dos().create("LINK.TXT").ok());
  EXPECT_FALSE(dos().remove("LINK.TXT") == DosError::None);
  EXPECT_FALSE(dos().create("DIRLINK").ok());
  // SUBDIR is a real folder and no link, yet it is refused too: create must not take a folder for
  // a file it can truncate.
  EXPECT_FALSE(dos().create("SUBDIR").ok());
  for (const auto& n : find("*.*")) EXPECT_TRUE(n != "LINK.TXT" && n != "DIRLINK" && n != "SUBDIR") << n;
  EXPECT_EQ(readHost(outside / "SECRET.TXT"), "secret");
  // is_symlink looks at the link itself, so this shows that the refused calls neither removed it
  // nor put a regular file in its place.
  EXPECT_TRUE(fs::is_symlink(driveA / "LINK.TXT"));
}

TEST_F(DosFilesTest, HostNamesMatchWithoutRegardToCase) {
  writeHost(driveA / "photo.gr4", "lower");
  writeHost(driveA / "Mixed.Dat", "mixed");
  writeHost(driveA / "not a dos name.txt", "long");
  auto h = dos().open("PHOTO.GR4", 0);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(readAll(h.value, 16), "lower");
  dos().close(h.value);
  // The two programs are listed although the test never wrote them to the folder. The file whose
  // name doesn't fit DOS is left out, and the others appear in upper case whatever their host
  // spelling.
  EXPECT_EQ(find("*.*"), (std::vector<std::string>{"AUXPREP.EXE", "COMMAND.COM", "MIXED.DAT", "PHOTO.GR4"}));
  // Creating an existing name in another case truncates that file, not a second one.
  auto c = dos().create("Photo.Gr4");
  ASSERT_TRUE(c.ok());
  dos().write(c.value, bytes("new"));
  dos().close(c.value);
  auto d = dos().create("fresh.txt");
  dos().close(d.value);
  // An existing file keeps its host spelling when it is created again, while a new one is named in
  // upper case.
  EXPECT_EQ(hostNames(driveA),
            (std::vector<std::string>{"FRESH.TXT", "Mixed.Dat", "not a dos name.txt", "photo.gr4"}));
  EXPECT_EQ(readHost(driveA / "photo.gr4"), "new");
  EXPECT_EQ(dos().remove("mixed.dat"), DosError::None);
  EXPECT_FALSE(fs::exists(driveA / "Mixed.Dat"));
}

TEST_F(DosFilesTest, PatternsMatchNameAndExtensionInSortedOrder) {
  for (const char* n : {"C.DAT", "B.GR4", "A.GR4", "README", "ABC.TXT", "AB.TXT", "A.G"})
    writeHost(driveB / n, "x");
  // Makes B the current drive, so patterns without a prefix search there. The "A:*.DAT" row shows
  // that a prefix still overrides it.
  dos().selectDrive(1);
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.GR4", {"A.GR4", "B.GR4"}},
      {"*.gr4", {"A.GR4", "B.GR4"}},
      {"*.*", {"A.G", "A.GR4", "AB.TXT", "ABC.TXT", "B.GR4", "C.DAT", "README"}},
      {"A?.TXT", {"AB.TXT"}},
      {"A??.TXT", {"AB.TXT", "ABC.TXT"}},
      {"?.GR4", {"A.GR4", "B.GR4"}},
      {"*", {"README"}},
      {"A*.*", {"A.G", "A.GR4", "AB.TXT", "ABC.TXT"}},
      {"A.G*", {"A.G", "A.GR4"}},
      {"A.G", {"A.G"}},
      {"*.XYZ", {}},
      {"B:*.DAT", {"C.DAT"}},
      {"A:*.DAT", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(find(c.pattern), c.names) << c.pattern;
  EXPECT_EQ(dos().findFirst("*.XYZ").error, DosError::NoMoreFiles);
  EXPECT_EQ(dos().findFirst("..\\*.*").error, DosError::PathNotFound);
}

TEST_F(DosFilesTest, DeletingEachFoundFileSkipsNone) {
  for (const char* n : {"A.GR4", "B.GR4", "C.GR4", "D.GR4", "KEEP.DAT"}) writeHost(driveB / n, "x");
  dos().selectDrive(1);
  int deleted = 0;
  // Removing a file between search steps must not shift the search. If it only counted places in a
  // list read anew, deleting A would move B to place 0, the next step would take C from place 1,
  // and just two of the four would go.
  for (auto f = dos().findFirst("*.GR4"); f.ok(); f = dos().findNext()) {
    EXPECT_EQ(dos().remove(f.value.name), DosError::None) << f.value.name;
    ++deleted;
  }
  EXPECT_EQ(deleted, 4);
  EXPECT_EQ(hostNames(driveB), (std::vector<std::string>{"KEEP.DAT"}));
}

TEST_F(DosFilesTest, BuiltInProgramsAreReadOnlyFilesOfTheBootDriveOnly) {
  auto f = dos().findFirst("COMMAND.COM");
  ASSERT_TRUE(f.ok());
  // Bit 0 of the attributes is the read-only flag.
  EXPECT_EQ(f.value.attributes & 0x01, 0x01);
  EXPECT_GT(f.value.size, 0u);
  EXPECT_TRUE(hostNames(driveA).empty());
  EXPECT_EQ(dos().open("COMMAND.COM", 2).error, DosError::AccessDenied);
  EXPECT_EQ(dos().create("command.com").error, DosError::AccessDenied);
  EXPECT_EQ(dos().remove("AUXPREP.EXE"), DosError::AccessDenied);
  // Checked again after the refused create, which must not leave a host file that shares the
  // program's name.
  EXPECT_TRUE(hostNames(driveA).empty());
  EXPECT_EQ(dos().findFirst("B:COMMAND.COM").error, DosError::NoMoreFiles);
}

TEST_F(DosFilesTest, DrivesWithoutMediumOrUnknownFailAsDosDoes) {
  // C exists but holds no medium, while D doesn't exist at all, and the two must stay
  // distinguishable in each call that takes a name.
  struct Case {
    std::string name;
    DosError error;
  } cases[] = {{"C:FILE.TXT", DosError::NotReady}, {"D:FILE.TXT", DosError::PathNotFound}};
  for (const auto& c : cases) {
    EXPECT_EQ(dos().create(c.name).error, c.error) << c.name;
    EXPECT_EQ(dos().open(c.name, 0).error, c.error) << c.name;
    EXPECT_EQ(dos().remove(c.name), c.error) << c.name;
    EXPECT_EQ(dos().findFirst(c.name).error, c.error) << c.name;
  }
  // currentDirectory counts drives from 1 and takes 0 as the current one, so 3 is C and 4 is D.
  // driveStatus and selectDrive count from 0, so there 2 is C.
  EXPECT_EQ(dos().currentDirectory(3).error, DosError::NotReady);
  EXPECT_EQ(dos().currentDirectory(4).error, DosError::InvalidDrive);
  EXPECT_EQ(dos().currentDirectory(0).value, "A:\\");
  EXPECT_EQ(dos().currentDirectory(2).value, "B:\\");
  EXPECT_EQ(dos().driveStatus(2), DosError::NotReady);
  EXPECT_EQ(dos().driveCount(), 3);
  // Selecting an unknown drive keeps the current one; one without medium is taken.
  EXPECT_EQ(dos().selectDrive(7), 3);
  EXPECT_EQ(dos().currentDrive(), 0);
  dos().selectDrive(2);
  EXPECT_EQ(dos().currentDrive(), 2);
  // The name has no prefix, so it goes to C, the drive just selected.
  EXPECT_EQ(dos().create("X.TXT").error, DosError::NotReady);
  EXPECT_EQ(dos().currentDirectory(0).error, DosError::NotReady);
}

TEST_F(DosFilesTest, DrivePrefixReachesTheOtherDrivesFolder) {
  auto h = dos().create("b:other.txt");
  ASSERT_TRUE(h.ok());
  dos().write(h.value, bytes("on b"));
  dos().close(h.value);
  EXPECT_EQ(readHost(driveB / "OTHER.TXT"), "on b");
  // A is still the current drive: the prefix applied to that one call and did not switch drives.
  EXPECT_EQ(dos().open("OTHER.TXT", 0).error, DosError::FileNotFound);
  EXPECT_TRUE(dos().open("B:OTHER.TXT", 0).ok());
}

TEST_F(DosFilesTest, HandlesRefuseWhatTheirModeOrStateForbids) {
  writeHost(driveA / "R.TXT", "abc");
  auto r = dos().open("R.TXT", 0);
  EXPECT_EQ(dos().write(r.value, bytes("x")).error, DosError::AccessDenied);
  auto w = dos().open("R.TXT", 1);
  uint8_t b[4];
  EXPECT_EQ(dos().read(w.value, b).error, DosError::AccessDenied);
  // Modes 0, 1 and 2 are read, write and both. 3 is refused as a mode, before any question of
  // access to the file.
  EXPECT_EQ(dos().open("R.TXT", 3).error, DosError::InvalidAccess);
  // A seek to before the start fails, as does an origin other than 0, 1 or 2.
  EXPECT_EQ(dos().seek(r.value, -1, 0).error, DosError::InvalidFunction);
  EXPECT_EQ(dos().seek(r.value, 0, 3).error, DosError::InvalidFunction);
  EXPECT_EQ(dos().close(r.value), DosError::None);
  EXPECT_EQ(dos().close(r.value), DosError::InvalidHandle);
  EXPECT_EQ(dos().read(r.value, b).error, DosError::InvalidHandle);
  EXPECT_EQ(dos().close(200), DosError::InvalidHandle);
  // The handle table runs out; closing one makes room again.
  std::vector<uint16_t> open;
  // Opens the same file until the table is full. The handle in w is still open and takes up a
  // place, and the limit of 100 ends the test if opening never fails.
  for (;;) {
    auto h = dos().open("R.TXT", 0);
    if (!h.ok()) {
      EXPECT_EQ(h.error, DosError::TooManyOpenFiles);
      break;
    }
    open.push_back(h.value);
    ASSERT_LT(open.size(), 100u);
  }
  dos().close(open.back());
  EXPECT_TRUE(dos().open("R.TXT", 0).ok());
  EXPECT_EQ(readHost(driveA / "R.TXT"), "abc");
}

TEST_F(DosFilesTest, RenameStaysInOneFolder) {
  writeHost(driveA / "OLD.TXT", "o");
  writeHost(driveA / "TAKEN.TXT", "t");
  EXPECT_EQ(dos().rename("old.txt", "new.txt"), DosError::None);
  // An existing target is refused and not replaced, which the listing at the end confirms.
  EXPECT_EQ(dos().rename("NEW.TXT", "TAKEN.TXT"), DosError::AccessDenied);
  EXPECT_NE(dos().rename("NEW.TXT", "..\\NEW.TXT"), DosError::None);
  EXPECT_EQ(dos().rename("NEW.TXT", "B:NEW.TXT"), DosError::NotSameDevice);
  EXPECT_EQ(dos().rename("MISSING.TXT", "X.TXT"), DosError::FileNotFound);
  EXPECT_EQ(hostNames(driveA), (std::vector<std::string>{"NEW.TXT", "TAKEN.TXT"}));
  EXPECT_EQ(readHost(root / "SECRET.TXT"), "secret");
}

TEST_F(DosFilesTest, AWrittenFileIsStampedWithTheMachinesClock) {
  config.bootTime = {};
  config.bootTime.tm_year = 94;
  // Months count from 0 in tm, so 2 is March. The date check below uses 3.
  config.bootTime.tm_mon = 2;
  config.bootTime.tm_mday = 5;
  config.bootTime.tm_hour = 10;
  config.bootTime.tm_min = 20;
  config.bootTime.tm_sec = 30;
  boot();
  // The clock counts microseconds: 61 seconds after 10:20:30 is 10:21:31.
  m->clock.advance(61'000'000);
  auto h = dos().create("STAMP.DAT");
  dos().write(h.value, bytes("x"));
  dos().close(h.value);
  auto f = dos().findFirst("STAMP.DAT");
  ASSERT_TRUE(f.ok());
  // A DOS date packs years since 1980 from bit 9, the month from bit 5 and the day below, giving
  // 7168 + 96 + 5 = 7269. The time has only five bits for seconds and counts them in twos, so 31
  // is stored as 15.
  EXPECT_EQ(f.value.date, ((1994 - 1980) << 9) | (3 << 5) | 5);
  EXPECT_EQ(f.value.time, (10 << 11) | (21 << 5) | (31 / 2));
}

TEST_F(DosFilesTest, AFullDiskGivesShortWritesAndLosesNothingWritten) {
  dos().hostFiles().faults.diskFullAfter = 250;
  auto h = dos().create("FULL.DAT");
  const std::string rec(180, 'r');
  auto first = dos().write(h.value, bytes(rec));
  auto second = dos().write(h.value, bytes(rec));
  auto third = dos().write(h.value, bytes(rec));
  // A write cut short by a full disk still succeeds, so only the count tells. With 250 bytes of
  // room, the records get 180, then 70, then 0.
  EXPECT_TRUE(first.ok() && second.ok() && third.ok());
  EXPECT_EQ(first.value, 180);
  EXPECT_EQ(second.value, 70);
  EXPECT_EQ(third.value, 0);
  dos().close(h.value);
  EXPECT_EQ(readHost(driveA / "FULL.DAT"), std::string(250, 'r'));
}

TEST_F(DosFilesTest, DiskFaultsComeBackAsDosErrors) {
  writeHost(driveA / "HAVE.DAT", std::string(100, 'h'));
  struct Case {
    const char* what;
    // The faults are given by position, so a change to the member order of HostFiles::Faults needs
    // these rows checked. The four errors are those expected from create, open for reading, remove
    // and findFirst.
    HostFiles::Faults faults;
    DosError create, openRead, remove, find;
  } cases[] = {
      {"write protected", {-1, true, -1, false}, DosError::WriteProtect, DosError::None,
       DosError::WriteProtect, DosError::None},
      {"no medium", {-1, false, -1, true}, DosError::NotReady, DosError::NotReady, DosError::NotReady,
       DosError::NotReady},
  };
  for (const auto& c : cases) {
    dos().hostFiles().faults = c.faults;
    EXPECT_EQ(dos().create("NEW.DAT").error, c.create) << c.what;
    auto o = dos().open("HAVE.DAT", 0);
    EXPECT_EQ(o.error, c.openRead) << c.what;
    // Write protection doesn't stop reading, so that row gets a real handle, which must be closed
    // before the next step tries to remove the file.
    if (o.ok()) dos().close(o.value);
    EXPECT_EQ(dos().remove("HAVE.DAT"), c.remove) << c.what;
    EXPECT_EQ(dos().findFirst("*.DAT").error, c.find) << c.what;
    dos().hostFiles().faults = {};
    EXPECT_EQ(readHost(driveA / "HAVE.DAT"), std::string(100, 'h')) << c.what;
    EXPECT_FALSE(fs::exists(driveA / "NEW.DAT")) << c.what;
  }
}

TEST_F(DosFilesTest, AReadErrorInTheMiddleGivesWhatCameBefore) {
  writeHost(driveA / "BAD.DAT", std::string(100, 'b'));
  dos().hostFiles().faults.readErrorAt = 60;
  auto h = dos().open("BAD.DAT", 0);
  std::vector<uint8_t> buf(40);
  EXPECT_EQ(dos().read(h.value, buf).value, 40);
  // The first read took bytes 0 to 39. This one starts at 40 and meets the error at 60, so it
  // reports both a fault and the 20 bytes that came before it.
  auto r = dos().read(h.value, buf);
  EXPECT_EQ(r.error, DosError::ReadFault);
  EXPECT_EQ(r.value, 20);
  // Through INT 21h: CF and the error code.
  uint16_t seg = dos().allocate(0x10).value;
  // Back to the start, so that the 100 bytes asked for cross the bad place at 60.
  dos().seek(h.value, 0, 0);
  // AH = 3Fh is the DOS read call: BX holds the handle, CX the count and DS:DX the buffer.
  regs().ax = 0x3F00;
  regs().bx = h.value;
  regs().cx = 100;
  regs().ds = seg;
  regs().dx = 0;
  int21();
  EXPECT_TRUE(regs().carry());
  // AX carries either a count or an error code. Here it is 30, the read fault, and the 60 bytes
  // before the bad place are not reported.
  EXPECT_EQ(regs().ax, 30);
}

}  // namespace
}  // namespace tx::machine::testing
