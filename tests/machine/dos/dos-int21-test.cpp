// INT 21h as programs call it: registers in, registers and CF out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

class DosInt21Test : public DosTest {
 protected:
  // Calls function ah with DS:DX at a name in scratch memory.
  void callWithName(uint16_t ax, const std::string& name, uint16_t cx = 0) {
    // The name overwrites whatever a test put at the start of the scratch segment, so other data
    // has to go further up.
    putString(scratch(), 0, name);
    regs().ax = ax;
    regs().cx = cx;
    regs().ds = scratch();
    regs().dx = 0;
    int21();
  }
  // 10h paragraphs above scratch, that is 256 bytes, which keeps the search results clear of the
  // name at offset 0. It is the same memory as offset 100h of scratch, so a test cannot use both.
  uint16_t dtaSeg() { return uint16_t(scratch() + 0x10); }
};

TEST_F(DosInt21Test, VersionDrivesAndVectors) {
  regs().ax = 0x3000;
  int21();
  // The version is 3.30, with the major number in AL and the minor in AH.
  EXPECT_EQ(regs().al(), 3);
  EXPECT_EQ(regs().ah(), 30);

  regs().ax = 0x0E00;
  regs().dx = 0x0001;
  int21();
  EXPECT_EQ(regs().al(), 3) << "drive letters A to C";
  regs().ax = 0x1900;
  int21();
  EXPECT_EQ(regs().al(), 1);

  regs().ax = 0x2533;
  regs().ds = 0x1234;
  regs().dx = 0x5678;
  int21();
  // A vector takes four bytes in segment 0, so vector 33h lies at CCh.
  EXPECT_EQ(m->memory.readFar(0x33 * 4), (FarPtr{0x1234, 0x5678}));
  regs().ax = 0x3533;
  // Cleared first, so that the values checked below must have come from the call.
  regs().es = 0;
  regs().bx = 0;
  int21();
  EXPECT_EQ(regs().es, 0x1234);
  EXPECT_EQ(regs().bx, 0x5678);
}

