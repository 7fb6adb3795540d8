/*
 * Runs the driver's installer on the emulated machine and checks what each command leaves behind:
 * its message on the screen, the interrupt vectors, the DOS memory and the sensitivities. Some
 * tests type commands at the prompt, where a host link has to end the run once the prompt waits
 * for a key; others call DOS exec directly and need no host. Messages are recognised by comparing
 * whole screen lines with a UTF-8 table, which is itself checked against the driver's Shift-JIS
 * texts. Tests that look at the resident copy find its segment through the INT 33h vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver-fixture.h"
#include "driver/ptrdrv.h"
#include "machine/charset/charset.h"

namespace tx::driver::testing {
namespace {

using namespace layout;

// Ends the machine's run as soon as the prompt waits for a key.
struct PowerOffWhenIdle : machine::HostLink {
  // No key will ever come, so the exception is what gets control out of the prompt loop.
  void onPoll(bool idle) override {
    if (idle) throw machine::PowerOff{0};
  }
};

// Gives 25 lines without their trailing spaces; a blank row stays in the list as an empty string.
std::vector<std::string> screenLines(machine::Machine& m) {
  std::vector<std::string> lines;
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int col = 0; col < 80; ++col) line += machine::vramWordToUtf8(m.text.word(row, col));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Message n is at index n - 1. The blanks at the ends, half-width and full-width, belong to the
// texts: MessagesAreTheirShiftJisTexts compares them byte for byte.
const char* const kMessagesUtf8[12] = {
    "パラメーターがおかしいっすよ。　　",
    "登録の途中でインターナルエラーが発生してしまいました。　 ",
    "マウスが接続されてないような気がする...　　　　　　　　 ",
    "'PTRDRV.COM' Ver.1.00 を登録しました。　 　              ",
    "'PTRDRV.COM' Ver.1.00 を登録しました。PARAMETER OK!     ",
    "'PTRDRV.COM' Ver.1.00 を更新しました。  ",
    "マウスが無効なので、ＯＦＦできません。　 ",
    "'PTRDRV.COM' Ver.1.00 を解放しました。　    　　　　",
    "マウスドライバーは登録されてません。 ",
    "マウスドライバーが登録されているので、ポートを指定できません。　　　　　",
    "オルタネートサブルーチンが登録されているので、ＯＦＦできません。　　",
    "割り込みサブルーチンが登録されているので、ＯＦＦできません。　　 ",
};

// Removes only half-width spaces, just as screenLines does, so both sides of the comparison lose
// the same characters and full-width blanks stay on both.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The screen lines that are installer messages, by number, in order.
std::vector<int> messagesShown(machine::Machine& m) {
  // Collected from the top row down, so the numbers come in the order the messages were printed,
  // and a message printed twice is listed twice. One that has scrolled off the screen is not
  // counted.
  std::vector<int> shown;
  for (const auto& line : screenLines(m))
    for (int n = 1; n <= 12; ++n)
      if (!line.empty() && line == trimmed(kMessagesUtf8[n - 1])) shown.push_back(n);
  return shown;
}

TEST(DriverInstaller, MessagesAreTheirShiftJisTexts) {
  for (int n = 1; n <= 12; ++n) {
    bool ok = false;
    EXPECT_EQ(message(n), machine::utf8ToSjis(kMessagesUtf8[n - 1], &ok)) << n;
    EXPECT_TRUE(ok) << n;
  }
}

TEST(DriverInstaller, ParsingTheTail) {
  // Marks a sensitivity that the command line does not mention, which must stay distinct from a
  // given 0 as in /s0.
  constexpr int N = Options::kNotGiven;
  struct Case {
    const char* tail;
    bool parameters, error, bus, serial, off;
    // Expected sensX, sensY and sensThreshold. /S sets both axes, and a later /H or /V replaces
    // one of them: /S40 /H60 gives 60 and 40. A letter without a number means 50. Values above 100
    // become 100, and /S256 shows that the number is not cut to a byte first, which would give 0.
    int x, y, d;
  } cases[] = {
      {"", false, false, false, false, false, N, N, N},
      {" xyz", false, false, false, false, false, N, N, N},
      {" OF", false, false, false, false, false, N, N, N},
      {" /b", true, false, true, false, false, N, N, N},
      {" /B", true, false, true, false, false, N, N, N},
      {" /c", true, false, false, true, false, N, N, N},
      {" /B1", true, true, false, false, false, N, N, N},
      {" /B /C", true, true, true, true, false, N, N, N},
      {" /S", true, false, false, false, false, 50, 50, N},
      {" /S150", true, false, false, false, false, 100, 100, N},
      {" /S300", true, false, false, false, false, 100, 100, N},
      {" /S256", true, false, false, false, false, 100, 100, N},
      {" /s0", true, false, false, false, false, 0, 0, N},
      {" /S40 /H60", true, false, false, false, false, 60, 40, N},
      {" /h10/v20/d30", true, false, false, false, false, 10, 20, 30},
      {" /D", true, false, false, false, false, N, N, 50},
      {" /X", true, true, false, false, false, N, N, N},
      {" /", true, true, false, false, false, N, N, N},
      {" off", true, false, false, false, true, N, N, N},
      {" Off", true, false, false, false, true, N, N, N},
      {"OFF", true, false, false, false, true, N, N, N},
      {" OXFF", false, false, false, false, false, N, N, N},
      {" OFF /C", true, false, false, true, true, N, N, N},
      {" /S99999999", true, false, false, false, false, 100, 100, N},
  };
  for (const auto& c : cases) {
    Options o = parseTail(c.tail);
    EXPECT_EQ(o.parameters, c.parameters) << "'" << c.tail << "'";
    EXPECT_EQ(o.error, c.error) << "'" << c.tail << "'";
    // After an error the port flags are not compared, so their values in those rows carry no
    // meaning.
    if (!c.error) {
      EXPECT_EQ(o.bus, c.bus) << "'" << c.tail << "'";
      EXPECT_EQ(o.serial, c.serial) << "'" << c.tail << "'";
    }
    EXPECT_EQ(o.off, c.off) << "'" << c.tail << "'";
    EXPECT_EQ(o.sensX, c.x) << "'" << c.tail << "'";
    EXPECT_EQ(o.sensY, c.y) << "'" << c.tail << "'";
    EXPECT_EQ(o.sensThreshold, c.d) << "'" << c.tail << "'";
  }
}

struct PromptRun {
  explicit PromptRun(MouseKind kind = MouseKind::Bus) : m(configWith(kind)) {
    // The program has to be known to the machine before the prompt can find PTRDRV by name.
    registerPtrdrv(m);
    m.setHost(&host);
  }
  std::vector<int> run(const std::vector<std::string>& commands) {
    m.run(commands);
    return messagesShown(m);
  }
  // Declared before the machine, which keeps a pointer to it: members are destroyed in reverse
  // order, so the host outlives the machine.
  PowerOffWhenIdle host;
  machine::Machine m;
};

TEST(DriverInstaller, InstallUpdateRemoveShowsMessages458) {
  PromptRun r;
  EXPECT_EQ(r.run({"PTRDRV", "PTRDRV /S40", "PTRDRV OFF"}), (std::vector<int>{4, 5, 8}));
}

TEST(DriverInstaller, EveryMessageHasACommandLine) {
  struct Case {
    const char* name;
    MouseKind kind;
    std::vector<std::string> commands;
    // Without a port word a machine lacking the bus interface gets the serial driver and message
    // 4, but an explicit /B there fails with 3. A port word is refused with 10 while a copy is
    // resident, even next to OFF. Messages 7, 11 and 12 need more than a command line and have
    // tests of their own below.
    std::vector<int> messages;
  } cases[] = {
      {"parameter error, no copy", MouseKind::Bus, {"PTRDRV /X"}, {1}},
      {"parameter error, resident", MouseKind::Bus, {"PTRDRV", "PTRDRV /X"}, {4, 1}},
      {"/B1", MouseKind::Bus, {"PTRDRV /B1"}, {1}},
      {"/B /C", MouseKind::Bus, {"PTRDRV /B /C"}, {1}},
      {"no bus interface under /B", MouseKind::Serial, {"PTRDRV /B"}, {3}},
      {"no bus interface: serial without a word", MouseKind::Serial, {"PTRDRV"}, {4}},
      {"serial by option", MouseKind::Bus, {"PTRDRV /C"}, {4}},
      {"update", MouseKind::Bus, {"PTRDRV", "PTRDRV"}, {4, 6}},
      {"xyz is no parameter", MouseKind::Bus, {"PTRDRV", "PTRDRV xyz"}, {4, 6}},
      {"OF alone is no parameter", MouseKind::Bus, {"PTRDRV", "PTRDRV OF"}, {4, 6}},
      {"parameters taken", MouseKind::Bus, {"PTRDRV", "PTRDRV /D30"}, {4, 5}},
      {"released", MouseKind::Bus, {"PTRDRV", "PTRDRV off"}, {4, 8}},
      {"OFF without copy", MouseKind::Bus, {"PTRDRV OFF"}, {9}},
      {"port with a resident copy", MouseKind::Bus, {"PTRDRV", "PTRDRV /B"}, {4, 10}},
      {"OFF /C with a resident copy", MouseKind::Bus, {"PTRDRV", "PTRDRV OFF /C"}, {4, 10}},
      {"install again after release", MouseKind::Bus, {"PTRDRV", "PTRDRV OFF", "PTRDRV", "PTRDRV OFF"}, {4, 8, 4, 8}},
  };
  for (const auto& c : cases) {
    PromptRun r(c.kind);
    EXPECT_EQ(r.run(c.commands), c.messages) << c.name;
    // The exit code is 0 after a refusal as well, so only the message tells the outcomes apart.
    EXPECT_EQ(r.m.dos.lastExitCode(), 0) << c.name;
  }
}

// With LANG=EN in the environment every message is the English one, in its place; any
// other value, or none, leaves Japanese.
TEST(DriverInstaller, TheEnvironmentsLanguageChoosesTheMessages) {
  struct Case {
    // LANG may stand anywhere in the environment and its value may be in lower case, but the name
    // must match in full: XLANG=EN has no effect.
    std::vector<std::string> environment;
    Language language;
  } cases[] = {{{"LANG=EN"}, Language::kEnglish},
               {{"PATH=A:\\", "LANG=en"}, Language::kEnglish},
               {{"LANG=JA"}, Language::kJapanese},
               {{"XLANG=EN"}, Language::kJapanese},
               {{}, Language::kJapanese}};
  for (const auto& c : cases) {
    MachineConfig config = configWith(MouseKind::Bus);
    config.environment = c.environment;
    machine::Machine m(config);
    registerPtrdrv(m);
    PowerOffWhenIdle host;
    m.setHost(&host);
    // Gives messages 4, 1, 8 and 9 in this order: install, parameter error, release, and an OFF
    // that finds no copy.
    m.run({"PTRDRV", "PTRDRV /X", "PTRDRV OFF", "PTRDRV OFF"});
    std::vector<std::string> shown;
    for (int n : {4, 1, 8, 9}) shown.push_back(trimmed(machine::sjisToUtf8(message(n, c.language))));
    std::vector<std::string> lines;
    for (const auto& line : screenLines(m))
      for (const auto& want : shown)
        if (!line.empty() && line == want) lines.push_back(line);
    // Equal only when all four texts appear in order and in the chosen language; a message in the
    // other language would match none of them and be missing here.
    EXPECT_EQ(lines, shown) << (c.environment.empty() ? "" : c.environment.back());
    // Here the host is declared after the machine and so is destroyed first; the machine must not
    // keep a pointer to it.
    m.setHost(nullptr);
  }
}

TEST(DriverInstaller, InstallThenRemoveLeavesVectorsAndMemoryAsBefore) {
  for (MouseKind kind : {MouseKind::Bus, MouseKind::Serial}) {
    machine::Machine m(configWith(kind));
    registerPtrdrv(m);
    // The vector table lies at address 0 with four bytes for each interrupt, so INT 33h is at 33h
    // * 4. INT 15h is the line the bus mouse uses and INT 0Ch the serial one.
    machine::FarPtr v33 = m.memory.readFar(0x33 * 4), v15 = m.memory.readFar(0x15 * 4),
                    v0c = m.memory.readFar(0x0C * 4);
    uint16_t largest = m.dos.largestFree();
    ASSERT_TRUE(m.dos.exec("PTRDRV", "").ok());
    EXPECT_LT(m.dos.largestFree(), largest);
    machine::FarPtr hooked = m.memory.readFar(0x33 * 4);
    EXPECT_NE(hooked, v33);
    // DOS reports exit type 3 for a program that ended but stayed resident.
    EXPECT_EQ(m.dos.lastExitType(), 3) << "stays resident";
    // The resident copy answers.
    m.cpu.regs.ax = 0;
    m.cpu.interrupt(0x33);
    // Function 0 resets the driver and returns FFFFh in AX when one is installed.
    EXPECT_EQ(m.cpu.regs.ax, 0xFFFF);
    // The hardware interrupt must lead into the same resident segment as INT 33h; which vector
    // that is depends on the kind of mouse.
    EXPECT_EQ(m.memory.readFar((kind == MouseKind::Bus ? 0x15 : 0x0C) * 4), (machine::FarPtr{hooked.seg, kHwRoutine}));

    ASSERT_TRUE(m.dos.exec("PTRDRV", " OFF").ok());
    // All three vectors are compared for both kinds, so the line that this kind does not use must
    // also come out unchanged.
    EXPECT_EQ(m.memory.readFar(0x33 * 4), v33);
    EXPECT_EQ(m.memory.readFar(0x15 * 4), v15);
    EXPECT_EQ(m.memory.readFar(0x0C * 4), v0c);
    EXPECT_EQ(m.dos.largestFree(), largest) << "block and environment freed";
    EXPECT_EQ(messagesShown(m), (std::vector<int>{4, 8}));
  }
}

TEST(DriverInstaller, KeepsSixThousandFiveHundredTwentyEightBytes) {
  machine::Machine m(configWith(MouseKind::Bus));
  registerPtrdrv(m);
  ASSERT_TRUE(m.dos.exec("PTRDRV", "").ok());
  // INT 33h points into the resident copy, so its segment is also the start of the copy's memory
  // block.
  uint16_t seg = m.memory.readFar(0x33 * 4).seg;
  // The block's MCB lies in the paragraph before it; its size word at offset 3.
  EXPECT_EQ(m.memory.read16(uint16_t(seg - 1), 3), 6528 / 16);
}

TEST(DriverInstaller, UpdateSetsOnlyTheGivenSensitivities) {
  machine::Machine m(configWith(MouseKind::Bus));
  registerPtrdrv(m);
  m.dos.exec("PTRDRV", " /H70 /V20");
  // This update names only the threshold, so 70 and 20 from the first command must survive it.
  m.dos.exec("PTRDRV", " /D30");
  // Function 1Bh returns the horizontal sensitivity in BX, the vertical one in CX and the
  // threshold in DX.
  m.cpu.regs.ax = 0x1B;
  m.cpu.interrupt(0x33);
  EXPECT_EQ(m.cpu.regs.bx, 70);
  EXPECT_EQ(m.cpu.regs.cx, 20);
  EXPECT_EQ(m.cpu.regs.dx, 30);
}

TEST(DriverInstaller, RemovalRefusedWhileHandlersAreRegistered) {
  struct Case {
    const char* name;
    // Both functions take a mask in CX and the handler's address in ES:DX, so one call below
    // serves both cases.
    uint16_t fn, cx;
    int message;
  } cases[] = {
      {"alternate Ctrl+GRPH handler", 0x18, 0x00C2, 11},
      {"user handler with a mask", 0x0C, 0x0001, 12},
  };
  for (const auto& c : cases) {
    machine::Machine m(configWith(MouseKind::Bus));
    registerPtrdrv(m);
    m.dos.exec("PTRDRV", "");
    RecordingHandler h(m);
    m.cpu.regs.ax = c.fn;
    m.cpu.regs.cx = c.cx;
    m.cpu.regs.es = h.at.seg;
    m.cpu.regs.dx = h.at.off;
    m.cpu.interrupt(0x33);
    machine::FarPtr hooked = m.memory.readFar(0x33 * 4);
    m.dos.exec("PTRDRV", " OFF");
    EXPECT_EQ(messagesShown(m), (std::vector<int>{4, c.message})) << c.name;
    // A refused OFF must leave the vector in place, or the registered handler would stop being
    // called.
    EXPECT_EQ(m.memory.readFar(0x33 * 4), hooked) << c.name;
    // Still working, handler and all.
    m.cpu.regs.ax = 0x14;
    // Function 14h exchanges the user handler and its mask and returns the old ones. Passing zeros
    // clears the handler and brings back the mask it had.
    m.cpu.regs.cx = 0;
    m.cpu.regs.es = 0;
    m.cpu.regs.dx = 0;
    m.cpu.interrupt(0x33);
    // Only the handler set by function 0Ch is exchanged by 14h, so only in that case is the old
    // mask 1 expected.
    if (c.fn == 0x0C) {
      EXPECT_EQ(m.cpu.regs.cx, 1) << c.name;
    }
    // Port 0Ah holds the interrupt mask, where a set bit blocks its line; bit 20h clear means the
    // mouse interrupt still comes through.
    EXPECT_FALSE(m.io.in(0x0A) & 0x20) << c.name << ": line still unmasked";
  }
}

TEST(DriverInstaller, RemovalRefusedWhenAnotherProgramHookedInt33) {
  machine::Machine m(configWith(MouseKind::Bus));
  registerPtrdrv(m);
  m.dos.exec("PTRDRV", "");
  machine::FarPtr hooked = m.memory.readFar(0x33 * 4);
  // Another program sits on INT 33h behind a copy of the signature, at another offset,
  // and passes every call on: the disable step answers, the entry check refuses.
  const uint16_t seg = 0x7000, entry = 0x0100;
  // Copies the 40 bytes just before the driver's entry to the same distance before the new one, so
  // a search for the signature relative to the vector still succeeds.
  for (int i = 0; i < 40; ++i) m.memory.write8(seg, uint16_t(entry - 40 + i), m.memory.read8(hooked.seg, uint16_t(hooked.off - 40 + i)));
  m.cpu.bindAt({seg, entry}, [hooked](machine::Machine& mm) { mm.cpu.chain(hooked); }, "test chain");
  m.memory.writeFar(0x33 * 4, machine::FarPtr{seg, entry});
  m.dos.exec("PTRDRV", " OFF");
  auto shown = messagesShown(m);
  ASSERT_EQ(shown.size(), 2u);
  // The first message is the 4 of the installation. OFF then answers 7, because removing the
  // driver would leave the other program chaining to an address that has been freed.
  EXPECT_EQ(shown[1], 7);
}

}  // namespace
}  // namespace tx::driver::testing
