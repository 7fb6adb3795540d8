/*
 * Drives the platform object `p` through record files, text files, memory images, directory
 * searches, drive changes and replaces, and checks what comes back against the bytes in the host
 * folder. The tests seed and read that folder with writeHostFile and hostFile, so what was written
 * is closed with CloseAll before its bytes are compared. After recordErrors an error's number is
 * collected in `errors` and the run goes on. Without it an error throws ProgramEnd, so a test that
 * never calls it also shows that no error came up.
 */
#include <algorithm>
#include <functional>

#include "support/platform-fixture.h"
#include "machine/dos/host-files.h"
#include "platform/platform-impl.h"

namespace tx::platform::testing {
namespace {

using FilesTest = PlatformTest;

// Byte i of record n is (n * 7 + i) mod 256, so a record read from a neighbour's place shows at
// once. Records 256 apart are equal, as 7 * 256 wraps to 0.
std::vector<uint8_t> recordOf(int n, int length) {
  std::vector<uint8_t> r(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) r[size_t(i)] = uint8_t(n * 7 + i);
  return r;
}

TEST_F(FilesTest, RecordFileOf361RecordsIsExactly64980Bytes) {
  p.OpenRecordFile("PUZZLE.GR4", 180);
  for (int n = 1; n <= 361; ++n) p.WriteNextRecord(recordOf(n, 180));
  p.CloseAll();
  std::string bytes = hostFile("PUZZLE.GR4");
  // 361 * 180 = 64980: the records lie back to back, with no header, separator or end mark.
  ASSERT_EQ(bytes.size(), 64980u);
  // Records count from 1, so record 6 starts at byte 180 * 5 = 900. Its byte 3 is 6 * 7 + 3 = 45.
  EXPECT_EQ(uint8_t(bytes[180 * 5 + 3]), recordOf(6, 180)[3]);

  // Opening again starts at the first record, and the same open serves reading as well as writing.
  p.OpenRecordFile("PUZZLE.GR4", 180);
  std::vector<uint8_t> r(180);
  for (int n = 1; n <= 361; ++n) {
    p.ReadNextRecord(r);
    ASSERT_EQ(r, recordOf(n, 180)) << n;
  }
  EXPECT_EQ(p.RecordCount(), 361);
  p.CloseAll();
}

TEST_F(FilesTest, ARecordFileOnAWriteProtectedDriveReadsButRefusesWrites) {
  p.OpenRecordFile("PALETTE.RGB", 48);
  p.WriteNextRecord(recordOf(3, 48));
  p.CloseAll();
  // Set only after the file exists, since creating and filling it needs a drive that takes writes.
  m.dos.hostFiles().faults.writeProtected = true;
  recordErrors();
  p.OpenRecordFile("PALETTE.RGB", 48);
  std::vector<uint8_t> r(48);
  p.ReadNextRecord(r);
  EXPECT_TRUE(errors.empty()) << "reading needs no write access";
  EXPECT_EQ(r, recordOf(3, 48));
  p.WriteNextRecord(recordOf(4, 48));
  EXPECT_FALSE(errors.empty()) << "the write is refused";
  p.CloseAll();
  // The temporary vector lives until the end of the full expression, so its data() is still valid
  // while the string copies the 48 bytes.
  EXPECT_EQ(hostFile("PALETTE.RGB").substr(0, 48),
            std::string(reinterpret_cast<const char*>(recordOf(3, 48).data()), 48));
}

TEST_F(FilesTest, RewritingOverALongerFileLeavesItsSurplus) {
  std::string old(70000, 'z');
  writeHostFile("OLD.GR4", old);
  p.OpenRecordFile("OLD.GR4", 180);
  for (int n = 1; n <= 361; ++n) p.WriteNextRecord(recordOf(n, 180));
  p.CloseAll();
  std::string bytes = hostFile("OLD.GR4");
  ASSERT_EQ(bytes.size(), 70000u);
  // The 64980 bytes written replace the front only, and the last 5020 of the 70000 keep their 'z'.
  // A record file is not truncated when opened, unlike a text file opened for output.
  EXPECT_EQ(bytes.substr(64980), std::string(70000 - 64980, 'z'));
  EXPECT_EQ(uint8_t(bytes[64979]), recordOf(361, 180)[179]);
}

TEST_F(FilesTest, ShortOrMissingRecordsReadAsZeros) {
  writeHostFile("PAL.RGB", "\x01\x02\x03");
  p.OpenRecordFile("PAL.RGB", 48);
  // The 0xEE filler proves that the zeros come from the read and were not there before.
  std::vector<uint8_t> r(48, 0xEE);
  p.ReadNextRecord(r);
  std::vector<uint8_t> want(48, 0);
  want[0] = 1, want[1] = 2, want[2] = 3;
  EXPECT_EQ(r, want);
  // This record starts wholly past the 3 bytes of the file. It still reads as zeros and raises no
  // error.
  p.ReadNextRecord(r);
  EXPECT_EQ(r, std::vector<uint8_t>(48, 0));
  p.CloseAll();
  EXPECT_EQ(hostFile("PAL.RGB").size(), 3u);  // reading never extends the file
}

TEST_F(FilesTest, OpeningARecordFileCreatesAMissingOne) {
  p.OpenRecordFile("NEW.BKT", 48);
  p.CloseAll();
  EXPECT_TRUE(std::filesystem::exists(folder / "NEW.BKT"));
  EXPECT_EQ(hostFile("NEW.BKT").size(), 0u);
}

TEST_F(FilesTest, FieldsAreLeftJustifiedSpaceFilledAndCut) {
  struct Case {
    const char* text;
    size_t width;
    const char* field;
  } cases[] = {{"AB", 5, "AB   "}, {"", 3, "   "}, {"ABCDEFG", 4, "ABCD"}, {"XYZ", 3, "XYZ"}};
  for (const auto& c : cases) {
    // The vector's size is the field's width. It starts as zero bytes, so each space in the result
    // must have been written by SetField.
    std::vector<uint8_t> f(c.width, 0);
    Platform::SetField(f, c.text);
    EXPECT_EQ(std::string(f.begin(), f.end()), c.field) << c.text;
  }
}

TEST_F(FilesTest, TextFileRoundTripOfNameAndNumbers) {
  p.OpenTextOut("BACKUP.XXX");
  p.WriteText("ABC.GR4");
  p.WriteLineEnd();
  for (int v : {9, 2, 15, 57}) p.WriteNumber(v);
  p.WriteLineEnd();
  p.WriteNumber(-3);
  p.CloseAll();
  // A number is written with a space or "-" in front and a space behind, which puts two spaces
  // between 9 and 2. WriteLineEnd adds "\r\n", and -3 has none after it.
  EXPECT_EQ(hostFile("BACKUP.XXX"), "ABC.GR4\r\n 9  2  15  57 \r\n-3 ");

  p.OpenTextIn("BACKUP.XXX");
  EXPECT_FALSE(p.AtEnd());
  EXPECT_EQ(p.ReadTextItem(), "ABC.GR4");
  for (int v : {9, 2, 15, 57}) EXPECT_EQ(p.ReadNumberItem(), v);
  // Reading 57 does not end the file: the line end behind it is passed over and -3 is still to
  // come.
  EXPECT_FALSE(p.AtEnd());
  EXPECT_EQ(p.ReadNumberItem(), -3);
  EXPECT_TRUE(p.AtEnd());
  // Recording starts only here, so an error in the round trip above would end the test.
  recordErrors();
  p.ReadNumberItem();
  EXPECT_EQ(errors, std::vector<int>{err::kInputPastEnd});
  p.CloseAll();
}

// The runtime reads items as the codecs do; a word that is no number is an error of its
// own, and the reading goes on after it.
TEST_F(FilesTest, TextFileItemsReadAsTheCodecsReadThem) {
  writeHostFile("T.TXT", "\"AB\"CD,EF\r\n12X 1-2 - 5 2147483648 7\r\n");
  recordErrors();
  p.OpenTextIn("T.TXT");
  EXPECT_EQ(p.ReadTextItem(), "AB");
  // The closing quote ends the item by itself, so CD is the next one without a comma between them.
  EXPECT_EQ(p.ReadTextItem(), "CD");
  EXPECT_EQ(p.ReadTextItem(), "EF");
  std::vector<int32_t> values;
  for (int i = 0; i < 6; ++i) values.push_back(p.ReadNumberItem());
  // "12X", "1-2" and "-" are each one word that is no number and give 0 with a type mismatch. The
  // 5 after the lone "-" stays positive. 2147483648 is one past the 32-bit maximum and gives 0
  // with an overflow.
  EXPECT_EQ(values, (std::vector<int32_t>{0, 0, 0, 5, 0, 7}));
  EXPECT_TRUE(p.AtEnd());
  p.CloseAll();
  EXPECT_EQ(errors, (std::vector<int>{err::kTypeMismatch, err::kTypeMismatch, err::kTypeMismatch, err::kOverflow}));
}

TEST_F(FilesTest, OpenTextOutTruncates) {
  writeHostFile("T.PAL", std::string(500, 'q'));
  p.OpenTextOut("T.PAL");
  p.WriteNumber(1);
  p.CloseAll();
  EXPECT_EQ(hostFile("T.PAL"), " 1 ");
}

TEST_F(FilesTest, FileErrorsHaveTheirNumbers) {
  recordErrors();
  p.OpenTextIn("MISSING.DAT");
  p.OpenTextIn("BAD/NAME.DAT");
  p.OpenTextIn("..");
  p.ReadTextItem();  // nothing open
  p.OpenTextOut("A.TXT");
  // The refused open leaves A.TXT as the open file, which is why the next read raises 54 and not
  // 52.
  p.OpenTextOut("B.TXT");  // one text file at a time
  p.ReadTextItem();        // open for output
  p.CloseAll();
  WordArray a;
  p.Redim(a, 4);
  p.LoadMemoryImage("NONE.PIC", a);
  // A record length of 0 raises 5 and opens nothing, so the read after it raises 52.
  p.OpenRecordFile("R.DAT", 0);
  std::vector<uint8_t> rec(10);
  p.ReadNextRecord(rec);  // no record file open
  EXPECT_EQ(errors, (std::vector<int>{53, 52, 52, 52, 55, 54, 53, 5, 52}));
}

// Different DOS errors may share a number: AccessDenied and WriteProtect both give 70.
TEST_F(FilesTest, DosErrorsMapToTheirNumbers) {
  using machine::DosError;
  struct Case {
    DosError dos;
    int number;
  } cases[] = {{DosError::FileNotFound, 53}, {DosError::PathNotFound, 76}, {DosError::NotReady, 71},
               {DosError::DiskFull, 61},     {DosError::AccessDenied, 70}, {DosError::TooManyOpenFiles, 67},
               {DosError::InvalidDrive, 68}, {DosError::WriteProtect, 70}, {DosError::InvalidHandle, 52}};
  for (const auto& c : cases) EXPECT_EQ(errorNumberOf(c.dos), c.number) << int(c.dos);
}

TEST_F(FilesTest, MemoryImageOfAnArrayRoundTrips) {
  WordArray a, b;
  p.Redim(a, 6003);
  p.Redim(b, 6003);
  // The products pass 32767 and wrap in the cast, so both bytes of a word vary and a swapped byte
  // order would show.
  for (size_t i = 0; i < 6002; ++i) a[i] = int16_t(i * 31);
  a[6002] = 0x5A5A;
  // 12004 bytes are 6002 words, elements 0 to 6001. Element 6002 stays out of the file, and its
  // counterpart in b must keep its 77.
  p.SaveMemoryImage("KORVIN.PIC", a, 12004);
  std::string f = hostFile("KORVIN.PIC");
  ASSERT_EQ(f.size(), 7u + 12004);
  EXPECT_EQ(uint8_t(f[0]), 0xFD);
  // The length is stored low byte first: 12004 is 0x2EE4, so byte 5 is 0xE4 and byte 6 is 0x2E.
  EXPECT_EQ(uint8_t(f[5]) | uint8_t(f[6]) << 8, 12004);
  b[6002] = 77;
  p.LoadMemoryImage("KORVIN.PIC", b);
  for (size_t i = 0; i < 6002; ++i) ASSERT_EQ(b[i], a[i]) << i;
  EXPECT_EQ(b[6002], 77);  // past the image's length
}

TEST_F(FilesTest, TitlePictureImageSavedAndPutBack) {
  patternPage(0);
  WordArray img;
  // Width and height take 4 bytes and each of the 100 lines takes 30 bytes in each of 4 planes: 4
  // + 12000 = 12004 bytes, or 6002 words. One spare element makes 6003.
  p.Redim(img, size_t(Platform::GraphicsSaveWords(240, 100) + 1));
  p.GfxSave(210, 150, 449, 249, img);
  p.SaveMemoryImage("KORVIN.PIC", img, 12004);
  WordArray back;
  p.Redim(back, 6003);
  p.LoadMemoryImage("KORVIN.PIC", back);
  p.SelectPages(1, 1);
  // Action 3 stores the image's pixels as they are, without combining them with what is on the
  // page.
  p.GfxPut(210, 150, back, 3);
  for (int y = 150; y < 250; ++y)
    for (int x = 210; x < 450; ++x) ASSERT_EQ(pixel(1, x, y), pixel(0, x, y)) << x << "," << y;
  // Column 209 shares a screen byte with 210, and 450 shares one with 449, so the put must mask
  // the bits at both edges of the image.
  EXPECT_EQ(pixel(1, 209, 150), 0);
  EXPECT_EQ(pixel(1, 450, 150), 0);
}

TEST_F(FilesTest, MemoryImageWithoutItsMarkIsRefusedAndChangesNothing) {
  // The explicit length 11 keeps the zero bytes, which would otherwise end the string. The literal
  // is split because "a" to "d" would be read as further digits of the hex escape.
  writeHostFile("BAD.PIC", std::string("\x00\x00\xA8\x00\x00\x04\x00" "abcd", 11));
  WordArray a;
  p.Redim(a, 4);
  for (size_t i = 0; i < 4; ++i) a[i] = int16_t(100 + i);
  recordErrors();
  p.LoadMemoryImage("BAD.PIC", a);
  EXPECT_EQ(errors, std::vector<int>{err::kBadFileMode});
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(a[i], int16_t(100 + i));
  p.Poke(0x2000, 0, 0x11);
  p.LoadMemoryImage("BAD.PIC", 0x2000, 0);
  EXPECT_EQ(p.Peek(0x2000, 0), 0x11);
  // The load into machine memory is refused like the one into an array and adds an error of its
  // own.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(FilesTest, MemoryImageLongerThanTheArrayStopsAtItsEnd) {
  std::string data(1000, '\x7E');
  // The header claims 1000 bytes, 0xE8 then 0x03, while the array holds 10 words, or 20 bytes.
  std::string header{'\xFD', 0, 0, 0, 0, char(1000 & 0xFF), char(1000 >> 8)};
  writeHostFile("LONG.PIC", header + data);
  WordArray small;
  p.Redim(small, 10);
  // Allocated before the load, so that bytes running past `small` could show up here.
  WordArray after;
  p.Redim(after, 10);
  p.LoadMemoryImage("LONG.PIC", small);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(uint16_t(small[i]), 0x7E7E);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(after[i], 0);
}

TEST_F(FilesTest, MemoryImageOfMachineMemory) {
  for (uint16_t i = 0; i < 64; ++i) p.Poke(0xA800, i, uint8_t(i ^ 0x55));
  p.SaveMemoryImage("PLANE.$$1", 0xA800, 0, 64);
  std::string f = hostFile("PLANE.$$1");
  ASSERT_EQ(f.size(), 71u);
  // After the mark come segment 0xA800, offset 0 and length 64, each low byte first.
  EXPECT_EQ(f.substr(0, 7), std::string("\xFD\x00\xA8\x00\x00\x40\x00", 7));
  for (uint16_t i = 0; i < 64; ++i) p.Poke(0xA800, i, 0);
  p.LoadMemoryImage("PLANE.$$1", 0xA800, 0);
  for (uint16_t i = 0; i < 64; ++i) ASSERT_EQ(p.Peek(0xA800, i), uint8_t(i ^ 0x55)) << i;
  // Segment 0xA800 is the first plane of page 0, so the loaded bytes reach the display: byte 10 is
  // 0x0A ^ 0x55 = 0x5F.
  EXPECT_EQ(m.display.plane(0, 0)[10], 10 ^ 0x55);
}

TEST_F(FilesTest, FindOnAnEmptyDirectoryGivesNothing) {
  EXPECT_EQ(p.FindFirst("*.GR4"), "");
  // FindNext after a search that found nothing gives the empty name again, which is what ends the
  // loops in the next test.
  EXPECT_EQ(p.FindNext(), "");
}

TEST_F(FilesTest, FindListsEveryMatchOnce) {
  for (const char* n : {"C.GR4", "A.GR4", "B.GR4", "A.DAT", "LONGNAME.GR4"}) writeHostFile(n, "x");
  std::vector<std::string> names;
  for (auto n = p.FindFirst("*.GR4"); !n.empty(); n = p.FindNext()) names.push_back(n);
  // Sorted because the test does not depend on the order in which the search returns names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.GR4", "B.GR4", "C.GR4", "LONGNAME.GR4"}));
  names.clear();
  // A pattern in lower case matches names in upper case.
  for (auto n = p.FindFirst("a.*"); !n.empty(); n = p.FindNext()) names.push_back(n);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "A.GR4"}));
}

