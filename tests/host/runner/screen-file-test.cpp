/*
 * Checks the PNG writer by its bytes, with no decoder: one made-up 640 by 400 frame goes to two
 * files, which must match, and the header is read at fixed offsets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/runner/screen-file.h"
#include "host/temp-dir.h"
#include "machine/machine.h"
#include "support/rigs.h"

namespace tx::host {
namespace {

TEST(ScreenFile, PngHasTheScreensSizeAndIsTheSameForTheSameFrame) {
  machine::Machine m{machine::MachineConfig{}};
  auto dir = testFolder();
  std::vector<uint32_t> frame(640 * 400);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  ASSERT_EQ(writePng(dir / "a.png", frame), "");
  ASSERT_EQ(writePng(dir / "b.png", frame), "");
  std::string a = testsupport::readFile(dir / "a.png"), b = testsupport::readFile(dir / "b.png");
  // The signature (8 bytes) and the IHDR chunk (4 + 4 + 13 + 4) make 33, so the offsets below stay
  // inside the file.
  ASSERT_GT(a.size(), 33u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(a.substr(12, 4), "IHDR");
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(a[at])) << 24 | uint32_t(uint8_t(a[at + 1])) << 16 | uint32_t(uint8_t(a[at + 2])) << 8 |
           uint8_t(a[at + 3]);
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 400u);
  EXPECT_EQ(uint8_t(a[25]), 2);  // truecolour RGB
  EXPECT_NE(writePng(dir / "no-such-folder" / "c.png", frame), "");
  // Ten pixels are not a 640 by 400 frame, so an error text comes back.
  EXPECT_NE(writePng(dir / "d.png", std::vector<uint32_t>(10)), "");
}

}  // namespace
}  // namespace tx::host
