// Shift-JIS <-> Unicode with the machine's own rows, and the character ROM built from
// unifont.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "machine/charset/char-rom.h"
#include "machine/charset/charset.h"
#include "machine/charset/jis.h"

namespace tx::machine {
namespace {

// The machine's own rows follow the usual Shift-JIS arithmetic: lead 85h with trails 40h-9Eh is
// row 29h and with 9Fh-FCh row 2Ah, and lead 86h splits the same way into 2Bh and 2Ch. So 8560h is
// row 29h, cell 41h, an 'A'.
TEST(CharsetTest, ShiftJisCodesGiveTheirCharacters) {
  struct Case {
    const char* name;
    uint16_t sjis;
    char32_t cp;
  } cases[] = {
      {"ASCII", 0x41, U'A'},
      {"backslash byte", 0x5C, U'\\'},
      {"half-width katakana", 0xB1, U'\uFF71'},
      {"ideographic space", 0x8140, U'\u3000'},
      {"katakana", 0x8341, U'\u30A2'},
      {"first kanji", 0x889F, U'\u4E9C'},
      {"CP932 box row", 0x849F, U'\u2500'},
      {"NEC row 13", 0x8740, U'\u2460'},
      {"row 29h first", 0x8540, U'!'},
      {"row 29h A", 0x8560, U'A'},
      {"row 29h yen", 0x857B, U'\u00A5'},
      {"row 29h last", 0x859E, U'~'},
      {"row 2Ah first", 0x859F, U'\uFF61'},
      {"row 2Ah last JIS X 0201", 0x85DD, U'\uFF9F'},
      {"row 2Ah extra wi", 0x85DE, U'\u30F0'},
      {"row 2Ah extra po", 0x85FC, U'\u30DD'},
      {"row 2Bh first piece", 0x8643, U'\u2500'},
      {"row 2Bh last piece", 0x868F, U'\u254B'},
      {"row 2Ch first box", 0x86A2, U'\u2500'},
      {"row 2Ch heavy vertical", 0x86A5, U'\u2503'},
      {"row 2Ch corner", 0x86AE, U'\u250C'},
      {"row 2Ch heavy corner", 0x86BD, U'\u251B'},
      {"row 2Ch last box", 0x86ED, U'\u254B'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cp = sjisToUnicode(c.sjis);
    ASSERT_TRUE(cp.has_value());
    EXPECT_EQ(uint32_t(*cp), uint32_t(c.cp));
  }
  // Single bytes without a character, then pairs: 20h and 7Fh are no trail bytes, 86EEh is one
  // past the last box character, and EB40h falls in row 75h, past the table.
  for (uint16_t none : {0x80, 0xA0, 0xFD, 0x8120, 0x857F, 0x86EE, 0xEB40}) {
    SCOPED_TRACE(none);
    EXPECT_FALSE(sjisToUnicode(none).has_value());
  }
}

// Several codes can read as one character, so the way back has to choose. U+2500 is read from
// 849Fh, 8643h and 86A2h but gives 86A2h; the yen sign gives 5Ch, although 5Ch reads back as a
// backslash.
TEST(CharsetTest, CharactersGiveTheCodesTheMachineShows) {
  struct Case {
    const char* name;
    char32_t cp;
    uint16_t sjis;
  } cases[] = {
      {"ASCII", U'A', 0x41},
      {"half-width katakana", U'\uFF71', 0xB1},
      {"yen sign", U'\u00A5', 0x5C},
      {"katakana", U'\u30A2', 0x8341},
      {"kanji", U'\u4E9C', 0x889F},
      {"full-width exclamation", U'\uFF01', 0x8149},
      {"ideographic space, not the blank of row 2Ch", U'\u3000', 0x8140},
      {"box light horizontal", U'\u2500', 0x86A2},
      {"box heavy horizontal", U'\u2501', 0x86A3},
      {"box light vertical", U'\u2502', 0x86A4},
      {"box heavy dashed", U'\u2505', 0x86A7},
      {"box corner", U'\u250C', 0x86AE},
      {"box heavy corner", U'\u250F', 0x86B1},
      {"box corner right", U'\u2510', 0x86B2},
      {"box corners below", U'\u2514', 0x86B6},
      {"box corners below right", U'\u2518', 0x86BA},
      {"box last", U'\u254B', 0x86ED},
      {"wi, not the half-width extra", U'\u30F0', 0x8390},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto code = unicodeToSjis(c.cp);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, c.sjis);
  }
  // An accented letter, a character beyond 16 bits, and the code point just after the last box
  // character, U+254B.
  for (char32_t none : {U'\u00E9', U'\U0001F600', U'\u254C'}) EXPECT_FALSE(unicodeToSjis(none).has_value());
}

// Seven characters come in the standard's Unicode form from input methods and in the
// CP932 form from the tables; both give one code, which reads back in the CP932 form.
TEST(CharsetTest, BothUnicodeFormsOfTheSevenCharactersGiveOneCode) {
  struct Case {
    const char* name;
    char32_t jis, cp932;
    uint16_t sjis;
  } cases[] = {
      {"wave dash", U'\u301C', U'\uFF5E', 0x8160},      {"double vertical line", U'\u2016', U'\u2225', 0x8161},
      {"minus sign", U'\u2212', U'\uFF0D', 0x817C},     {"cent sign", U'\u00A2', U'\uFFE0', 0x8191},
      {"pound sign", U'\u00A3', U'\uFFE1', 0x8192},     {"not sign", U'\u00AC', U'\uFFE2', 0x81CA},
      {"em dash", U'\u2014', U'\u2015', 0x815C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unicodeToSjis(c.jis), c.sjis);
    EXPECT_EQ(unicodeToSjis(c.cp932), c.sjis);
    EXPECT_EQ(sjisToUnicode(c.sjis), c.cp932);
  }
  bool ok = false;
  // The text ends in U+301C (E3 80 9C), the standard's wave dash, and must come out as 81 60 like
  // the CP932 form.
  EXPECT_EQ(utf8ToSjis("\xE5\xA4\x95\xE6\x9A\xAE\xE3\x82\x8C\xE3\x80\x9C", &ok), "\x97\x5B\x95\xE9\x82\xEA\x81\x60");
  EXPECT_TRUE(ok) << "夕暮れ〜";
}

TEST(CharsetTest, EveryJisX0208CharacterRoundTrips) {
  // Rows 01h-07h and 10h-74h: each character comes back to its own code. (Row 08h's box
  // characters come back as row 2Ch's, which the machine prefers.)
  int checked = 0;
  for (int row = 0x21; row <= 0x74; ++row) {
    // Rows 29h and 2Bh repeat characters that go back to other codes: 'A' at 8560h returns as 41h,
    // U+2500 at 8643h as 86A2h.
    if (row == 0x28 || (row >= 0x29 && row <= 0x2F)) continue;
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      // The row is the high byte and the cell the low one: 2522h becomes 8341h.
      uint16_t sjis = jisToSjis(uint16_t(row << 8 | cell));
      auto cp = sjisToUnicode(sjis);
      // Unassigned cells are passed over, so the count below is what keeps an almost empty table
      // from passing.
      if (!cp) continue;
      auto back = unicodeToSjis(*cp);
      ASSERT_TRUE(back.has_value()) << std::hex << sjis;
      EXPECT_EQ(*back, sjis) << std::hex << sjis;
      ++checked;
    }
  }
  EXPECT_GT(checked, 6000) << "the table holds JIS X 0208";
}

TEST(CharsetTest, TextConvertsBothWays) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"A:\\TESSERIX", "A:\\TESSERIX"},
      {"新規ゲームの開始", "\x90\x56\x8B\x4B\x83\x51\x81\x5B\x83\x80\x82\xCC\x8A\x4A\x8E\x6E"},
      {"┌─┐", "\x86\xAE\x86\xA2\x86\xB2"},
      {"ｱｲｳ", "\xB1\xB2\xB3"},
      {"", ""},
  };
  // One row serves both directions only because its codes are the preferred ones: a line written
  // as 849Fh would read back as the same character but never be produced. The empty text must
  // still set ok.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    bool ok = false;
    EXPECT_EQ(utf8ToSjis(c.utf8, &ok), c.sjis);
    EXPECT_TRUE(ok);
    EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8);
  }
}