TEST_F(FilesTest, DeleteFilesRemovesTheMatchesAndRaises53WhenNone) {
  for (const char* n : {"X.$$1", "X.$$2", "KEEP.GR4"}) writeHostFile(n, "x");
  p.DeleteFiles("X.$$*");
  EXPECT_FALSE(std::filesystem::exists(folder / "X.$$1"));
  EXPECT_FALSE(std::filesystem::exists(folder / "X.$$2"));
  EXPECT_TRUE(std::filesystem::exists(folder / "KEEP.GR4"));
  // Recording starts after the first delete, which therefore has to succeed without an error.
  recordErrors();
  p.DeleteFiles("X.$$*");
  EXPECT_EQ(errors, std::vector<int>{53});
}

TEST_F(FilesTest, CurrentDirectoryAndDriveChange) {
  EXPECT_EQ(p.CurrentDirectory(), "A:\\");
  recordErrors();
  p.SelectDrive('B');  // no medium: selecting works, reading the directory does not
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(p.CurrentDirectory(), "");
  EXPECT_EQ(errors, std::vector<int>{71});
  p.SelectDrive('a');
  EXPECT_EQ(p.CurrentDirectory(), "A:\\");
  p.SelectDrive('Z');  // a drive DOS does not know
  EXPECT_EQ(errors, (std::vector<int>{71, 68}));
  // The refused 'Z' leaves the earlier drive selected; drive 0 is A.
  EXPECT_EQ(m.dos.currentDrive(), 0);
}

