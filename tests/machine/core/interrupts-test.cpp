// The 8259A pair and interrupt delivery at interrupt windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine-fixture.h"

namespace tx::machine::testing {
namespace {

constexpr uint16_t kMasterCmd = 0x00, kMasterMask = 0x02, kSlaveCmd = 0x08, kSlaveMask = 0x0A;
constexpr uint8_t kEoi = 0x20;

class InterruptTest : public MachineTest {
 protected:
  // Hooks the vector of `line` (0-7 master, 8-15 slave) with a routine that logs
  // "<line>" on entry, runs `body`, and logs "/<line>" on leaving.
  void handle(int line, std::function<void()> body = {}) {
    uint8_t vec = uint8_t(line < 8 ? 0x08 + line : 0x10 + (line - 8));
    FarPtr at = m->cpu.bind(
        [this, line, body](Machine&) {
          log.push_back(std::to_string(line));
          if (body) body();
          log.push_back("/" + std::to_string(line));
        },
        "test IR" + std::to_string(line));
    m->memory.writeFar(uint32_t(vec) * 4, at);
  }
  void unmask(int line) {
    if (line < 8)
      m->io.out(kMasterMask, uint8_t(m->io.in(kMasterMask) & ~(1 << line)));
    else
      m->io.out(kSlaveMask, uint8_t(m->io.in(kSlaveMask) & ~(1 << (line - 8))));
  }
  void eoiMaster() { m->io.out(kMasterCmd, kEoi); }
  void eoiSlave() { m->io.out(kSlaveCmd, kEoi); }
  std::string joined() const {
    std::string s;
    for (const auto& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
  }

  std::vector<std::string> log;
};

TEST_F(InterruptTest, MaskedLineWaitsAndIsDeliveredAtTheUnmask) {
  handle(3, [this] { eoiMaster(); });
  m->pic.raise(3);
  m->interruptWindow();
  EXPECT_EQ(joined(), "") << "line 3 is masked after power-on";
  unmask(3);  // the unmask itself is a window
  EXPECT_EQ(joined(), "3 /3");
  m->interruptWindow();
  EXPECT_EQ(joined(), "3 /3") << "one request, one interrupt";
}

TEST_F(InterruptTest, InterruptFlagClearHoldsRequestsUntilSti) {
  handle(3, [this] { eoiMaster(); });
  m->cpu.cli();
  unmask(3);
  m->pic.raise(3);
  m->interruptWindow();
  m->spend(10);
  EXPECT_EQ(joined(), "");
  m->cpu.sti();
  EXPECT_EQ(joined(), "3 /3");
}

TEST_F(InterruptTest, LineInServiceBlocksItselfAndLowerLinesUntilEachEoi) {
  // Handlers that do not acknowledge: the program sends the EOIs itself.
  handle(1);
  handle(0);
  handle(6);
  unmask(6);
  m->pic.raise(1);
  m->interruptWindow();
  ASSERT_EQ(joined(), "1 /1");
  m->pic.raise(1);
  m->pic.raise(6);
  m->interruptWindow();
  EXPECT_EQ(joined(), "1 /1") << "1 in service blocks 1 and 6";
  m->pic.raise(0);
  m->interruptWindow();
  EXPECT_EQ(joined(), "1 /1 0 /0") << "a higher-priority line still gets through";
  eoiMaster();  // ends 0, the highest in service; 1 still blocks
  EXPECT_EQ(joined(), "1 /1 0 /0");
  eoiMaster();  // ends 1: the waiting 1 goes first, then blocks 6 again
  EXPECT_EQ(joined(), "1 /1 0 /0 1 /1");
  eoiMaster();
  EXPECT_EQ(joined(), "1 /1 0 /0 1 /1 6 /6");
}

TEST_F(InterruptTest, SlaveLineNeedsEoiToSlaveAndMaster) {
  handle(13);  // slave IR5, INT 15h
  handle(9);   // slave IR1, higher priority on the slave
  unmask(13);
  unmask(9);
  m->pic.raise(13);
  m->interruptWindow();
  ASSERT_EQ(joined(), "13 /13");
  EXPECT_EQ(m->pic.master().isr, 0x80) << "the cascade line is in service on the master";
  EXPECT_EQ(m->pic.slave().isr, 0x20);
  m->pic.raise(9);
  m->interruptWindow();
  EXPECT_EQ(joined(), "13 /13") << "the master's cascade line blocks every slave line";
  eoiSlave();
  EXPECT_EQ(joined(), "13 /13") << "still in service on the master";
  eoiMaster();
  EXPECT_EQ(joined(), "13 /13 9 /9");
}

TEST_F(InterruptTest, SlaveInterruptsWaitWhileTheCascadeIsMasked) {
  handle(13, [this] {
    eoiSlave();
    eoiMaster();
  });
  unmask(13);
  m->io.out(kMasterMask, uint8_t(m->io.in(kMasterMask) | 0x80));
  m->pic.raise(13);
  m->interruptWindow();
  EXPECT_EQ(joined(), "");
  unmask(7);
  EXPECT_EQ(joined(), "13 /13");
}

TEST_F(InterruptTest, HandlerThatEnablesInterruptsIsNested) {
  handle(2, [this] { eoiMaster(); });
  handle(6, [this] {
    m->pic.raise(2);
    log.push_back("sti");
    m->cpu.sti();
    eoiMaster();
  });
  unmask(2);
  unmask(6);
  m->pic.raise(6);
  m->interruptWindow();
  // The non-specific EOI inside the nested handler ends line 2 (the highest in
  // service), the outer one then ends line 6.
  EXPECT_EQ(joined(), "6 sti 2 /2 /6");
  EXPECT_EQ(m->pic.master().isr, 0);
}

TEST_F(InterruptTest, RequestLetThroughByAServiceIsTakenWhenItReturns) {
  handle(4, [this] { eoiMaster(); });
  FarPtr service = m->cpu.bind(
      [this](Machine&) {
        EXPECT_FALSE(m->cpu.regs.interruptsEnabled());
        unmask(4);
        log.push_back("service");
      },
      "test service", true);
  m->memory.writeFar(0x60 * 4, service);
  m->pic.raise(4);
  m->cpu.interrupt(0x60);
  EXPECT_EQ(joined(), "service 4 /4") << "delivered at the IRET, before the caller goes on";
}

TEST_F(InterruptTest, NothingIsTakenInsideAServiceThatKeepsInterruptsOff) {
  handle(4, [this] { eoiMaster(); });
  unmask(4);
  FarPtr service = m->cpu.bind(
      [this](Machine&) {
        m->pic.raise(4);
        m->spend(100);
        log.push_back("service");
      },
      "test service", true);
  m->memory.writeFar(0x61 * 4, service);
  m->cpu.cli();
  m->cpu.interrupt(0x61);
  EXPECT_EQ(joined(), "service") << "the caller itself had IF clear";
  m->cpu.sti();
  EXPECT_EQ(joined(), "service 4 /4");
}

TEST_F(InterruptTest, Ocw3SelectsIsrOrIrrAndTheOddPortReadsTheMask) {
  handle(3);
  m->pic.raise(3);
  EXPECT_EQ(m->io.in(kMasterCmd) & 0x08, 0x08) << "IRR after power-on";
  EXPECT_EQ(m->io.in(kMasterMask), 0x7C);
  unmask(3);
  EXPECT_EQ(m->io.in(kMasterCmd) & 0x08, 0x00) << "acknowledged: left the IRR";
  m->io.out(kMasterCmd, 0x0B);
  EXPECT_EQ(m->io.in(kMasterCmd), 0x08) << "ISR";
  EXPECT_EQ(m->io.in(kMasterCmd), 0x08) << "the selection stays";
  eoiMaster();
  EXPECT_EQ(m->io.in(kMasterCmd), 0x00);
  m->io.out(kMasterCmd, 0x0A);
  m->pic.raise(5);
  EXPECT_EQ(m->io.in(kMasterCmd), 0x20) << "IRR again";
  EXPECT_EQ(m->io.in(kMasterMask), 0x74);
}

TEST_F(InterruptTest, SpecificEoiEndsTheNamedLine) {
  handle(1);
  handle(0);
  unmask(1);
  m->pic.raise(1);
  m->interruptWindow();
  m->pic.raise(0);
  m->interruptWindow();
  ASSERT_EQ(m->pic.master().isr, 0x03);
  m->io.out(kMasterCmd, 0x61);  // specific EOI, line 1
  EXPECT_EQ(m->pic.master().isr, 0x01);
}

TEST_F(InterruptTest, InitialisationWordsSetTheVectorBase) {
  std::vector<std::string> got;
  FarPtr at = m->cpu.bind([&](Machine&) { got.push_back("INT 20h"); }, "test");
  m->memory.writeFar(0x20 * 4, at);
  // ICW1 (edge, cascade, ICW4), ICW2 base 20h, ICW3, ICW4; then the mask.
  for (uint8_t v : {0x11}) m->io.out(kMasterCmd, v);
  for (uint8_t v : {0x20, 0x80, 0x1D, 0xFE}) m->io.out(kMasterMask, v);
  m->pic.raise(0);
  m->interruptWindow();
  EXPECT_EQ(got, std::vector<std::string>{"INT 20h"});

  // A single controller (SNGL) takes no ICW3: the next odd write after ICW2 (and ICW4)
  // is the mask.
  m->io.out(kSlaveCmd, 0x13);
  m->io.out(kSlaveMask, 0x30);
  m->io.out(kSlaveMask, 0x01);
  m->io.out(kSlaveMask, 0xAB);
  EXPECT_EQ(m->pic.slave().vectorBase, 0x30);
  EXPECT_EQ(m->io.in(kSlaveMask), 0xAB);
}

TEST_F(InterruptTest, LevelRequestWithdrawnBeforeAcknowledgeIsLost) {
  handle(3, [this] { eoiMaster(); });
  m->pic.setLevel(3, true);
  m->pic.setLevel(3, false);
  unmask(3);
  EXPECT_EQ(joined(), "");
  m->pic.setLevel(3, true);
  EXPECT_EQ(joined(), "") << "a change of level is not itself a window";
  m->interruptWindow();
  EXPECT_EQ(joined(), "3 /3");
  m->pic.setLevel(3, true);  // still high: no new edge
  m->interruptWindow();
  EXPECT_EQ(joined(), "3 /3");
}

// A device's request inside a long stretch of spent time is taken at the device's own
// time, as a CPU takes it at the next instruction; the routine's own time delays the
// rest of the stretch.
TEST_F(InterruptTest, RequestsInsideAStretchAreTakenAtTheirOwnTimes) {
  struct Case {
    const char* name;
    bool interruptsOn;
    bool masked;
    uint64_t routineUs;
    std::vector<uint64_t> takenAt;  // after the start of the stretch
    uint64_t endsAfter;
  };
  const Case cases[] = {
      {"two requests, two interrupts at their times", true, false, 0, {3000, 8000}, 12000},
      {"routine time delays the stretch, not the device", true, false, 500, {3000, 8000}, 13000},
      {"interrupts off: one request left at the end", false, false, 0, {}, 12000},
      {"masked: one request left at the end", true, true, 0, {}, 12000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const uint64_t start = m->clock.now();
    std::vector<uint64_t> taken;
    handle(3, [&] {
      taken.push_back(m->clock.now() - start);
      eoiMaster();
      m->spend(c.routineUs);
    });
    m->io.out(kMasterMask, 0xFF);
    if (!c.masked) unmask(3);
    if (c.interruptsOn) m->cpu.sti(); else m->cpu.cli();
    m->clock.schedule(start + 3000, [&] { m->pic.raise(3); });
    m->clock.schedule(start + 8000, [&] { m->pic.raise(3); });
    m->spend(12000);
    EXPECT_EQ(taken, c.takenAt);
    EXPECT_EQ(m->clock.now() - start, c.endsAfter);
    EXPECT_EQ(m->pic.master().irr & 0x08, c.takenAt.empty() ? 0x08 : 0x00);
    m->pic.master().irr = 0;
    m->cpu.sti();
  }
}

// Events keep their order with the interrupts they let through: a request raised and
// withdrawn inside one stretch was taken in between.
TEST_F(InterruptTest, LevelRequestHeldForPartOfAStretchIsTaken) {
  handle(3, [this] { eoiMaster(); });
  unmask(3);
  const uint64_t start = m->clock.now();
  m->clock.schedule(start + 2000, [&] { m->pic.setLevel(3, true); });
  m->clock.schedule(start + 2100, [&] { m->pic.setLevel(3, false); });
  m->spend(12000);
  EXPECT_EQ(joined(), "3 /3");
}

}  // namespace
}  // namespace tx::machine::testing
