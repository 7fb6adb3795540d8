#include "platform/formats/text-items.h"

#include <gtest/gtest.h>

namespace tx::game {
namespace {

// Reads `input` as `reads` says (T a text item, N a number item) and writes down what
// came: [text], a number, "?" for a word that is not a number, "!" for one outside 32
// bits, "$" for the end; "|" marks where the reader then stands at the end.
std::string readAs(std::string_view input, std::string_view reads) {
  ItemReader in(input);
  std::string out;
  for (char r : reads) {
    if (!out.empty()) out += ' ';
    if (r == 'T') {
      auto item = in.textItem();
      out += item ? "[" + *item + "]" : "$";
      continue;
    }
    const NumberItem n = in.numberItem();
    switch (n.status) {
      case NumberItem::kOk: out += std::to_string(n.value); break;
      case NumberItem::kEnd: out += "$"; break;
      case NumberItem::kNotNumber: out += "?"; break;
      case NumberItem::kOverflow: out += "!"; break;
    }
  }
  if (in.atEnd()) out += " |";
  return out;
}

TEST(TextItems, OneGrammarForEveryReader) {
  struct Case {
    const char* input;
    const char* reads;
    const char* expected;
  } cases[] = {
      // Numbers: an optional "-" and digits, ended by a space, comma or line end.
      {" 9  2  15  57 ", "NNNNN", "9 2 15 57 $ |"},
      {"12X ", "NN", "? $ |"},
      {"-", "NN", "? $ |"},
      {"- 5", "NN", "? 5 |"},
      {"1-2 ", "NN", "? $ |"},
      {"+5 7", "NN", "? 7 |"},
      {"007,-0,8\r\n", "NNN", "7 0 8 |"},
      {"3,4,5\r\n", "NNN", "3 4 5 |"},
      {"\r\n\r\n  12\r\n", "NN", "12 $ |"},
      {"-2147483648 2147483647", "NN", "-2147483648 2147483647 |"},
      {"2147483648 -2147483649 1", "NNN", "! ! 1 |"},
      {"1 x 2", "NNN", "1 ? 2 |"},
      {"", "NT", "$ $ |"},
      // Text: to a comma or line end; a quoted item to its closing quote.
      {"ABC.GR4\r\n", "TT", "[ABC.GR4] $ |"},
      {"  lead\r\nnext\r\n", "TT", "[lead] [next] |"},
      {"a,b , c\r\n", "TTT", "[a] [b ] [c] |"},
      {"\"x, y\"\r\nz\r\n", "TT", "[x, y] [z] |"},
      {"\"q\" ,r\r\n", "TT", "[q] [r] |"},
      {"\"AB\"CD,EF", "TTT", "[AB] [CD] [EF] |"},
      {"\"open\r\nto the end", "TT", "[open\r\nto the end] $ |"},
      {"\r\nafter\r", "TT", "[] [after] |"},
      {"   ", "TT", "[] $ |"},
      {"no end", "T", "[no end] |"},
      {"\x82\xA0\x82\xA2,\r\n", "TT", "[\x82\xA0\x82\xA2] [] |"},
      // Mixed, as the game's files hold them: after a number's space its line end goes too.
      {"ABC.GR4\r\n 9 \r\nNAME.GR4\r\n 2 ", "TNTN", "[ABC.GR4] 9 [NAME.GR4] 2 |"},
      {" 9 \r\n", "N", "9 |"},
      {" 9 , 8", "NN", "9 8 |"},
  };
  for (const auto& c : cases) EXPECT_EQ(readAs(c.input, c.reads), c.expected) << c.input;
}

TEST(TextItems, ReaderTakenUpAgainWhereItStood) {
  const std::string_view d = "ONE\r\n 5 \r\nTWO";
  ItemReader first(d);
  ASSERT_EQ(first.textItem(), "ONE");
  ItemReader second(d, first.pos());
  EXPECT_EQ(second.numberItem().value, 5);
  ItemReader third(d, second.pos());
  EXPECT_EQ(third.textItem(), "TWO");
  EXPECT_TRUE(third.atEnd());
  EXPECT_TRUE(ItemReader(d, 999).atEnd());
}

TEST(TextItems, WrittenItemsReadBack) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{9, " 9 "}, {-3, "-3 "}, {0, " 0 "}, {99999999, " 99999999 "}, {INT32_MIN, "-2147483648 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(numberItemText(c.value), c.text);
    const std::string written = numberItemText(c.value);
    ItemReader in(written);
    EXPECT_EQ(in.numberItem().value, c.value);
    EXPECT_TRUE(in.atEnd());
  }
  ItemWriter w;
  w.text("ABC.GR4").lineEnd().number(9).number(2).number(15).number(57);
  EXPECT_EQ(w.bytes(), "ABC.GR4\r\n 9  2  15  57 ");
  EXPECT_EQ(readAs(w.bytes(), "TNNNNN"), "[ABC.GR4] 9 2 15 57 $ |");
}

}  // namespace
}  // namespace tx::game
