/*
 * Checks how a command line becomes an Options value. Most tests go through parse, then look at
 * ok() and the fields of options; parseClock and splitCommands are also called directly for their
 * own edge cases. The tests fix the defaults, the forms an argument may take, which inputs are
 * refused, and what the help and version texts must contain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shared/options.h"

namespace tx::host {
namespace {

ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args); }

TEST(Options, DefaultsAreTheDocumentedOnes) {
  auto r = parse({});
  ASSERT_TRUE(r.ok()) << r.error;
  const Options& o = r.options;
  EXPECT_EQ(o.commands, (std::vector<std::string>{"PTRDRV", "TESSERIX"}));
  EXPECT_EQ(o.mouse, machine::MouseKind::Bus);
  // Window settings left to the config file unless given.
  EXPECT_FALSE(o.mouseMode.has_value());
  EXPECT_FALSE(o.language.has_value());
  // An empty optional differs from false or zero here, so a value given on the command line can be
  // told from none.
  EXPECT_FALSE(o.fullscreen.has_value());
  EXPECT_FALSE(o.volume.has_value());
  EXPECT_FALSE(o.mute.has_value());
  // Zero can stand for no scale given, because --scale 0 is refused as input.
  EXPECT_EQ(o.scale, 0);
  EXPECT_FALSE(o.config.has_value());
  EXPECT_FALSE(o.noConfig);
  EXPECT_TRUE(o.record.empty());
  EXPECT_DOUBLE_EQ(o.maxTimeSec, 600);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.clock.has_value());
  EXPECT_TRUE(o.drives.empty());
}

TEST(Options, EveryOptionReachesItsField) {
  // Both spellings are mixed on purpose, a value as the next argument and one after an equals
  // sign. In --drive=b:=/tmp/b the first equals sign ends the option name and the second ends the
  // drive letter, whose colon is dropped.
  auto r = parse({"--drive", "A=/tmp/a", "--drive=b:=/tmp/b", "--no-medium", "C", "--mouse", "serial",
                  "--mouse-mode", "capture", "--run", "PTRDRV /S60;;  ;TESSERIX", "--clock",
                  "1994-02-28 23:59:30", "--headless", "--script", "s.txt", "--screenshot", "o.png",
                  "--text-dump", "o.txt", "--trace", "t.txt", "--max-time", "2.5", "--scale=3",
                  "--fullscreen", "--volume", "0", "--mute", "--config", "c.conf", "--record=r.txt",
                  "--no-config", "--language", "en"});
  ASSERT_TRUE(r.ok()) << r.error;
  const Options& o = r.options;
  // Drives keep the order of the command line, and --no-medium adds an entry to the same list,
  // with an empty folder.
  ASSERT_EQ(o.drives.size(), 3u);
  EXPECT_EQ(o.drives[0].letter, 'A');
  EXPECT_EQ(o.drives[0].folder, "/tmp/a");
  EXPECT_EQ(o.drives[1].letter, 'B');
  EXPECT_EQ(o.drives[1].folder, "/tmp/b");
  EXPECT_EQ(o.drives[2].letter, 'C');
  EXPECT_TRUE(o.drives[2].folder.empty());
  EXPECT_EQ(o.mouse, machine::MouseKind::Serial);
  EXPECT_EQ(o.mouseMode, MouseMode::Capture);
  // Splitting at semicolons gives four pieces; the empty one and the one of two spaces are
  // dropped.
  EXPECT_EQ(o.commands, (std::vector<std::string>{"PTRDRV /S60", "TESSERIX"}));
  ASSERT_TRUE(o.clock.has_value());
  // The tm fields count years from 1900 and months from 0, so 1994 is 94 and February is 1.
  EXPECT_EQ(o.clock->tm_year, 94);
  EXPECT_EQ(o.clock->tm_mon, 1);
  EXPECT_EQ(o.clock->tm_mday, 28);
  EXPECT_EQ(o.clock->tm_hour, 23);
  EXPECT_EQ(o.clock->tm_sec, 30);
  // The text has no weekday, so the parser must work it out from the date.
  EXPECT_EQ(o.clock->tm_wday, 1);  // a Monday
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.screenshot, "o.png");
  EXPECT_EQ(o.textDump, "o.txt");
  EXPECT_EQ(o.trace, "t.txt");
  EXPECT_DOUBLE_EQ(o.maxTimeSec, 2.5);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.fullscreen, true);
  // Volume 0 is a given value; an empty optional would fail this comparison.
  EXPECT_EQ(o.volume, 0);
  EXPECT_EQ(o.mute, true);
  EXPECT_EQ(o.config, std::filesystem::path("c.conf"));
  EXPECT_EQ(o.record, "r.txt");
  // Giving --config and --no-config together is no error: both fields are filled.
  EXPECT_TRUE(o.noConfig);
  EXPECT_EQ(o.language, Language::English);
  EXPECT_EQ(parse({"--language=ja"}).options.language, Language::Japanese);
}

TEST(Options, TheLastOfFullscreenAndWindowedWins) {
  EXPECT_EQ(parse({"--fullscreen", "--windowed"}).options.fullscreen, false);
  EXPECT_EQ(parse({"--windowed", "--fullscreen"}).options.fullscreen, true);
  EXPECT_EQ(parse({"--mouse-mode", "auto"}).options.mouseMode, MouseMode::Auto);
}

TEST(Options, EmptyRunListRunsNothing) {
  // An empty list replaces the two default commands, whereas --script and --record refuse an empty
  // value.
  auto r = parse({"--run", ""});
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.options.commands.empty());
}

TEST(Options, BadCommandLinesAreRefused) {
  // Each entry is a whole command line that must fail by itself. Drive letters clash without
  // regard to case, and --drive clashes with --no-medium for the same letter in either role.
  // Language names do mind case: en is taken, EN is not. The clock wants two-digit fields and a
  // space before the time.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"stray"},
      {"--drive"},
      {"--drive", "A"},
      {"--drive", "A="},
      {"--drive", "1=/tmp"},
      {"--drive", "AB=/tmp"},
      {"--drive", "A=/tmp", "--drive", "a=/var"},
      {"--no-medium", "B", "--drive", "B=/tmp"},
      {"--no-medium", "A"},
      {"--no-medium", "%"},
      {"--mouse", "ps2"},
      {"--mouse-mode", "grab"},
      {"--language", "EN"},
      {"--language", "jp"},
      {"--language"},
      {"--clock", "1994-02-30 00:00:00"},
      {"--clock", "1994-2-3 0:0:0"},
      {"--clock", "1979-12-31 23:59:59"},
      {"--clock", "1994-01-01 24:00:00"},
      {"--clock", "1994-01-01T00:00:00"},
      {"--max-time", "0"},
      {"--max-time", "-5"},
      {"--max-time", "ten"},
      {"--scale", "0"},
      {"--scale", "2x"},
      {"--volume", "101"},
      {"--volume", "-1"},
      {"--script", ""},
      {"--record", ""},
      {"--config"},
      {"--record"},
      {"--run"},
  };
  for (const auto& args : cases) {
    // Brackets keep an empty argument visible in the failure message.
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "]";
    auto r = parse(args);
    EXPECT_FALSE(r.ok()) << joined << " was accepted";
  }
}

TEST(Options, ClockKnowsLeapYears) {
  struct Case {
    const char* text;
    bool ok;
  };
  // 2000 is a leap year because 400 divides it. The other cases fix the range: the first second of
  // 1980 and the last of 2099 are taken, the next one after that is refused.
  const Case cases[] = {{"1996-02-29 12:00:00", true}, {"1995-02-29 12:00:00", false},
                        {"2000-02-29 00:00:00", true}, {"2099-12-31 23:59:59", true},
                        {"2100-01-01 00:00:00", false}, {"1980-01-01 00:00:00", true}};
  for (const auto& c : cases) EXPECT_EQ(parseClock(c.text).has_value(), c.ok) << c.text;
}

TEST(Options, SplitCommandsKeepsArgumentsAndDropsBlankPieces) {
  // The space inside B C belongs to the command and its argument, so only semicolons split.
  EXPECT_EQ(splitCommands("A;B C;;  ;D"), (std::vector<std::string>{"A", "B C", "D"}));
  EXPECT_TRUE(splitCommands("").empty());
  EXPECT_EQ(splitCommands("PTRDRV OFF"), (std::vector<std::string>{"PTRDRV OFF"}));
}

}  // namespace
}  // namespace tx::host

namespace tx::host {
namespace {

TEST(Options, HelpNamesEveryOptionHotkeyFolderAndExitCode) {
  const std::string help = usageText();
  // The space after --mouse matters: without it, --mouse-mode alone would satisfy the search.
  for (const char* s : {"--drive", "--no-medium", "--mouse ", "--mouse-mode", "--run", "--clock", "--headless",
                        "--script", "--screenshot", "--text-dump", "--trace", "--max-time", "--scale", "--fullscreen",
                        "--windowed", "--volume", "--mute", "--config", "--no-config", "--record", "--make-drive",
                        "--language", "--help", "--version", "Alt+Enter", "Ctrl+F5", "Ctrl+F8", "Ctrl+F10", "Gamepad",
                        "$XDG_DATA_HOME/tesserix/A", "screenshots", "$XDG_CONFIG_HOME/tesserix/tesserix.conf",
                        "Exit codes: 0", "1 a script line failed", "2 usage", "3 max-time"})
    EXPECT_NE(help.find(s), std::string::npos) << s;
  // A result of 0 from rfind limited to position 0 means the text starts with this prefix; what
  // follows is left open.
  EXPECT_EQ(versionText().rfind("tesserix 0.", 0), 0u) << versionText();
}

}  // namespace
}  // namespace tx::host