TEST_F(DosInt21Test, DateAndTimeRunOnFromTheBootClock) {
  config.bootTime = {};
  config.bootTime.tm_year = 99;
  config.bootTime.tm_mon = 11;
  config.bootTime.tm_mday = 31;
  config.bootTime.tm_hour = 23;
  config.bootTime.tm_min = 59;
  config.bootTime.tm_sec = 30;
  boot();
  struct Case {
    // Added to the time of the cases before it. 29.99 and 15.01 seconds take 23:59:30 across
    // midnight to 00:00:15, and 59 days from 1 January 2000 lead to 29 February.
    uint64_t advanceUs;
    // Weekdays count from Sunday as 0, so Friday 31 December 1999 is 5.
    int year, month, day, weekday, hour, minute, second, hundredths;
  } cases[] = {
      {0, 1999, 12, 31, 5, 23, 59, 30, 0},
      {29'990'000, 1999, 12, 31, 5, 23, 59, 59, 99},
      {15'010'000, 2000, 1, 1, 6, 0, 0, 15, 0},
      {86'400'000'000ull * 59, 2000, 2, 29, 2, 0, 0, 15, 0},
  };
  for (const auto& c : cases) {
    m->clock.advance(c.advanceUs);
    regs().ax = 0x2A00;
    int21();
    EXPECT_EQ(regs().cx, c.year) << c.advanceUs;
    EXPECT_EQ(regs().dh(), c.month) << c.advanceUs;
    EXPECT_EQ(regs().dl(), c.day) << c.advanceUs;
    EXPECT_EQ(regs().al(), c.weekday) << c.advanceUs;
    regs().ax = 0x2C00;
    int21();
    EXPECT_EQ(regs().ch(), c.hour) << c.advanceUs;
    EXPECT_EQ(regs().cl(), c.minute) << c.advanceUs;
    EXPECT_EQ(regs().dh(), c.second) << c.advanceUs;
    EXPECT_EQ(regs().dl(), c.hundredths) << c.advanceUs;
  }
}

TEST_F(DosInt21Test, FilesThroughRegisters) {
  callWithName(0x3C00, "regs.dat");
  ASSERT_FALSE(regs().carry());
  uint16_t h = regs().ax;
  // Handles 0 to 4 are taken by the standard devices.
  EXPECT_GE(h, 5);
  putString(scratch(), 0x100, "0123456789");
  regs().ax = 0x4000;
  regs().bx = h;
  regs().cx = 10;
  regs().ds = scratch();
  regs().dx = 0x100;
  int21();
  EXPECT_FALSE(regs().carry());
  EXPECT_EQ(regs().ax, 10);
  // Seek to 3 from the start: CX:DX in, DX:AX out.
  regs().ax = 0x4200;
  regs().bx = h;
  regs().cx = 0;
  regs().dx = 3;
  int21();
  EXPECT_EQ(regs().ax, 3);
  EXPECT_EQ(regs().dx, 0);
  regs().ax = 0x3F00;
  regs().bx = h;
  regs().cx = 100;
  regs().ds = scratch();
  regs().dx = 0x200;
  int21();
  EXPECT_FALSE(regs().carry());
  // From position 3 just seven of the ten bytes are left. Asking for 100 is no error, and AX tells
  // how many came.
  EXPECT_EQ(regs().ax, 7);
  EXPECT_EQ(getString(scratch(), 0x200, 7), "3456789");
  // Seek back by one from the end: CX:DX = -1.
  regs().ax = 0x4202;
  regs().bx = h;
  // CX:DX is one signed 32-bit offset, so both halves must be FFFFh for -1, which from the end of
  // ten bytes gives 9.
  regs().cx = 0xFFFF;
  regs().dx = 0xFFFF;
  int21();
  EXPECT_EQ(regs().ax, 9);
  regs().ax = 0x3E00;
  regs().bx = h;
  int21();
  EXPECT_FALSE(regs().carry());
  // BX still holds the handle just closed, so this close must fail with code 6, invalid handle.
  regs().ax = 0x3E00;
  int21();
  EXPECT_TRUE(regs().carry());
  EXPECT_EQ(regs().ax, 6);
  EXPECT_EQ(readHost(driveA / "REGS.DAT"), "0123456789");

  struct Case {
    uint16_t ax;
    std::string name;
    // The DOS codes: 2 file not found, 3 path not found, 5 access denied, 21 drive not ready.
    uint16_t error;
  } errors[] = {
      {0x3D00, "MISSING.DAT", 2}, {0x3D00, "..\\SECRET.TXT", 3}, {0x3D02, "CON", 5},
      {0x3C00, "C:NEW.DAT", 21},  {0x4100, "MISSING.DAT", 2},    {0x3C00, "/etc/passwd", 3},
  };
  for (const auto& c : errors) {
    callWithName(c.ax, c.name);
    EXPECT_TRUE(regs().carry()) << c.name;
    EXPECT_EQ(regs().ax, c.error) << c.name;
  }
}

TEST_F(DosInt21Test, FindFirstAndNextFillTheDta) {
  writeHost(driveB / "TWO.GR4", "22");
  writeHost(driveB / "ONE.GR4", "1");
  writeHost(driveB / "OTHER.DAT", "x");
  regs().ax = 0x0E01;
  regs().dx = 1;
  int21();
  regs().ax = 0x1A00;
  regs().ds = dtaSeg();
  regs().dx = 0;
  int21();
  regs().ax = 0x2F00;
  int21();
  // Function 2Fh returns the address of the DTA in ES:BX, here the one set through 1Ah.
  EXPECT_EQ(regs().es, dtaSeg());
  EXPECT_EQ(regs().bx, 0);

  std::vector<std::pair<std::string, uint32_t>> found;
  callWithName(0x4E00, "*.GR4");
  while (!regs().carry()) {
    // The DTA holds the size as two words, the low one at 1Ah and the high one at 1Ch, and the
    // name from 1Eh.
    uint32_t size = m->memory.read16(dtaSeg(), 0x1A) | (uint32_t(m->memory.read16(dtaSeg(), 0x1C)) << 16);
    found.emplace_back(getString(dtaSeg(), 0x1E, 13), size);
    EXPECT_EQ(m->memory.read8(dtaSeg(), 0x15) & 0x10, 0);
    // Find next takes no name: it goes on from the search that 4Eh started, and CF ends the loop.
    regs().ax = 0x4F00;
    int21();
  }
  EXPECT_EQ(regs().ax, 18);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, uint32_t>>{{"ONE.GR4", 1}, {"TWO.GR4", 2}}));

  callWithName(0x4E00, "*.XYZ");
  EXPECT_TRUE(regs().carry());
  EXPECT_EQ(regs().ax, 18);
}