TEST(CharsetTest, BadInputBecomesReplacementsAndLosesNothingElse) {
  bool ok = true;
  // The literal is split because a hex escape would take the following b as one more digit. The
  // two bytes of the accented letter give one question mark.
  EXPECT_EQ(utf8ToSjis("a\xC3\xA9" "b", &ok), "a?b") << "no Shift-JIS form";
  EXPECT_FALSE(ok);
  // FFh cannot start a character, and E3 81 is a three-byte sequence cut short: each gives a
  // single question mark.
  EXPECT_EQ(utf8ToSjis("a\xFF" "b\xE3\x81", &ok), "a?b?") << "malformed UTF-8";
  EXPECT_FALSE(ok);
  EXPECT_EQ(sjisToUtf8("A\x81"), "A\xEF\xBF\xBD") << "a lead byte at the end";
  // The space is no trail byte, so only the lead is replaced and the space stays.
  EXPECT_EQ(sjisToUtf8("\x81 A"), "\xEF\xBF\xBD A") << "a lead byte before a non-trail";
  EXPECT_EQ(sjisToUtf8("\x80\xA0"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // EB 40 is a well-formed pair, so both bytes go into one replacement, U+FFFD.
  EXPECT_EQ(sjisToUtf8("\xEB\x40"), "\xEF\xBF\xBD") << "an unassigned code";
}

// A high byte of zero means a one-byte code, with 0000h shown as a space. Otherwise the low byte
// is the row less 20h and the high byte the cell: 2205h is JIS 2522h. Bit 7 of the low byte marks
// the right half, which adds no text because the left half already gave the character. In 0C0Ch
// the cell is below 21h, hence the replacement.
TEST(CharsetTest, VramWordsShowTheirCharacters) {
  struct Case {
    uint16_t word;
    const char* utf8;
  } cases[] = {
      {0x0041, "A"},   {0x00B1, "ｱ"},   {0x0000, " "}, {0x2205, "ア"}, {0x2285, ""}, {0xA285, ""},
      {0x2110, "亜"},  {0x4109, "A"},   {0x240C, "─"}, {0x240B, "─"}, {0x0C0C, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(vramWordToUtf8(c.word), c.utf8);
  }
}

// ---- Character ROM -------------------------------------------------------------------

using Rows = std::array<uint8_t, 16>;
// Copies one 8x16 glyph, so p must have 16 readable bytes; as arrays, glyphs compare by content
// and not by address.
Rows rowsOf(const uint8_t* p) {
  Rows r;
  std::memcpy(r.data(), p, 16);
  return r;
}
Rows hexRows(const char* hex) {  // an 8x16 unifont line
  Rows r;
  // Two digits make one row, so the string needs 32 of them; its length is not checked.
  for (int i = 0; i < 16; ++i) r[size_t(i)] = uint8_t(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
  return r;
}
// Four digits make one row, the first two for the left half: 1FFC gives 1Fh left and FCh right.
// The string needs 64 digits.
void wideHexRows(const char* hex, Rows& left, Rows& right) {  // a 16x16 unifont line
  for (int i = 0; i < 16; ++i) {
    left[size_t(i)] = uint8_t(std::stoul(std::string(hex + 4 * i, 2), nullptr, 16));
    right[size_t(i)] = uint8_t(std::stoul(std::string(hex + 4 * i + 2, 2), nullptr, 16));
  }
}
const Rows kBlank{};

TEST(CharRomTest, OneByteGlyphsAreUnifonts) {
  struct Case {
    uint8_t code;
    const char* hex;
  } cases[] = {
      {'A', "0000000018242442427E424242420000"},
      {0x5C, "00000000412214087F087F0808080000"},  // the machine shows a yen sign
      {0xB1, "00007F01090A0A080808081010202000"},  // half-width katakana a
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(rowsOf(charrom::ank(c.code)), hexRows(c.hex));
  }
  EXPECT_EQ(rowsOf(charrom::ank(0x20)), kBlank);
}

TEST(CharRomTest, TwoCellCharactersSplitIntoHalvesByCell) {
  Rows left, right;
  wideHexRows("0000000000001FFC000400880090008000800080010001000200040000000000", left, right);
  // A character's left half comes first in the ROM and its right half 16 bytes later. The cell
  // lookups below must reach the same halves from VRAM words.
  EXPECT_EQ(rowsOf(charrom::jis(0x2522)), left);
  EXPECT_EQ(rowsOf(charrom::jis(0x2522) + 16), right);
  EXPECT_EQ(rowsOf(charrom::cell(0x2205)), left) << "left cell word";
  EXPECT_EQ(rowsOf(charrom::cell(0x2285)), right) << "right cell word | 0080h";
  EXPECT_EQ(rowsOf(charrom::cell(0xA285)), right) << "bit 7 of the high byte is not looked at";
  wideHexRows("00003FFE0220022002201FFC12241224122412241FFC0220022002207FFF0000", left, right);
  // Word 2110h is row 30h, cell 21h, the first kanji; adding 80h to the low byte gives 2190h, its
  // right half.
  EXPECT_EQ(rowsOf(charrom::cell(0x2110)), left);
  EXPECT_EQ(rowsOf(charrom::cell(0x2190)), right);
}

TEST(CharRomTest, SingleCellRowsAreHalfWidth) {
  EXPECT_EQ(rowsOf(charrom::cell(0x4109)), rowsOf(charrom::ank('A'))) << "row 29h A";
  EXPECT_EQ(rowsOf(charrom::cell(0x5C09)), rowsOf(charrom::ank(0x5C))) << "row 29h yen";
  // Cell 21h of row 2Ah is the first half-width code, A1h.
  EXPECT_EQ(rowsOf(charrom::cell(0x210A)), rowsOf(charrom::ank(0xA1))) << "row 2Ah first kana";
  EXPECT_EQ(rowsOf(charrom::cell(0x240B)), hexRows("00000000000000FF0000000000000000")) << "row 2Bh piece";
  // These characters are one cell wide, so the right half of their place in the ROM stays blank.
  EXPECT_EQ(rowsOf(charrom::jis(0x2941) + 16), kBlank);
  // Cell 60h of row 2Ah is the code 85DEh, which has no one-byte twin to compare with; the test
  // asks only that something is drawn.
  EXPECT_NE(rowsOf(charrom::cell(0x600A)), kBlank) << "row 2Ah extra kana, squeezed from full width";
}

TEST(CharRomTest, FullWidthBoxCharactersMeetTheirNeighbours) {
  // Row 2Ch: horizontal strokes reach both edges, vertical ones sit in the middle.
  const uint8_t* horizontal = charrom::jis(0x2C24);
  const uint8_t* vertical = charrom::jis(0x2C26);
  const uint8_t* corner = charrom::jis(0x2C30);  // the corner of U+250C
  // The stroke lies on row 7 in both halves, so neighbouring cells join without a gap.
  EXPECT_EQ(horizontal[7], 0xFF);
  EXPECT_EQ(horizontal[16 + 7], 0xFF);
  for (int r = 0; r < 16; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(vertical[r], 0x00);
    // 80h is the leftmost pixel of the right half, column 8 of 16.
    EXPECT_EQ(vertical[16 + r], 0x80);
    EXPECT_EQ(corner[r], 0x00);
    // The corner starts at row 7, where it runs to the right edge, and goes down in the vertical
    // stroke's column, so it meets both lines.
    EXPECT_EQ(corner[16 + r], r == 7 ? 0xFF : (r > 7 ? 0x80 : 0x00));
  }
  EXPECT_EQ(rowsOf(charrom::jis(0x2C21)), kBlank) << "the blanks before the box characters";
  // A code outside the table still gives a readable blank glyph, which rowsOf can copy.
  EXPECT_EQ(rowsOf(charrom::jis(0x0000)), kBlank) << "outside the table";
}

}  // namespace
}  // namespace tx::machine