TEST_F(FilesTest, CurrentDirectoryOfADriveWhoseFolderWasRemovedFails) {
  const std::filesystem::path other = folder.string() + "-c";
  std::filesystem::create_directories(other);
  m.dos.mapDrive('C', other);
  recordErrors();
  p.SelectDrive('C');
  EXPECT_EQ(p.CurrentDirectory(), "C:\\");
  std::filesystem::remove_all(other);
  // The folder is looked at on each call, not remembered from the selection, so its loss shows as
  // error 71, as for a drive without a medium.
  EXPECT_EQ(p.CurrentDirectory(), "");
  EXPECT_EQ(errors, std::vector<int>{71});
}

// The folder's names, for a test that nothing but the named files is left.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  // directory_iterator gives names in no specified order, so they are sorted for comparing.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(FilesTest, AReplaceTakesTheNameOnlyWhenCommitted) {
  writeHostFile("OLD.TXT", "old text");
  struct Case {
    const char* label;
    std::function<void()> between;  // after the writing and the CloseAll, before the end
    bool commit;
    std::string after;
    int64_t diskFullAfter = -1;
  } cases[] = {
      {"committed", [] {}, true, "NEW\r\n"},
      {"given up", [] {}, false, "old text"},
      {"a full disk, then given up", [&] { recordErrors(); p.WriteText(std::string(70000, 'x')); }, false,
       "old text", 5},
  };
  for (const Case& c : cases) {
    writeHostFile("OLD.TXT", "old text");
    m.dos.hostFiles().faults.diskFullAfter = c.diskFullAfter;
    // Given in lower case while the open below uses upper case: the two must still be taken for
    // the same file.
    p.BeginReplace("old.txt");
    p.OpenTextOut("OLD.TXT");
    p.WriteText("NEW");
    p.WriteLineEnd();
    // Runs while the text file is still open, so the full disk case can go on writing to it.
    c.between();
    p.CloseAll();
    EXPECT_EQ(hostFile("OLD.TXT"), "old text") << c.label << ": set aside, not yet in place";
    if (c.commit) p.CommitReplace();
    // Without a commit before it, this drops the new text and leaves the old file under its name.
    p.EndReplace();
    p.DisarmTrap();
    m.dos.hostFiles().faults = {};
    EXPECT_EQ(hostFile("OLD.TXT"), c.after) << c.label;
    // The file that held the new text must be gone too, whether it was committed or given up.
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"OLD.TXT"}) << c.label;
  }
}

