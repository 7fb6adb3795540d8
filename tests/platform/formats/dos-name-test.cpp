/*
 * Checks two functions over tables of names: isValidDosName accepts or refuses a name as it
 * stands, and dosBaseName makes a base name from any text. They meet in the second test, where
 * each name made must itself be valid.
 */
#include <gtest/gtest.h>

#include "platform/formats/dos-name.h"

namespace tx::game {
namespace {

TEST(DosName, ValidNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Device names are refused in either case, with or without an extension, but CONSOLE passes.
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
  // Unusable characters are dropped before the cut to eight, so "../../etc/passwd" becomes
  // ETCPASSW.
  for (Case c : {Case{"photo", "PHOTO"}, Case{"holiday photo", "HOLIDAYP"}, Case{"a.b", "AB"}, Case{"café", "CAF"},
                 Case{"写真", "PICTURE"}, Case{"", "PICTURE"}, Case{"con", "CON_"}, Case{"my_pic-2", "MY_PIC-2"},
                 Case{"../../etc/passwd", "ETCPASSW"}}) {
    EXPECT_EQ(dosBaseName(c.text), c.base) << c.text;
    EXPECT_TRUE(isValidDosName(dosBaseName(c.text))) << c.text;
  }
}

}  // namespace
}  // namespace tx::game
