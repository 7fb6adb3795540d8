#include "host/shared/text-lines.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tx::host {
namespace {

TEST(TextLines, EachLineWithoutItsEnd) {
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb\r\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\rb\n", {"a\rb"}},      // a lone CR is the line's own
      {"a\r\r\n", {"a\r"}},      // one CR belongs to the end
      {"a\n\n", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(textLines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
}

}  // namespace
}  // namespace tx::host
