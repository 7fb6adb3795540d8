/*
 * Checks, mostly from tables, which strings count as 8.3 DOS file names, how free text is cut down
 * to a base name that passes the same check, and how an item reader takes names and signed 32-bit
 * numbers out of a text. The reader keeps its place between calls, so the order of the reads
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/formats/dos-name.h"
#include "platform/formats/text-items.h"

namespace tx::game {
namespace {

TEST(DosName, ValidNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Device names are refused in either case and with an extension too, but only as the whole base:
  // CON fails, CONSOLE passes.
  for (Case c : {Case{"FLOWER.GR4", true}, Case{"A", true}, Case{"ABCDEFGH.XYZ", true}, Case{"train-1.bkt", true},
                 Case{"TRAINING.GRT", true}, Case{"\x89\xd4.GR4", true}, Case{"", false}, Case{".GR4", false},
                 Case{"ABCDEFGHI.GR4", false}, Case{"A.GR44", false}, Case{"A.", false}, Case{"A.B.C", false},
                 Case{"..", false}, Case{"..\\X.GR4", false}, Case{"DIR/X.GR4", false}, Case{"C:X.GR4", false},
                 Case{"A B.GR4", false}, Case{"A*.GR4", false}, Case{"CON", false}, Case{"nul.gr4", false},
                 Case{"COM1.TXT", false}, Case{"CONSOLE", true}})
    EXPECT_EQ(isValidDosName(c.name), c.valid) << c.name;
}

TEST(DosName, BaseNamesFromAnyText) {
  struct Case {
    const char* text;
    const char* base;
  };
  // Characters that don't fit are dropped before the cut to eight: the last path leaves ETCPASSWD,
  // then ETCPASSW. If nothing is left the name is PICTURE, and a device name gets an underscore.
  for (Case c : {Case{"photo", "PHOTO"}, Case{"holiday photo", "HOLIDAYP"}, Case{"a.b", "AB"}, Case{"café", "CAF"},
                 Case{"写真", "PICTURE"}, Case{"", "PICTURE"}, Case{"con", "CON_"}, Case{"my_pic-2", "MY_PIC-2"},
                 Case{"../../etc/passwd", "ETCPASSW"}}) {
    EXPECT_EQ(dosBaseName(c.text), c.base) << c.text;
    EXPECT_TRUE(isValidDosName(dosBaseName(c.text))) << c.text;
  }
}

TEST(TextItems, NumberItems) {
  struct Case {
    const char* text;
    std::vector<int32_t> values;
    NumberItem::Status last;  // what follows the values
  };
  // A comma with blanks and line breaks around it separates just once. A number one past the
  // 32-bit range is refused, not wrapped.
  const Case cases[] = {
      {" 9  2  15  57 \r\n", {9, 2, 15, 57}, NumberItem::kEnd},
      {"-3 ,4,\r\n\r\n5", {-3, 4, 5}, NumberItem::kEnd},
      {"1 x 2", {1}, NumberItem::kNotNumber},
      {"2147483647 -2147483648", {INT32_MAX, INT32_MIN}, NumberItem::kEnd},
      {"2147483648", {}, NumberItem::kNotNumber},
      {"-", {}, NumberItem::kNotNumber},
      {"", {}, NumberItem::kEnd},
  };
  for (const Case& c : cases) {
    ItemReader in(c.text);
    for (int32_t v : c.values) {
      NumberItem item = in.numberItem();
      EXPECT_EQ(item.status, NumberItem::kOk) << c.text;
      EXPECT_EQ(item.value, v) << c.text;
    }
    EXPECT_EQ(in.numberItem().status, c.last) << c.text;
  }
  // The leading blank stands where a minus sign would go.
  EXPECT_EQ(numberItemText(9), " 9 ");
  EXPECT_EQ(numberItemText(-3), "-3 ");
  EXPECT_EQ(numberItemText(0), " 0 ");
}

TEST(TextItems, TextThenNumbersAsABackupReadsThem) {
  ItemReader in("ABC.GR4\r\n 9  2 \r\n");
  EXPECT_EQ(in.textItem(), "ABC.GR4");
  EXPECT_EQ(in.numberItem().value, 9);
  EXPECT_EQ(in.numberItem().value, 2);
  EXPECT_EQ(in.numberItem().status, NumberItem::kEnd);
  EXPECT_FALSE(in.textItem());
}

}  // namespace
}  // namespace tx::game