TEST_F(DosInt21Test, CurrentDirectoryIsTheRoot) {
  // Text left in the buffer shows that the call really writes the empty string.
  putString(scratch(), 0, "garbage");
  struct Case {
    uint8_t drive;
    bool carry;
    // 0100h is the value after success. Drives count from 1 with 0 as the current one, so 3 is the
    // empty C (21, not ready) and 9 is unknown (15, invalid drive).
    uint16_t ax;
  } cases[] = {{0, false, 0x0100}, {2, false, 0x0100}, {3, true, 21}, {9, true, 15}};
  for (const auto& c : cases) {
    regs().ax = 0x4700;
    regs().dx = c.drive;
    regs().ds = scratch();
    regs().si = 0;
    int21();
    EXPECT_EQ(regs().carry(), c.carry) << int(c.drive);
    EXPECT_EQ(regs().ax, c.ax) << int(c.drive);
    if (!c.carry) {
      // The path comes without drive letter or leading backslash, so the root is an empty string.
      EXPECT_EQ(getString(scratch(), 0), "") << int(c.drive);
    }
  }
}

TEST_F(DosInt21Test, PrintStringGoesToTheTextScreen) {
  m->text.setConsoleCursor(0, 0);
  // The dollar sign ends the string and is not printed itself.
  putString(scratch(), 0, "HELLO, DOS$NOT THIS");
  regs().ax = 0x0900;
  regs().ds = scratch();
  regs().dx = 0;
  int21();
  regs().ax = 0x0221;
  regs().dx = '!';
  int21();
  EXPECT_EQ(row(0), "HELLO, DOS!");
}

TEST_F(DosInt21Test, BufferedInputEditsAndEndsAtReturn) {
  // All keys are queued beforehand because the call returns only after the CR. B is taken back by
  // the backspace, C and D fill the buffer, E no longer fits, and the CR is still accepted.
  for (char c : std::string("aB\bCDE\r")) m->keyboard.typeByte(uint8_t(c));
  m->memory.write8(scratch(), 0, 4);  // three characters and the CR
  regs().ax = 0x0A00;
  regs().ds = scratch();
  regs().dx = 0;
  int21();
  // The count leaves out the CR, which follows the three characters at offset 5.
  EXPECT_EQ(m->memory.read8(scratch(), 1), 3);
  EXPECT_EQ(getString(scratch(), 2, 3), "aCD");
  EXPECT_EQ(m->memory.read8(scratch(), 5), 0x0D);
}

TEST_F(DosInt21Test, DirectConsoleInputReportsWhetherAKeyWaited) {
  host.onPollFn = {};  // finding no key is the point here
  regs().ax = 0x0600;
  // FFh in DL asks for input instead of printing, and ZF tells whether there was a key.
  regs().dx = 0x00FF;
  int21();
  EXPECT_TRUE(regs().flags & Regs::ZF);
  m->keyboard.typeByte('k');
  // Function 0Bh reports the waiting key without taking it, so the next 06h still gets k.
  regs().ax = 0x0B00;
  int21();
  EXPECT_EQ(regs().al(), 0xFF);
  regs().ax = 0x0600;
  regs().dx = 0x00FF;
  int21();
  EXPECT_FALSE(regs().flags & Regs::ZF);
  EXPECT_EQ(regs().al(), 'k');
}

TEST_F(DosInt21Test, PspOfTheRunningProgram) {
  uint16_t seen = 0;
  m->programs.add("PSP.COM", [&](ProgramContext& ctx) {
    ctx.machine.cpu.regs.ax = 0x6200;
    ctx.machine.cpu.interrupt(0x21);
    seen = ctx.machine.cpu.regs.bx;
    // The return value becomes the exit code that exec hands back, so a wrong PSP shows up as 1
    // below.
    return seen == ctx.psp ? 0 : 1;
  }, 10);
  // The program is registered as PSP.COM and found without its extension.
  EXPECT_EQ(dos().exec("PSP", "").value, 0);
  EXPECT_NE(seen, 0);
}

TEST_F(DosInt21Test, UnknownFunctionsFailWithInvalidFunction) {
  regs().ax = 0x7700;
  int21();
  EXPECT_TRUE(regs().carry());
  // Code 1 is invalid function, the answer to a number DOS does not provide.
  EXPECT_EQ(regs().ax, 1);
}

}  // namespace
}  // namespace tx::machine::testing
