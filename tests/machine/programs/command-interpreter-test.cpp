// COMMAND.COM at the prompt: queued lines, typed lines, internal commands, programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

using Lines = std::vector<std::string>;

// Fixture for the shell tests: a test queues lines through run(), then compares the rows screen()
// gives back, the programs' tails and the host's trace of program starts and ends.
class CommandInterpreterTest : public DosTest {
 protected:
  // Writes one character and reads it back from the first cell to prove the screen can be read at
  // all, then clears it and homes the cursor so that a test's first prompt lands on row 0. A skip
  // raised here also keeps the test body from running.
  void SetUp() override {
    DosTest::SetUp();
    // The shell's output is read back from text VRAM.
    m->text.consoleWrite("?");
    bool vramWorks = (m->text.word(0, 0) & 0xFF) == '?';
    m->text.consoleWrite("\x1b[2J");
    m->text.setConsoleCursor(0, 0);
    if (!vramWorks) GTEST_SKIP() << "the console does not write text VRAM yet";
  }
  int run(const Lines& lines) { return m->run(lines); }
  std::vector<std::string> tails;
  // The probe records the tail it was given, prints output and ends with code. Both are captured
  // by value because the program runs long after this call has returned.
  void addProbe(std::string output = "", int code = 0) {
    m->programs.add("PROBE.COM", [this, output, code](ProgramContext& ctx) {
      tails.push_back(ctx.tail);
      ctx.machine.dos.print(output);
      return code;
    }, 1000);
  }
};

TEST_F(CommandInterpreterTest, QueuedVerThenExitPowersOff) {
  EXPECT_EQ(run({"VER", "EXIT"}), 0);
  EXPECT_EQ(screen(), (Lines{"A>VER", "", "MS-DOS Version 3.30", "", "A>EXIT"}));
  EXPECT_EQ(host.trace.front(), "exec COMMAND.COM ");
}

TEST_F(CommandInterpreterTest, DirListsTheDriveWithProgramsAndFreeSpace) {
  // The host name is lower case but must be listed in capitals. 64980 bytes fill 63.5 clusters of
  // 1 KB, so 64 are counted as used.
  writeHost(driveA / "photo.gr4", std::string(64980, 'x'));
  run({"DIR", "EXIT"});
  Lines s = screen();
  ASSERT_GE(s.size(), 10u);
  EXPECT_EQ(s[0], "A>DIR");
  EXPECT_EQ(s[2], " Volume in drive A has no label");
  EXPECT_EQ(s[3], " Directory of  A:\\");
  EXPECT_EQ(s[5], "AUXPREP  EXE      5120   1-01-94  12:00p");
  EXPECT_EQ(s[6], "COMMAND  COM     25307   1-01-94  12:00p");
  // Compares the name and size columns and leaves out the date and time that follow.
  EXPECT_EQ(s[7].substr(0, 22), "PHOTO    GR4     64980");
  // 1,261,568 bytes less whole 1 KB clusters of 5120, 25600 and 65536 bytes.
  EXPECT_EQ(s[8], "        3 File(s)   1165312 bytes free");
  EXPECT_EQ(s[9], "");
  EXPECT_EQ(s[10], "A>EXIT");
}

TEST_F(CommandInterpreterTest, DirTakesAPatternAndADrive) {
  writeHost(driveA / "ONE.GR4", "1");
  writeHost(driveA / "TWO.DAT", "22");
  writeHost(driveB / "THREE.GR4", "333");
  struct Case {
    std::string line;
    Lines want;  // lines of the listing that must be there
    Lines absent;
  } cases[] = {
      {"DIR *.GR4", {"ONE      GR4         1"}, {"TWO      DAT", "COMMAND  COM"}},
      {"dir one", {"ONE      GR4         1"}, {"TWO      DAT"}},
      {"DIR B:", {" Directory of  B:\\", "THREE    GR4         3"}, {"ONE      GR4"}},
      {"DIR /W", {"TWO      DAT         2"}, {}},
      {"DIR *.XYZ", {"File not found"}, {}},
      {"DIR C:", {"Not ready reading drive C"}, {" Directory of  C:\\"}},
      {"DIR Q:", {"Invalid drive"}, {}},
  };
  // The previous case ended in EXIT, so each one boots again. SetUp cleared the screen just once,
  // hence the clearing here: an old listing could otherwise satisfy want or break absent.
  for (const auto& c : cases) {
    boot();
    m->text.consoleWrite("\x1b[2J");
    m->text.setConsoleCursor(0, 0);
    run({c.line, "EXIT"});
    Lines s = screen();
    for (const auto& w : c.want) {
      bool found = false;
      // rfind with position 0 can match only at the start of the line, so this is a prefix test
      // and the columns after the size don't matter.
      for (const auto& l : s) found = found || l.rfind(w, 0) == 0;
      EXPECT_TRUE(found) << c.line << ": no line starting " << w;
    }
    for (const auto& a : c.absent)
      for (const auto& l : s) EXPECT_NE(l.rfind(a, 0), 0u) << c.line << ": unexpected " << l;
  }
}