TEST_F(FilesTest, AReplaceOfAReadOnlyFileIsRefusedAtItsOpen) {
  writeHostFile("RO.TXT", "kept");
  std::filesystem::permissions(folder / "RO.TXT", std::filesystem::perms::owner_read);
  recordErrors();
  p.BeginReplace("RO.TXT");
  p.OpenTextOut("RO.TXT");
  // With the open refused there is nothing to commit, so this is an error as well, 52 after the
  // open's 70.
  p.CommitReplace();
  p.EndReplace();
  EXPECT_EQ(errors, (std::vector<int>{70, 52}));
  EXPECT_EQ(hostFile("RO.TXT"), "kept");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"RO.TXT"});
}

TEST_F(FilesTest, AnErrorThatEndsTheProgramGivesUpTheReplace) {
  writeHostFile("OLD.TXT", "old text");
  p.BeginReplace("OLD.TXT");
  p.OpenTextOut("OLD.TXT");
  p.WriteText("half");
  // Neither CloseAll nor EndReplace is called here: ending the program must itself drop the
  // half-written text.
  EXPECT_THROW(p.RaiseError(61), ProgramEnd);
  EXPECT_EQ(hostFile("OLD.TXT"), "old text");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"OLD.TXT"});
}

TEST_F(FilesTest, ATextFileLargerThanTheRuntimeHoldsIsRefusedUnread) {
  // The limit is inclusive: a file of exactly kTextFileLimit bytes is read whole, and one byte
  // more is refused with 54.
  writeHostFile("BIG.TXT", std::string(Platform::kTextFileLimit + 1, 'x'));
  writeHostFile("MOST.TXT", std::string(Platform::kTextFileLimit, 'x'));
  recordErrors();
  p.OpenTextIn("BIG.TXT");
  EXPECT_EQ(errors, std::vector<int>{54});
  p.CloseAll();
  errors.clear();
  p.OpenTextIn("MOST.TXT");
  EXPECT_EQ(p.ReadTextItem(), std::string(Platform::kTextFileLimit, 'x'));
  EXPECT_TRUE(errors.empty());
  p.CloseAll();
}

}  // namespace
}  // namespace tx::platform::testing
