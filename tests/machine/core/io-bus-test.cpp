// The port space: a port has one owner, a chip's registers land on its ports in order.
#include "machine/core/io-bus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tx::machine {
namespace {

// A chip of four registers that reads back what was last written to each, plus 10h.
struct FakeChip {
  // Registers start at zero, and the tests write nonzero values, so a write that lands nowhere
  // shows up.
  uint8_t regs[4] = {};
  std::vector<unsigned> reads;
  uint8_t read(unsigned reg) {
    // The log holds register numbers, not ports, so a test can tell which register a port led to
    // and that one `in` made one read.
    reads.push_back(reg);
    // The added 10h tells a value that came through `read` from the stored one: 3 written to
    // register 2 reads back as 13h.
    return uint8_t(regs[reg] + 0x10);
  }
  void write(unsigned reg, uint8_t v) { regs[reg] = v; }
};

TEST(IoBus, RegistersLandOnTheirPortsInOrder) {
  IoBus io;
  FakeChip chip;
  // 45h stands before 43h on purpose for the check: the place in the list gives the register, so a
  // bus that sorted its ports would swap registers 1 and 2.
  io.mapChip("fake chip", chip, {0x41, 0x45, 0x43, 0x47});
  const uint16_t ports[4] = {0x41, 0x45, 0x43, 0x47};
  for (unsigned reg = 0; reg < 4; ++reg) io.out(ports[reg], uint8_t(reg + 1));
  EXPECT_EQ(chip.regs[0], 1);
  EXPECT_EQ(chip.regs[1], 2) << "the second port is register 1";
  EXPECT_EQ(chip.regs[2], 3);
  EXPECT_EQ(chip.regs[3], 4);
  EXPECT_EQ(io.in(0x43), 0x13);
  EXPECT_EQ(chip.reads, std::vector<unsigned>{2});
  EXPECT_EQ(io.owner(0x47), "fake chip");
}

TEST(IoBus, UnmappedPortsAndMissingHandlersReadFFhAndIgnoreWrites) {
  IoBus io;
  int writes = 0;
  io.map(0x10, "read-only", [] { return uint8_t(0x5A); }, nullptr);
  io.map(0x12, "write-only", nullptr, [&](uint8_t) { ++writes; });
  EXPECT_EQ(io.in(0x11), 0xFF);
  io.out(0x11, 0x00);
  io.out(0x10, 0x00);
  EXPECT_EQ(io.in(0x10), 0x5A);
  EXPECT_EQ(io.in(0x12), 0xFF);
  io.out(0x12, 0x00);
  // Of the three ignored or delivered kinds of access, the count sees just the write to 12h; the
  // earlier read of that port must not reach the write handler.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(io.owner(0x11), "");
}

TEST(IoBus, APortTakenIsRefusedNamingBothAndStaysWithTheFirst) {
  IoBus io;
  FakeChip first, second;
  io.mapChip("first chip", first, {0x30, 0x32});
  struct Case {
    const char* name;
    const char* port;  // as the message names it
    std::function<void()> claim;
  } cases[] = {
      {"one port", "0032h", [&] { io.map(0x32, "second chip", [] { return uint8_t(0); }, nullptr); }},
      {"a chip", "0030h", [&] { io.mapChip("second chip", second, {0x34, 0x30}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.claim();
      ADD_FAILURE() << "the claim was taken";
    } catch (const IoBus::PortTaken& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("first chip"), std::string::npos) << what;
      EXPECT_NE(what.find("second chip"), std::string::npos) << what;
      EXPECT_NE(what.find(c.port), std::string::npos) << what;
    }
  }
  io.out(0x30, 0x07);
  io.out(0x32, 0x09);
  EXPECT_EQ(first.regs[0], 0x07);
  EXPECT_EQ(first.regs[1], 0x09);
  // 34h was free and came first in the refused list, before the taken 30h, so finding it unowned
  // shows that a claim is all or nothing.
  EXPECT_EQ(io.owner(0x34), "") << "a chip refused takes none of its ports";
  EXPECT_EQ(io.in(0x34), 0xFF);
}

}  // namespace
}  // namespace tx::machine
