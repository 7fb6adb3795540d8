#include <gtest/gtest.h>

#include <string>

#include "host/runner/script.h"

namespace tx::host {
namespace {

using K = ScriptLine::Kind;

ScriptLine one(const std::string& text) {
  auto s = parseScript(text);
  EXPECT_FALSE(s.error) << text << ": " << (s.error ? s.error->message : "");
  EXPECT_EQ(s.lines.size(), 1u) << text;
  return s.lines.empty() ? ScriptLine{} : s.lines[0];
}

TEST(Script, CommandsParseIntoTheirFields) {
  {
    auto l = one("key RETURN a F2");
    EXPECT_EQ(l.kind, K::Key);
    EXPECT_EQ(l.keys, (std::vector<KeyStroke>{{0x1C, false}, {0x1D, false}, {0x63, false}}));
  }
  {
    auto l = one("key A !");
    EXPECT_EQ(l.keys, (std::vector<KeyStroke>{{0x1D, true}, {0x01, true}}));
  }
  {
    auto l = one("down SHIFT");
    EXPECT_EQ(l.kind, K::Down);
    EXPECT_EQ(l.keys, (std::vector<KeyStroke>{{0x70, false}}));
  }
  {
    // down/up name a key, not a character: no SHIFT around it.
    auto l = one("up A");
    EXPECT_EQ(l.kind, K::Up);
    EXPECT_EQ(l.keys, (std::vector<KeyStroke>{{0x1D, false}}));
  }
  {
    auto l = one("wait 1500");
    EXPECT_EQ(l.kind, K::Wait);
    EXPECT_EQ(l.waitMs, 1500u);
  }
  {
    auto l = one("mouse move -12 +300");
    EXPECT_EQ(l.kind, K::MouseMove);
    EXPECT_EQ(l.dx, -12);
    EXPECT_EQ(l.dy, 300);
  }
  {
    auto l = one("mouse click right");
    EXPECT_EQ(l.kind, K::MouseButton);
    EXPECT_EQ(l.action, ButtonAction::Click);
    EXPECT_EQ(l.button, MouseButton::Right);
  }
  {
    auto l = one("mouse down left");
    EXPECT_EQ(l.action, ButtonAction::Down);
    EXPECT_EQ(l.button, MouseButton::Left);
  }
  {
    // TEXT is the rest of the line after one space, inner and trailing blanks kept.
    auto l = one("expect 25 80  A>  # x ");
    EXPECT_EQ(l.kind, K::Expect);
    EXPECT_EQ(l.row, 25);
    EXPECT_EQ(l.col, 80);
    EXPECT_EQ(l.text, " A>  # x ");
  }
  {
    auto l = one("screenshot out dir/shot one.png");
    EXPECT_EQ(l.kind, K::Screenshot);
    EXPECT_EQ(l.file, "out dir/shot one.png");
  }
  {
    auto l = one("textdump t.txt");
    EXPECT_EQ(l.kind, K::TextDump);
    EXPECT_EQ(l.file, "t.txt");
    EXPECT_FALSE(l.atUs);
  }
  // at MS: machine time to the microsecond, the line as it would be alone.
  const std::tuple<const char*, K, uint64_t> ats[] = {
      {"at 300 mouse move 5 -3", K::MouseMove, 300'000},   {"at 1181.5 down RETURN", K::Down, 1'181'500},
      {"at 0.001  up RETURN", K::Up, 1},                   {"at 12.345 mouse down left", K::MouseButton, 12'345},
      {"at 7.02 mouse up right", K::MouseButton, 7'020},
  };
  for (auto [text, kind, us] : ats) {
    auto l = one(text);
    EXPECT_EQ(l.kind, kind) << text;
    EXPECT_EQ(l.atUs, us) << text;
  }
  EXPECT_EQ(one("at 5 mouse move 5 -3").dy, -3);
}

TEST(Script, TypeSplitsAsciiKeysFromShiftJisCharacters) {
  auto l = one("type Ab あ");
  EXPECT_EQ(l.kind, K::Type);
  ASSERT_EQ(l.chars.size(), 4u);
  EXPECT_EQ(l.chars[0].key, (KeyStroke{0x1D, true}));
  EXPECT_EQ(l.chars[1].key, (KeyStroke{0x2D, false}));
  EXPECT_EQ(l.chars[2].key, (KeyStroke{0x34, false}));
  EXPECT_FALSE(l.chars[3].key.has_value());
  EXPECT_EQ(l.chars[3].sjis, "\x82\xA0");
  // The wave dash as input methods type it (U+301C) and as CP932 has it (U+FF5E).
  auto wave = one("type 〜～");
  ASSERT_EQ(wave.chars.size(), 2u);
  EXPECT_EQ(wave.chars[0].sjis, "\x81\x60");
  EXPECT_EQ(wave.chars[1].sjis, "\x81\x60");
  // The em dash (U+2014) and the horizontal bar CP932 has for it (U+2015).
  auto dash = one("type \u2014\u2015");
  ASSERT_EQ(dash.chars.size(), 2u);
  EXPECT_EQ(dash.chars[0].sjis, "\x81\x5C");
  EXPECT_EQ(dash.chars[1].sjis, "\x81\x5C");
}

TEST(Script, CommentsBlanksAndLineNumbers) {
  auto s = parseScript("# a comment\n\n   \t\nkey a\r\n  # indented comment\n  wait 10\n");
  ASSERT_FALSE(s.error);
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].lineNo, 4);
  EXPECT_EQ(s.lines[0].source, "key a");
  EXPECT_EQ(s.lines[1].lineNo, 6);
  EXPECT_EQ(s.lines[1].kind, K::Wait);
}

// Set-up lines boot the machine, so they stand before the first input, once each.
TEST(Script, SetUpLinesComeFirstOnceEach) {
  auto s = parseScript("# header\nclock 1994-05-01 10:00:00\nlanguage en\nrun PTRDRV;TESSERIX\nwait 5\n");
  ASSERT_FALSE(s.error) << s.error->message;
  ASSERT_TRUE(s.clock && s.commands && s.language);
  EXPECT_EQ(*s.language, Language::English);
  EXPECT_EQ(*s.commands, (std::vector<std::string>{"PTRDRV", "TESSERIX"}));
  EXPECT_EQ(s.lines.size(), 1u);
  EXPECT_EQ(parseScript("language ja\n").language, Language::Japanese);
  EXPECT_FALSE(parseScript("wait 5\n").language);

  const struct {
    const char* text;
    int badLine;
  } bad[] = {
      {"wait 5\nlanguage en\n", 2},         // after an input line
      {"language en\nlanguage ja\n", 2},     // twice
      {"language de\n", 1},                  // ja or en
      {"language\n", 1},                     //
      {"language EN\n", 1},                  // lower case, as --language takes it
      {"clock 1994-05-01\n", 1},             //
      {"run A\nwait 1\nrun B\n", 3},         //
  };
  for (const auto& c : bad) {
    auto r = parseScript(c.text);
    ASSERT_TRUE(r.error.has_value()) << "accepted: " << c.text;
    EXPECT_EQ(r.error->lineNo, c.badLine) << c.text;
  }
}

TEST(Script, BadLinesNameTheirLine) {
  const char* cases[] = {
      "press a",            // unknown command
      "KEY a",              // commands are lower case
      "key",                // no key
      "key RETURN ENTER",   // unknown key name
      "down a b",           // one key only
      "up",                 //
      "type",               // no text
      "type ",              //
      "type \x01",          // a control character has no key
      "type \xff",          // not UTF-8
      "wait",               //
      "wait -1",            //
      "wait 1s",            //
      "mouse",              //
      "mouse move 1",       //
      "mouse move 1 x",     //
      "mouse press left",   //
      "mouse click middle", //
      "expect 1 1",         // no text
      "expect 1 1 ",        // empty text
      "expect 0 1 A",       // rows 1-25
      "expect 26 1 A",      //
      "expect 1 81 A",      // columns 1-80
      "expect x 1 A",       //
      "screenshot",         //
      "textdump ",          //
      "at",                 //
      "at 5",               // no line
      "at x down a",        //
      "at -5 down a",       //
      "at 1.2345 down a",   // microseconds at most
      "at 1. down a",       //
      "at 1.+5 down a",     //
      "at 5 key a",         // held and settled: no time of its own
      "at 5 wait 3",        //
      "at 5 mouse click left", //
      "at 5 at 6 down a",   //
      "at 5 down ENTER",    // the line's own faults
  };
  for (const char* bad : cases) {
    std::string text = std::string("# header\nwait 1\n") + bad + "\nwait 2\n";
    auto s = parseScript(text);
    ASSERT_TRUE(s.error.has_value()) << "accepted: " << bad;
    EXPECT_EQ(s.error->lineNo, 3) << bad;
    EXPECT_EQ(s.error->source, bad);
    EXPECT_FALSE(s.error->message.empty()) << bad;
    EXPECT_TRUE(s.lines.empty()) << bad;
  }
}

}  // namespace
}  // namespace tx::host
