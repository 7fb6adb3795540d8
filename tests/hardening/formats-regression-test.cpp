// Inputs the fuzzers found in the file formats, kept as cases.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "pictures/formats/memory-image.h"

namespace tx::game {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define TX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TX_ADDRESS_SANITIZER 1
#endif
#endif

// A rectangle header's sizes come from the file. They were used to make the image
// before the bytes were counted, so a few bytes claiming 65535 by 65535 pixels asked
// for two gigabytes. The decode runs in a child held to 256 MiB of address space.
TEST(RectImageHeader, SizesBeyondTheBytesAreRefusedBeforeAnythingIsMade) {
#ifdef TX_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"65535 by 65535, no data", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"65535 by 65535, a few bytes", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"65535 wide, 4096 high", {0xFF, 0xFF, 0x00, 0x10, 0, 0}},
  };
  for (const auto& c : cases) {
    auto decodeHeldToALimit = [&c] {
      const rlimit limit{256u << 20, 256u << 20};
      setrlimit(RLIMIT_AS, &limit);
      std::exit(decodeRectImage(c.bytes).has_value() ? 1 : 0);
    };
    EXPECT_EXIT(decodeHeldToALimit(), ::testing::ExitedWithCode(0), "") << c.name;
  }
#endif
}

}  // namespace
}  // namespace tx::game
