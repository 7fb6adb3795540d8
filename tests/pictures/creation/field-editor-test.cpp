/*
 * Drives the text field editor with queued input and checks the text it returns, the key that
 * ended it, and the cells, colours and cursor on the screen. EditField runs until an ending key
 * arrives, so keys, typed text and looks at the screen are all queued as steps beforehand, and the
 * text cursor is placed on the field's first cell just before the call. Texts are written in UTF-8
 * in the tables, converted to Shift-JIS on the way in and mostly back again for the comparison.
 * The helpers for width conversion and trimming are also tested directly, without a screen.
 */
#include "pictures/creation/field-editor.h"

#include <gtest/gtest.h>

#include "machine/devices/keyboard.h"
#include "mouse/mouse.h"
#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;
namespace scan = machine::scan;

// One thing the player does: a key of the keyboard, or text typed through the input
// method (its Shift-JIS bytes arrive together).
struct Input {
  // FFh means that no key is pressed, and `typed` is used instead.
  uint8_t scanCode = 0xFF;
  std::string typed;  // UTF-8
};
Input Key(uint8_t s) { return {s, ""}; }
Input Typed(std::string_view utf8) { return {0xFF, std::string(utf8)}; }

// Turns the inputs into steps without running them. The bytes of one typed text go into a single
// step, so the two halves of a character are never separated by a pass of the editor.
void Feed(Rig& r, const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (in.scanCode != 0xFF) {
      r.press(in.scanCode);
    } else {
      const std::string bytes = sj(in.typed);
      // The step runs long after this loop has moved on, so it holds its own copy of the bytes.
      // The rig is held by reference and has to outlive the queue.
      r.then([&r, bytes] {
        for (char b : bytes) r.m.keyboard.typeByte(uint8_t(b));
      });
    }
  }
}

// Counted from 1, as TextLocate takes them. A field of eight cells here covers columns 23 to 30.
constexpr int kRow = 17, kColumn = 23;

struct Edit {
  platform::Bytes result, lastKey;
};

// Runs one whole edit. The inputs must end with an ending key, or the editor is left waiting with
// nothing more to read. The field begins wherever the text cursor stands, so nothing may move it
// between TextLocate and EditField.
Edit RunField(Rig& r, std::string_view initialUtf8, int width, int mode, const std::vector<Input>& inputs) {
  Feed(r, inputs);
  r.p.TextLocate(kRow, kColumn);
  Edit e;
  e.result = EditField(r.g, sj(initialUtf8), width, mode, e.lastKey);
  return e;
}

