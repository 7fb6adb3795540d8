// Game texts written as UTF-8 become the machine's Shift-JIS bytes.
#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace tx::platform {
namespace {

TEST(SjisTest, GameTextsConvertToShiftJisAndBack) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"DATE:", "DATE:"},
      {"新規ゲームの開始", "\x90\x56\x8B\x4B\x83\x51\x81\x5B\x83\x80\x82\xCC\x8A\x4A\x8E\x6E"},
      {"┏━┓", "\x86\xB1\x86\xA3\x86\xB5"},  // box drawing: the machine's row 2Ch
      {"ＭＯＶＥ", "\x82\x6C\x82\x6E\x82\x75\x82\x64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(sj(c.utf8), c.sjis);
    EXPECT_EQ(toUtf8(c.sjis), c.utf8);
  }
  EXPECT_EQ(sj("\xF0\x9F\x98\x80"), "?") << "no Shift-JIS form";
}

}  // namespace
}  // namespace tx::platform
