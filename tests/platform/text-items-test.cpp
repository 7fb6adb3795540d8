/*
 * Runs tables of literal data through the number formatter and the two item readers. The readers
 * share one position, which a successful read moves past the item and its separator, so texts and
 * numbers can be taken by turns from one view. Once the items of a table row are read, the
 * position must be at the data's end, where another read gives PastEnd.
 */
#include <gtest/gtest.h>

#include "platform/text-items.h"

namespace tx::platform::items {
namespace {

TEST(TextItems, NumberItemsAreSignDigitsSpace) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {{9, " 9 "}, {-3, "-3 "}, {0, " 0 "}, {57, " 57 "}, {99999999, " 99999999 "}, {-32768, "-32768 "}};
  for (const auto& c : cases) EXPECT_EQ(numberItem(c.value), c.text) << c.value;
}

// Leading spaces are dropped but those before a comma stay: "a,b , c" gives "a", "b ", "c". Quotes
// protect a comma, and spaces after the closing quote are skipped. A comma right before the line
// end leaves one empty item.
TEST(TextItems, TextItemsRunToCommaOrLineEnd) {
  struct Case {
    const char* data;
    std::vector<std::string> items;
  } cases[] = {
      {"ABC.GR4\r\n", {"ABC.GR4"}},
      {"  lead\r\nnext\r\n", {"lead", "next"}},
      {"a,b , c\r\n", {"a", "b ", "c"}},
      {"\"x, y\"\r\nz\r\n", {"x, y", "z"}},
      {"\"q\" ,r\r\n", {"q", "r"}},
      {"\r\nafter\r\n", {"", "after"}},
      {"no end", {"no end"}},
      {"\x82\xA0\x82\xA2,\r\n", {"\x82\xA0\x82\xA2", ""}},
  };
  for (const auto& c : cases) {
    std::string_view d = c.data;
    size_t pos = 0;
    for (const auto& want : c.items) {
      std::string item;
      ASSERT_EQ(readText(d, pos, item), Status::Ok) << c.data;
      EXPECT_EQ(item, want) << c.data;
    }
    EXPECT_EQ(pos, d.size()) << c.data;
    std::string item;
    EXPECT_EQ(readText(d, pos, item), Status::PastEnd) << c.data;
  }
}

TEST(TextItems, NumberItemsSkipSpacesAndLineEnds) {
  struct Case {
    const char* data;
    std::vector<int32_t> numbers;
  } cases[] = {
      {" 9  2  15  57 ", {9, 2, 15, 57}},
      {" 1 \r\n-2 \r\n", {1, -2}},
      {"3,4,5\r\n", {3, 4, 5}},
      {"\r\n\r\n  12\r\n", {12}},
      {" 0  15  15  15 \r\n", {0, 15, 15, 15}},
      {"-2147483648 2147483647", {INT32_MIN, INT32_MAX}},
  };
  for (const auto& c : cases) {
    std::string_view d = c.data;
    size_t pos = 0;
    for (int32_t want : c.numbers) {
      // No row expects -1, so a read that reports Ok without storing a number fails.
      int32_t v = -1;
      ASSERT_EQ(readNumber(d, pos, v), Status::Ok) << c.data;
      EXPECT_EQ(v, want) << c.data;
    }
    // After the last number of the last line nothing remains.
    EXPECT_EQ(pos, d.size()) << c.data;
    int32_t v;
    EXPECT_EQ(readNumber(d, pos, v), Status::PastEnd) << c.data;
  }
}

TEST(TextItems, NumberThenTextOnTheNextLine) {
  // The number read must swallow the line end too, or the text read would return an empty item.
  std::string_view d = " 9 \r\nNAME.GR4\r\n 2 ";
  size_t pos = 0;
  int32_t v;
  std::string s;
  ASSERT_EQ(readNumber(d, pos, v), Status::Ok);
  ASSERT_EQ(readText(d, pos, s), Status::Ok);
  EXPECT_EQ(s, "NAME.GR4");
  ASSERT_EQ(readNumber(d, pos, v), Status::Ok);
  EXPECT_EQ(v, 2);
}

TEST(TextItems, NumbersTooLargeOverflow) {
  // One more than INT32_MAX; the digits and the space are still consumed.
  std::string_view d = "2147483648 ";
  size_t pos = 0;
  int32_t v;
  EXPECT_EQ(readNumber(d, pos, v), Status::Overflow);
  EXPECT_EQ(pos, d.size());
}

}  // namespace
}  // namespace tx::platform::items