TEST(FieldEditor, KeysEditTheText) {
  const Input ret = Key(scan::kReturn), home = Key(scan::kHomeClr), left = Key(scan::kLeft),
              right = Key(scan::kRight), ins = Key(scan::kIns), del = Key(scan::kDel), bs = Key(scan::kBs),
              help = Key(scan::kHelp);
  struct Case {
    const char* name;
    const char* initial;
    int width, mode;
    std::vector<Input> inputs;
    // The returned text without its trailing blanks. With "ABC" and the cursor behind the C, two
    // BACKSPACEs remove the C and then the B, which leaves "A".
    const char* expected;
  } cases[] = {
      {"eight letters fill an empty field", "", 8, -1, {Typed("ABCDEFGH"), ret}, "ABCDEFGH"},
      {"a ninth letter in insert mode pushes the eighth out", "", 8, -1,
       {Typed("ABCDEFGH"), Typed("I"), ret}, "ABCDEFGI"},
      {"a ninth letter in overwrite mode replaces the eighth", "", 8, -1,
       {ins, Typed("ABCDEFGH"), Typed("I"), ret}, "ABCDEFGI"},
      {"insert at the start pushes the last out", "ABCDEFGH", 8, -1, {home, Typed("X"), ret}, "XABCDEFG"},
      {"overwrite at the start replaces", "ABCDEFGH", 8, -1, {ins, Typed("X"), ret}, "XBCDEFGH"},
      {"INS toggles back to insert", "ABC", 8, -1, {ins, ins, Typed("X"), ret}, "XABC"},
      {"typing starts at the first cell", "ABC", 8, -1, {Typed("X"), ret}, "XABC"},
      {"HELP goes behind the last letter", "AB", 8, -1, {help, Typed("C"), ret}, "ABC"},
      {"HELP skips trailing full-width spaces", "AB　", 8, 0, {help, Typed("C"), ret}, "ABC"},
      {"HOME goes to the first cell", "AB", 8, -1, {help, home, Typed("C"), ret}, "CAB"},
      {"cursor right then type", "ABC", 8, -1, {right, Typed("X"), ret}, "AXBC"},
      {"cursor left at the first cell stays", "ABC", 8, -1, {left, left, Typed("X"), ret}, "XABC"},
      {"cursor right stops on the last cell", "ABCDEFGH", 8, -1,
       {right, right, right, right, right, right, right, right, right, right, ins, Typed("Z"), ret}, "ABCDEFGZ"},
      {"DEL removes the character under the cursor", "ABC", 8, -1, {right, del, ret}, "AC"},
      {"DEL behind the text changes nothing", "ABC", 8, -1, {help, del, ret}, "ABC"},
      {"BACKSPACE removes the character left of the cursor", "ABC", 8, -1, {right, right, bs, ret}, "AC"},
      {"BACKSPACE at the first cell removes the character under the cursor", "ABC", 8, -1, {bs, ret}, "BC"},
      {"BACKSPACE behind the text", "ABC", 8, -1, {help, bs, bs, ret}, "A"},
      {"control keys and other special keys are ignored", "AB", 8, -1,
       {Key(scan::kTab), Key(scan::kF1), Typed("X"), ret}, "XAB"},
      {"spaces inside are kept, trailing ones trimmed", "A B   ", 8, -1, {ret}, "A B"},
      {"the initial text is cut to the width", "ABCDEFGHIJ", 8, -1, {ret}, "ABCDEFGH"},
      {"a field of one cell", "", 1, -1, {Typed("A"), Typed("B"), ret}, "B"},
  };
  for (const Case& c : cases) {
    Rig r;
    const Edit e = RunField(r, c.initial, c.width, c.mode, c.inputs);
    EXPECT_EQ(machine::sjisToUtf8(e.result), c.expected) << c.name;
    EXPECT_EQ(e.lastKey, "\r") << c.name;
    // Steps still in the queue would mean that the editor ended before it had read everything, and
    // the text could then be right by chance.
    EXPECT_TRUE(r.host.steps.empty()) << c.name << ": inputs left over";
  }
}

TEST(FieldEditor, TwoByteCharactersTakeTwoCellsAndAreNeverSplit) {
  const Input ret = Key(scan::kReturn), home = Key(scan::kHomeClr), left = Key(scan::kLeft),
              right = Key(scan::kRight), help = Key(scan::kHelp), bs = Key(scan::kBs), del = Key(scan::kDel);
  struct Case {
    const char* name;
    const char* initial;
    // HELP puts the cursor behind the text. With "ABCDEFG" that is the eighth cell, where a
    // two-byte character has no room for its second half.
    std::vector<Input> inputs;
    // A character that would be cut at the edge turns into a space, and trimming then removes it.
    // With "ABCDEFあ" an X at the start moves あ to cells 8 and 9, so "XABCDEF" is left. Overwriting
    // with a character of the other width moves the rest of the text: "ABCD" becomes "漢BCD", one
    // cell longer.
    const char* expected;
  } cases[] = {
      {"cursor right steps over both cells", "あB", {right, Typed("X"), ret}, "あXB"},
      {"cursor left steps back over both cells", "Aあ", {help, left, Typed("X"), ret}, "AXあ"},
      {"a two-byte character typed into the last cell becomes a space", "ABCDEFG",
       {help, Typed("漢"), ret}, "ABCDEFG"},
      {"one pushed to the last cell becomes a space", "ABCDEFあ", {home, Typed("X"), ret}, "XABCDEF"},
      {"a two-byte character typed at the start pushes two cells out", "ABCDEFGH", {Typed("漢"), ret}, "漢ABCDEF"},
      {"overwriting one cell with two", "ABCD", {Key(scan::kIns), Typed("漢"), ret}, "漢BCD"},
      {"overwriting two cells with one", "漢BCD", {Key(scan::kIns), Typed("X"), ret}, "XBCD"},
      {"BACKSPACE removes a whole two-byte character", "漢字A", {help, left, bs, ret}, "漢A"},
      {"DEL removes a whole two-byte character", "漢字A", {right, del, ret}, "漢A"},
      {"HELP goes behind a two-byte character", "漢", {help, Typed("X"), ret}, "漢X"},
      {"trailing full-width spaces are trimmed", "漢　　", {ret}, "漢"},
      {"a full-width space inside is kept", "漢　字", {ret}, "漢　字"},
  };
  for (const Case& c : cases) {
    Rig r;
    const Edit e = RunField(r, c.initial, 8, kFieldAnyWidth, c.inputs);
    EXPECT_EQ(machine::sjisToUtf8(e.result), c.expected) << c.name;
    EXPECT_TRUE(r.host.steps.empty()) << c.name << ": inputs left over";
    // Whatever was typed, the field's cells hold whole characters: its last cell is
    // never the first half of a two-cell character.
    EXPECT_LE(r.p.TextCellCode(kRow, kColumn + 7), 255) << c.name;
  }
}