TEST_F(CommandInterpreterTest, DriveChangesKeepTheOldDriveWhenTheNewOneFails) {
  run({"B:", "C:", "Q:", "b:", "A:", "EXIT"});
  // The prompt after each failure still names B, which shows that a refused change leaves the
  // current drive alone.
  EXPECT_EQ(screen(), (Lines{"A>B:", "B>C:", "Not ready reading drive C", "B>Q:",
                             "Invalid drive", "B>b:", "B>A:", "A>EXIT"}));
  EXPECT_EQ(dos().currentDrive(), 0);
}

TEST_F(CommandInterpreterTest, ProgramsRunWithTheRestOfTheLineAsTail) {
  addProbe();
  run({"probe /B 1", "PROBE/x", "FOO", "EXIT"});
  // The tail begins right after the program's name: a space is kept, and a slash ends the name
  // without one. The trace below shows both forms with one space, so the difference is checked
  // here.
  EXPECT_EQ(tails, (Lines{" /B 1", "/x"}));
  EXPECT_EQ(screen(), (Lines{"A>probe /B 1", "", "A>PROBE/x", "", "A>FOO", "Bad command or file name", "",
                             "A>EXIT"}));
  EXPECT_EQ(host.trace, (Lines{"exec COMMAND.COM ", "exec PROBE.COM /B 1", "exit PROBE.COM 0",
                               "exec PROBE.COM /x", "exit PROBE.COM 0"}));
}

TEST_F(CommandInterpreterTest, AProgramsUnfinishedLineIsEndedBeforeTheBlankLine) {
  addProbe("hi");
  run({"PROBE", "AUXPREP", "EXIT"});
  // "hi" comes without a line end, so the shell ends that line first and then adds its blank one.
  // AUXPREP leaves the cursor at the line start and gets just the blank line.
  EXPECT_EQ(screen(), (Lines{"A>PROBE", "hi", "", "A>AUXPREP", "", "A>EXIT"}));
  EXPECT_EQ(host.trace[3], "exec AUXPREP.EXE ");
  EXPECT_EQ(host.trace[4], "exit AUXPREP.EXE 0");
}

TEST_F(CommandInterpreterTest, LinesAreTypedAtTheKeyboardOnceTheQueueIsEmpty) {
  std::vector<std::string> typing = {"ver\r", "b:\r", "exit\r"};
  size_t next = 0;
  host.onPollFn = [&](bool idle) {
    if (!idle) return;
    // If the shell still waits after the three lines, this ends the run instead of polling for
    // ever.
    if (next == typing.size()) throw PowerOff{99};
    for (char c : typing[next++]) m->keyboard.typeByte(uint8_t(c));
  };
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(screen(), (Lines{"A>ver", "", "MS-DOS Version 3.30", "", "A>b:", "B>exit"}));
}

TEST_F(CommandInterpreterTest, ClsClearsTheScreen) {
  run({"VER", "CLS", "EXIT"});
  EXPECT_EQ(screen(), (Lines{"A>EXIT"}));
}

TEST_F(CommandInterpreterTest, ASecondShellReturnsToItsCaller) {
  addProbe("", 5);
  // "/C" runs one line and ends with its code; EXIT in a shell a program started
  // returns to that program instead of powering off.
  uint8_t code = 0;
  m->programs.add("CALLER.COM", [&](ProgramContext& ctx) {
    // Given all memory, it shrinks its block first, as a program that runs others must.
    ctx.machine.dos.resize(ctx.psp, 0x100);
    code = ctx.machine.dos.exec("COMMAND.COM", " /C PROBE x").value;
    return 0;
  }, 10);
  // The first EXIT ends the shell that COMMAND started, the second powers off from the outermost
  // one.
  EXPECT_EQ(run({"CALLER", "COMMAND", "VER", "EXIT", "EXIT"}), 0);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(tails, (Lines{" x"}));
  // PROBE's code 5 passes through the /C shell to CALLER, which itself ends with 0. The outermost
  // shell has no exit entry, as it powers off.
  EXPECT_EQ(host.trace, (Lines{"exec COMMAND.COM ", "exec CALLER.COM ", "exec COMMAND.COM /C PROBE x",
                               "exec PROBE.COM x", "exit PROBE.COM 5", "exit COMMAND.COM 5",
                               "exit CALLER.COM 0", "exec COMMAND.COM ", "exit COMMAND.COM 0"}));
}

TEST_F(CommandInterpreterTest, ProgramsGetTheMemoryTheShellLeaves) {
  uint16_t got = 0;
  m->programs.add("BIG.COM", [&](ProgramContext& ctx) {
    // The word at offset 2 of a PSP is the segment just past the program's memory, so the
    // difference is the size in paragraphs of 16 bytes.
    got = ctx.machine.memory.read16(ctx.psp, 2) - ctx.psp;
    return 0;
  }, 10);
  run({"BIG", "EXIT"});
  // Above 600 KB of the 640 KB: the shell kept only a small block.
  EXPECT_GT(got, 0x9600);
}

}  // namespace
}  // namespace tx::machine::testing
