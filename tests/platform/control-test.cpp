/*
 * Exercises the platform's program-level services: date and clock, random numbers, timer event,
 * error trap, program end, array memory, time charges and running commands. The tests call the
 * services on p and move the machine's clock with spend instead of waiting. An error takes one of
 * two ways: an armed handler receives its number and the caller goes on, or its text is printed
 * and ProgramEnd is thrown. Tests that expect errors to be survivable call recordErrors first,
 * which collects the numbers in errors.
 */
#include <cmath>

#include "machine/core/cost.h"
#include "support/platform-fixture.h"

namespace tx::platform::testing {
namespace {

using ControlTest = PlatformTest;

TEST_F(ControlTest, TodayTextIsTheMachineDateInTenCharacters) {
  EXPECT_EQ(p.TodayText(), "1994-03-07");
  float start = p.ClockSeconds();
  // The clock gives seconds since midnight, and 10:20:30 is 37230.
  EXPECT_NEAR(start, 10 * 3600 + 20 * 60 + 30, 1.0);
  // The unit is microseconds, so this is 2.5 s.
  m.spend(2'500'000);
  EXPECT_NEAR(p.ClockSeconds() - start, 2.5, 0.05);
}

TEST_F(ControlTest, RandomUnitStaysBelowOneAndIsEvenlySpread) {
  // The seeds include zero, a negative one, and a value just under the 86400 seconds of a day, as
  // a clock reading near midnight would give.
  for (double seed : {0.0, 1.0, -7.5, 12345.678, 86399.99}) {
    p.SeedRandom(seed);
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) {
      float r = p.RandomUnit();
      ASSERT_GE(r, 0.0f) << seed;
      ASSERT_LT(r, 1.0f) << seed;
      int n = int(std::floor(r * 10));
      // Checked before the increment, so that a value too large cannot write past the last bucket.
      ASSERT_LT(n, 10) << seed;
      ++buckets[n];
    }
    // An even spread puts 10000 of the 100000 values in a bucket, and 5 percent either way is
    // accepted.
    for (int b : buckets) EXPECT_NEAR(b, 10000, 500) << "seed " << seed;
  }
}

TEST_F(ControlTest, SeedRandomRestartsTheSequence) {
  p.SeedRandom(42);
  std::vector<float> first;
  for (int i = 0; i < 20; ++i) first.push_back(p.RandomUnit());
  p.SeedRandom(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(p.RandomUnit(), first[size_t(i)]) << i;
  p.SeedRandom(43);
  int same = 0;
  for (int i = 0; i < 20; ++i) same += p.RandomUnit() == first[size_t(i)];
  // Different seeds may still agree on a value by chance, so up to two matches are allowed.
  EXPECT_LT(same, 3);
}

// The pause calibration's shape: a counting loop that polls on every pass, ended by a
// one-second timer event.
TEST_F(ControlTest, TimerEventRunsOnceAtTheFirstPollAfterItsTime) {
  int32_t counter = 0, loopsPerSecond = -1;
  int runs = 0;
  uint64_t start = m.clock.now();
  uint64_t ranAt = 0;
  p.ArmTimerEvent(1.0, [&] {
    ++runs;
    ranAt = m.clock.now();
    loopsPerSecond = counter;
    // The handler ends the loop by setting the counter to its limit. That is one below the largest
    // int32_t, and as the handler runs inside the poll, the loop condition is tested before
    // another increment.
    counter = 2147483646;
  });
  while (counter < 2147483646) {
    ++counter;
    p.PollEvents();
  }
  p.TimerEventOff();
  EXPECT_EQ(runs, 1);
  EXPECT_GE(ranAt - start, 1'000'000u);
  // The event may come up to 10 ms late, since it has to wait for the next poll.
  EXPECT_LT(ranAt - start, 1'010'000u);
  EXPECT_GT(loopsPerSecond, 1000);
  for (int i = 0; i < 1000; ++i) p.PollEvents();
  EXPECT_EQ(runs, 1);
}

TEST_F(ControlTest, TimerEventOffCancelsIt) {
  int runs = 0;
  p.ArmTimerEvent(0.01, [&] { ++runs; });
  p.TimerEventOff();
  // The event's time passes before the poll, so only the cancelling can keep it from running.
  m.spend(50'000);
  p.PollEvents();
  EXPECT_EQ(runs, 0);
}

TEST_F(ControlTest, TimerEventWaitsForAPollAndKeyReadingIsOne) {
  int runs = 0;
  p.ArmTimerEvent(0.01, [&] { ++runs; });
  m.spend(50'000);
  EXPECT_EQ(runs, 0);  // time alone does not run it
  // Reading a key with none waiting returns an empty string, and it polls for events on the way.
  EXPECT_EQ(p.ReadKey(), "");
  EXPECT_EQ(runs, 1);
}

TEST_F(ControlTest, TrappedErrorResumesAfterTheFailingService) {
  p.InitScreen();
  recordErrors();
  p.SetPalette(3, 0x123);
  // Colour codes have three hex digits, so 0x1000 is the first one out of range. It raises error
  // 5, the first number in the list below.
  p.SetPalette(3, 0x1000);  // fails: no effect
  EXPECT_EQ(p.paletteEntry(3), 0x123);
  p.RaiseError(68);
  p.RaiseError(71);
  EXPECT_EQ(errors, (std::vector<int>{5, 68, 71}));
  EXPECT_EQ(p.lastError(), 71);
  EXPECT_TRUE(p.trapArmed());
  p.DisarmTrap();
  EXPECT_FALSE(p.trapArmed());
}

TEST_F(ControlTest, UntrappedErrorPrintsItsTextAndEndsTheProgram) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {{61, "Disk full"}, {53, "File not found"}, {7, "Out of memory"}, {5, "Illegal function call"},
               {71, "Disk not ready"}, {76, "Path not found"}, {68, "Device unavailable"},
               {52, "Bad file name or number"}, {200, "Unprintable error"}};
  for (const auto& c : cases) {
    p.InitScreen();
    // The cursor is left in the middle of row 4, so the message has to start a new line and is
    // expected at row 5, column 1.
    p.TextLocate(4, 10);
    p.TextPrint("busy", false);
    try {
      p.RaiseError(c.number);
      // Reached only if RaiseError returns, which it must not do without a trap.
      ADD_FAILURE() << "no ProgramEnd for " << c.number;
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, c.number);
    }
    std::string want = std::string(c.text) + " in module TESSERIX";
    EXPECT_EQ(rowText(5, 1, int(want.size())), want) << c.number;
    EXPECT_EQ(errorText(c.number), c.text);
  }
}

TEST_F(ControlTest, AnErrorInsideTheHandlerEndsTheProgram) {
  p.InitScreen();
  int calls = 0;
  p.ArmTrap([&](int n) {
    ++calls;
    // The nested error is not passed to the handler that is still running. It ends the program,
    // and lastError reports 53 and no longer 71.
    if (n == 71) p.RaiseError(53);
  });
  EXPECT_THROW(p.RaiseError(71), ProgramEnd);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p.lastError(), 53);
  EXPECT_EQ(rowText(1, 1, 14), "File not found");
  // The trap is not left suspended by the unwinding.
  p.RaiseError(68);
  EXPECT_EQ(calls, 2);
}

TEST_F(ControlTest, HandlerMayDisarmOrReplaceItsOwnTrap) {
  std::vector<std::string> seen;
  p.ArmTrap([&](int n) {
    seen.push_back("first " + std::to_string(n));
    // The handler replaces the trap while it is itself being called, so the new one takes effect
    // from the next error on.
    p.ArmTrap([&](int k) { seen.push_back("second " + std::to_string(k)); });
  });
  p.RaiseError(5);
  p.RaiseError(7);
  p.ArmTrap([&](int n) {
    seen.push_back("third " + std::to_string(n));
    p.DisarmTrap();
  });
  p.RaiseError(9);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 5", "second 7", "third 9"}));
  EXPECT_FALSE(p.trapArmed());
  // The third handler disarmed the trap during its call, so the same error number now ends the
  // program.
  EXPECT_THROW(p.RaiseError(9), ProgramEnd);
}

TEST_F(ControlTest, EndProgramEndsWithCodeZeroLeavingTheScreen) {
  p.InitScreen();
  p.TextPrint("bye", false);
  try {
    p.EndProgram();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(rowText(1, 1, 3), "bye");
}

TEST_F(ControlTest, ArraysAreChargedAgainstTheHeapBudget) {
  p.setHeapBudget(10000);
  recordErrors();
  WordArray a, b;
  // An element takes two bytes, so 3000 elements are charged as 6000.
  p.Redim(a, 3000);
  EXPECT_EQ(p.heapUsed(), 6000u);
  a[5] = 77;
  // 6000 + 4002 exceeds the budget of 10000. The request is refused with error 7 and the array
  // stays empty.
  p.Redim(b, 2001);  // 4002 bytes: one byte too many
  EXPECT_EQ(errors, std::vector<int>{7});
  EXPECT_EQ(b.size(), 0u);
  // Using the budget up to the last byte is allowed.
  p.Redim(b, 2000);
  EXPECT_EQ(p.heapUsed(), 10000u);
  // Re-dimensioning clears, and gives the old size back first.
  p.Redim(a, 3000);
  EXPECT_EQ(a[5], 0);
  p.Redim(a, 1);
  EXPECT_EQ(p.heapUsed(), 4002u);
  {
    WordArray c;
    p.Redim(c, 2499);
    EXPECT_EQ(p.heapUsed(), 9000u);
    // A move hands the charge over with the memory. The total stays at 9000, and leaving the block
    // gives the 4998 bytes back once, not twice.
    WordArray d = std::move(c);
    EXPECT_EQ(p.heapUsed(), 9000u);
  }
  EXPECT_EQ(p.heapUsed(), 4002u);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ControlTest, FailedRedimLeavesTheArrayAsItWas) {
  p.setHeapBudget(1000);
  recordErrors();
  WordArray a;
  p.Redim(a, 100);
  a[0] = 9;
  // 1200 bytes do not fit into 1000 even after the old 200 are given back, so the old contents
  // must survive the refusal.
  p.Redim(a, 600);
  EXPECT_EQ(errors, std::vector<int>{7});
  EXPECT_EQ(a.size(), 100u);
  EXPECT_EQ(a[0], 9);
}

TEST_F(ControlTest, ServicesChargeMachineTime) {
  uint64_t t0 = m.clock.now();
  p.GfxFill(0, 0, 639, 399, 3);
  uint64_t t1 = m.clock.now();
  // A full-screen fill must cost more than the bare call, which shows that its area is charged as
  // well.
  EXPECT_GT(t1 - t0, machine::cost::kGfxCall);
  p.TextPrint("0123456789", false);
  EXPECT_GE(m.clock.now() - t1, machine::cost::kTextCall + 10 * machine::cost::kTextPerChar);
}

}  // namespace
}  // namespace tx::platform::testing

namespace tx::platform::testing {
namespace {

TEST_F(ControlTest, RunProgramRunsTheCommandThroughTheInterpreter) {
  std::vector<std::string> tails;
  m.programs.add("PROBE.COM", [&](machine::ProgramContext& ctx) {
    tails.push_back(ctx.tail);
    return 3;
  }, 100);
  // The command is typed without an extension and must still find PROBE.COM.
  p.RunProgram("PROBE /X 1");
  ASSERT_EQ(tails.size(), 1u);
  // Only the presence of the arguments is checked, as the tail may carry a leading blank.
  EXPECT_NE(tails[0].find("/X 1"), std::string::npos);
  // A program that is not there changes nothing for the caller.
  p.RunProgram("NOSUCH.EXE");
  p.RunProgram("AUXPREP.EXE");
  EXPECT_EQ(tails.size(), 1u);
}

}  // namespace
}  // namespace tx::platform::testing