TEST(FieldEditor, TheScreenFollowsEveryEditWhileEditing) {
  const Input home = Key(scan::kHomeClr), left = Key(scan::kLeft), bs = Key(scan::kBs), del = Key(scan::kDel);
  struct Case {
    const char* name;
    const char* initial;
    // After "ABCD" the cursor is on the fifth cell. Three steps left bring it to the B, so X goes
    // in before it: "AXBCD". Two steps left bring it to the C, so BACKSPACE takes the B: "ACD".
    std::vector<Input> inputs;
    const char* screen;  // the field's eight cells before the editing ends
  } cases[] = {
      {"typing after moving back left", "", {Typed("ABCD"), left, left, left, Typed("X")}, "AXBCD   "},
      {"backspace after moving back left", "", {Typed("ABCD"), left, left, bs}, "ACD     "},
      {"delete at the start", "ABCD", {del}, "BCD     "},
      {"insert at the start of a full field", "ABCDEFGH", {home, Typed("Z")}, "ZABCDEFG"},
  };
  for (const Case& c : cases) {
    Rig r;
    Feed(r, c.inputs);
    // Gives the editor a pass to redraw after the last input. Without it the look could catch the
    // cells from before that edit.
    r.idle();
    std::string seen;
    // The cells are read before ESC, because this test is about the screen during the editing and
    // not about what is drawn at the end.
    r.then([&] { seen = cells(r.m, kRow, kColumn, 8); });
    r.press(scan::kEsc);
    r.p.TextLocate(kRow, kColumn);
    platform::Bytes lastKey;
    EditField(r.g, c.initial, 8, kFieldHalfWidth, lastKey);
    EXPECT_EQ(seen, c.screen) << c.name;
  }
}

TEST(FieldEditor, ModesConvertOrRefuseCharacters) {
  const Input ret = Key(scan::kReturn);
  struct Case {
    const char* name;
    int mode;
    const char* typed;
    // Empty where the character is refused. A refusal does not end the editing: of "漢B字" only the
    // B is taken.
    const char* expected;
  } cases[] = {
      {"half-width: a full-width letter becomes half-width", kFieldHalfWidth, "Ａ", "A"},
      {"half-width: full-width digits and signs", kFieldHalfWidth, "１＿－", "1_-"},
      {"half-width: full-width katakana becomes half-width kana", kFieldHalfWidth, "カナ", "ｶﾅ"},
      {"half-width: a kanji is refused", kFieldHalfWidth, "漢", ""},
      {"half-width: hiragana is refused", kFieldHalfWidth, "あ", ""},
      {"half-width: a letter between refused ones", kFieldHalfWidth, "漢B字", "B"},
      {"half-width: half-width kana are taken", kFieldHalfWidth, "ｱ", "ｱ"},
      {"full-width: a letter becomes full-width", kFieldFullWidth, "A", "Ａ"},
      {"full-width: half-width kana become katakana", kFieldFullWidth, "ｱ", "ア"},
      {"full-width: a kanji is taken", kFieldFullWidth, "漢", "漢"},
      {"any: both kinds are taken as typed", kFieldAnyWidth, "Aａ漢ｱ", "Aａ漢ｱ"},
  };
  for (const Case& c : cases) {
    Rig r;
    const Edit e = RunField(r, "", 8, c.mode, {Typed(c.typed), ret});
    EXPECT_EQ(machine::sjisToUtf8(e.result), c.expected) << c.name;
  }
}

TEST(FieldEditor, WidthConversionsPairEveryCharacterBothWays) {
  // Every one-byte character from 20h to 7Eh and A1h to DFh has a two-byte form that
  // converts back to it, except the straight quotes, which the standard set lacks.
  std::vector<int> codes;
  // 95 codes without the two quotes and the 63 codes from A1h to DFh make 156 characters, each
  // converted to two bytes and back.
  for (int c = 0x20; c <= 0x7E; ++c)
    if (c != '"' && c != '\'') codes.push_back(c);
  for (int c = 0xA1; c <= 0xDF; ++c) codes.push_back(c);
  for (int c : codes) {
    const platform::Bytes half(1, char(c));
    const platform::Bytes full = ToFullWidth(half);
    ASSERT_EQ(full.size(), 2u) << "code " << c;
    EXPECT_TRUE(IsFieldLeadByte(uint8_t(full[0]))) << "code " << c;
    EXPECT_EQ(ToHalfWidth(full), half) << "code " << c;
  }
  // A character without a partner in the other width comes back unchanged, here the straight quote
  // and a kanji.
  EXPECT_EQ(ToFullWidth("\""), "\"");
  EXPECT_EQ(ToHalfWidth(sj("漢")), sj("漢"));
  EXPECT_EQ(ToHalfWidth(sj("　")), " ");
}

TEST(FieldEditor, TrimmingCountsWholeCharacters) {
  struct Case {
    std::string text;  // Shift-JIS
    std::string expected;
  } cases[] = {
      {"AB  ", "AB"},
      {sj("AB　　"), "AB"},
      {sj("AB　 　 "), "AB"},
      {"    ", ""},
      {"", ""},
      // 88h 81h is one character; the 40h after it is "@", not part of a full-width space.
      {std::string("\x88\x81\x40", 3), std::string("\x88\x81\x40", 3)},
  };
  // The last case shows why the text has to be read from its start. Looked at from the end, the
  // bytes 81h 40h would pass for a full-width space, and cutting them off would leave 88h, half a
  // character.
  for (const Case& c : cases) EXPECT_EQ(TrimFieldBlanks(c.text), c.expected) << machine::sjisToUtf8(c.text);
}

TEST(FieldEditor, EndingKeysAndButtons) {
  struct Case {
    const char* name;
    uint8_t scanCode;  // 0xFF: a mouse button instead
    int button;
    // The cursor and ROLL keys arrive as two bytes, the first of them zero. The length is given to
    // the string because a plain literal would end at the zero.
    platform::Bytes lastKey;
  } cases[] = {
      {"RETURN", scan::kReturn, 0, "\r"},
      {"ESC", scan::kEsc, 0, "\x1b"},
      {"cursor up", scan::kUp, 0, std::string("\0\x48", 2)},
      {"cursor down", scan::kDown, 0, std::string("\0\x50", 2)},
      {"ROLL DOWN", scan::kRollDown, 0, std::string("\0\x49", 2)},
      {"ROLL UP", scan::kRollUp, 0, std::string("\0\x51", 2)},
      {"left button as RETURN", 0xFF, 1, "\r"},
      {"right button as ESC", 0xFF, 2, "\x1b"},
  };
  for (const Case& c : cases) {
    Rig r;
    // The driver is present for the keyboard cases too, since the pointer is checked after each
    // ending. Nothing in this test calls MouseShow, so a visible pointer at the end is the
    // editor's doing.
    r.withMouse();
    Feed(r, {Typed("AB")});
    if (c.scanCode != 0xFF) {
      r.press(c.scanCode);
    } else {
      // The button is copied into the step, because c belongs to the loop and the step runs later.
      r.then([&r, b = c.button] { r.mouse.click(b); });
    }
    r.p.TextLocate(kRow, kColumn);
    platform::Bytes lastKey;
    const platform::Bytes result = EditField(r.g, "", 8, kFieldHalfWidth, lastKey);
    EXPECT_EQ(result, "AB") << c.name << ": the text is kept whatever ends the editing";
    EXPECT_EQ(lastKey, c.lastKey) << c.name;
    EXPECT_TRUE(r.mouse.shown()) << c.name << ": the pointer is shown again";
    EXPECT_EQ(r.mouse.buttons, 0) << c.name;
  }
}

TEST(FieldEditor, ShowsTheFieldAndTheCursorShapes) {
  Rig r;
  r.withMouse();
  // The pointer is made visible first. Otherwise finding it hidden during the editing would prove
  // nothing.
  MouseShow(r.g);
  ASSERT_TRUE(r.mouse.shown());
  // The cursor, pointer and line fields start with values that the checks below reject, so a look
  // that never ran is noticed.
  struct Seen {
    bool cursorShown = false, pointerShown = true;
    int firstLine = -1, lastLine = -1;
    // A byte offset into the text screen. Two letters typed from column 23 leave the cursor in
    // column 25 of row 17, which gives ((17 - 1) * 80 + 24) * 2 = 2608.
    uint16_t offset = 0;
    uint8_t attr = 0;
  } insert, overwrite;
  // Makes a step that fills s when it runs. It keeps a reference, so s must live until EditField
  // has returned.
  auto look = [&r](Seen& s) {
    return [&r, &s] {
      s.cursorShown = r.m.display.cursor.shown;
      s.pointerShown = r.mouse.shown();
      s.firstLine = r.m.display.cursor.firstLine;
      s.lastLine = r.m.display.cursor.lastLine;
      s.offset = r.m.display.cursor.offset;
      s.attr = attrAt(r.m, kRow, kColumn);
    };
  };
  // A step runs while the field waits for a key; the idle step lets one whole pass
  // (redraw and cursor) happen before the look.
  Feed(r, {Typed("AB")});
  r.idle();
  r.then(look(insert));
  r.press(scan::kIns);
  r.idle();
  r.then(look(overwrite));
  r.press(scan::kReturn);
  r.p.TextLocate(kRow, kColumn);
  platform::Bytes lastKey;
  EditField(r.g, "", 8, kFieldHalfWidth, lastKey);

  EXPECT_TRUE(insert.cursorShown);
  EXPECT_FALSE(insert.pointerShown) << "the pointer is hidden while the field is edited";
  EXPECT_EQ(insert.firstLine, 13);
  EXPECT_EQ(insert.lastLine, 15);
  EXPECT_EQ(overwrite.firstLine, 0);
  EXPECT_EQ(overwrite.lastLine, 15);
  // The cursor stands behind the two letters: cell (row 17, column 25), two bytes a cell.
  EXPECT_EQ(insert.offset, ((kRow - 1) * 80 + (kColumn + 2 - 1)) * 2);
  EXPECT_EQ(insert.attr, platform::Platform::attributeOf(3, 0)) << "edited in cyan";

  EXPECT_EQ(cells(r.m, kRow, kColumn, 8), "AB      ");
  EXPECT_EQ(attrAt(r.m, kRow, kColumn), platform::Platform::attributeOf(7, 0)) << "normal colours at the end";
  EXPECT_EQ(attrAt(r.m, kRow, kColumn + 7), platform::Platform::attributeOf(7, 0));
  EXPECT_FALSE(r.m.display.cursor.shown);
  EXPECT_TRUE(r.mouse.shown());
  // At the end the whole field is written once more, blanks included, so the text cursor stops in
  // column 23 + 8 = 31.
  EXPECT_EQ(r.p.cursorColumn(), kColumn + 8) << "the text was written from the field's first cell";
}

TEST(FieldEditor, AFieldPastColumn80IsRefused) {
  struct Case {
    // A field is accepted while column plus width is at most 80: 72 + 8 = 80 passes and 73 + 8 =
    // 81 does not. For the same reason a field of 80 cells is refused even from column 1. A width
    // of 0 is refused in any case.
    int column, width;
    bool refused;
  } cases[] = {{72, 8, false}, {73, 8, true}, {1, 79, false}, {1, 80, true}, {10, 0, true}};
  for (const Case& c : cases) {
    Rig r;
    std::vector<int> errors;
    // Without the trap the error would end the program, and the state after a refusal could not be
    // examined.
    r.p.ArmTrap([&](int e) { errors.push_back(e); });
    // A refused field returns without reading a key, so RETURN is queued only for the accepted
    // ones.
    if (!c.refused) r.press(scan::kReturn);
    r.p.TextLocate(5, c.column);
    // Starts with a value of its own to show that a refusal empties it instead of leaving it
    // alone.
    platform::Bytes lastKey = "old";
    const platform::Bytes result = EditField(r.g, "AB", c.width, kFieldHalfWidth, lastKey);
    const std::string name = "column " + std::to_string(c.column) + " width " + std::to_string(c.width);
    if (c.refused) {
      EXPECT_EQ(errors, std::vector<int>{platform::err::kIllegalFunctionCall}) << name;
      EXPECT_EQ(lastKey, "") << name;
      // The text memory is addressed from 0, so row 5 is 4 here and the column is one less. 20h is
      // the blank that was there before.
      EXPECT_EQ(r.m.text.word(4, c.column - 1), 0x20) << name << ": nothing drawn";
    } else {
      EXPECT_TRUE(errors.empty()) << name;
      EXPECT_EQ(result, "AB") << name;
    }
  }
}

}  // namespace
}  // namespace tx::game
