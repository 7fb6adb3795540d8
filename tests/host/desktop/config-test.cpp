/*
 * Checks the config file from its text to its place on the disk. parseConfig turns text into
 * optional settings, withSetting changes one setting within the text, loadConfig reads a file and
 * says whether it may be written, and writeConfigFile replaces it in one step. The usual path is
 * to load, edit the loaded text, and write it to the path the load gave back. A file that is
 * refused yields a warning and is not writable, so the player's text survives. Some tests change
 * the environment or folder modes and put them back before they end.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/desktop/config.h"
#include "host/temp-dir.h"
#include "machine/devices/keyboard.h"
#include "support/rigs.h"

namespace tx::host {
namespace {

namespace fs = std::filesystem;

TEST(Config, EverySettingReachesItsField) {
  // The text mixes what must be accepted: both kinds of line end, both comment signs, blanks or
  // none around the equals sign, and capitals in section names, setting names and values. Key
  // names such as "Right Ctrl" contain blanks, so a name runs up to the equals sign.
  auto r = parseConfig(
      "# mine\n"
      "[window]\r\n"
      "scale = 3\n"
      "Fullscreen=yes\n"
      "\n"
      "[Sound]\n"
      "volume = 0\n"
      "mute = true\n"
      "; the mouse\n"
      "[mouse]\n"
      "mode = capture\n"
      "[game]\n"
      "language = EN\n"
      "[keys]\n"
      "Right Ctrl = GRPH\n"
      "F11 = help\n"
      "Keypad 5 = a\n");
  ASSERT_TRUE(r.ok()) << r.error;
  const Config& c = r.config;
  EXPECT_EQ(c.scale, 3);
  EXPECT_EQ(c.fullscreen, true);
  // Zero is a value the player chose, and differs from a volume that was not given.
  EXPECT_EQ(c.volume, 0);
  EXPECT_EQ(c.mute, true);
  EXPECT_EQ(c.mouseMode, MouseMode::Capture);
  EXPECT_EQ(c.language, Language::English);
  EXPECT_EQ(c.keys, (std::vector<KeyBinding>{{SDL_SCANCODE_RCTRL, machine::scan::kGrph},
                                             {SDL_SCANCODE_F11, machine::scan::kHelp},
                                             {SDL_SCANCODE_KP_5, 0x1D}}));
}

TEST(Config, AnEmptyFileSetsNothing) {
  auto r = parseConfig("");
  ASSERT_TRUE(r.ok());
  // These fields are optionals, so each one is tested for being present and not for its value; a
  // scale or a mute that was set to anything would fail here.
  EXPECT_FALSE(r.config.scale || r.config.fullscreen || r.config.volume || r.config.mute || r.config.mouseMode ||
               r.config.language);
  EXPECT_TRUE(r.config.keys.empty());
}

TEST(Config, BadLinesAreRefusedByNumberAndSetNothing) {
  struct Case {
    const char* text;
    // An empty string marks a text that must be accepted; otherwise the error has to begin with
    // this.
    const char* line;  // how the error begins
  };
  // The numbers lie just outside the ranges: 0 and 17 for a scale of 1 to 16, -1 and 101 for a
  // volume of 0 to 100. A repeated setting is reported at its second line, and F11 and f11 count
  // as the same key.
  const Case cases[] = {
      {"scale = 2\n", "line 1"},
      {"[window]\nscale = 0\n", "line 2: scale wants 1 to 16, not \"0\""},
      {"[window]\nscale = 17\n", "line 2"},
      {"[window]\nscale = 2x\n", "line 2"},
      {"[window]\nscale = 2\nscale = 3\n", "line 3"},
      {"[window]\nfullscreen = maybe\n", "line 2: fullscreen wants true or false, not \"maybe\""},
      {"[window]\nzoom = 2\n", "line 2: [window] has no setting \"zoom\" (scale, fullscreen)"},
      {"[sound]\nvolume = 101\n", "line 2: volume wants 0 to 100, not \"101\""},
      {"[sound]\nvolume = -1\n", "line 2"},
      {"[mouse]\nmode = grab\n", "line 2"},
      {"[game]\nlanguage = de\n", "line 2"},
      {"[game]\nlang = en\n", "line 2"},
      {"[colours]\n", ""},
      {"[colours]\nx = 1\n", "line 2"},
      {"[window]\njust words\n", "line 2"},
      {"[window]\n= 2\n", "line 2"},
      {"[keys]\nNo Such Key = RETURN\n", "line 2"},
      {"[keys]\nF11 = NOSUCH\n", "line 2"},
      {"[keys]\nF11 = !\n", "line 2"},
      {"[keys]\nF11 = HELP\nf11 = ESC\n", "line 3"},
  };
  for (const auto& c : cases) {
    auto r = parseConfig(c.text);
    if (std::string(c.line).empty()) {
      EXPECT_TRUE(r.ok()) << c.text;  // an empty unknown section is only refused once used
      continue;
    }
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error.rfind(c.line, 0), 0u) << c.text << " -> " << r.error;
    EXPECT_FALSE(r.config.scale.has_value()) << c.text;
  }
}

TEST(Config, WithSettingChangesOneLineAndKeepsTheRest) {
  struct Case {
    const char* before;
    const char* after;
  };
  // An existing line is rewritten whole, so "  Scale=1  " becomes "scale = 3". A new one goes
  // behind the last setting of its section, ahead of the comments and blank lines that follow. A
  // setting of the same name in another section is left alone, and a missing section is added at
  // the end after a blank line.
  const Case cases[] = {
      {"", "[window]\nscale = 3\n"},
      {"# mine\n", "# mine\n\n[window]\nscale = 3\n"},
      {"[window]\nscale = 2\nfullscreen = true\n", "[window]\nscale = 3\nfullscreen = true\n"},
      {"[window]\n  Scale=1  \n", "[window]\nscale = 3\n"},
      {"[window]\nfullscreen = true\n# note\n\n[sound]\nvolume = 9\n",
       "[window]\nfullscreen = true\nscale = 3\n# note\n\n[sound]\nvolume = 9\n"},
      {"[sound]\nscale = 9\n", "[sound]\nscale = 9\n\n[window]\nscale = 3\n"},
      {"[window]\n", "[window]\nscale = 3\n"},
      // A byte-order mark stays first, its section found behind it; CR LF stays CR LF.
      {"\xEF\xBB\xBF[window]\nscale = 2\n", "\xEF\xBB\xBF[window]\nscale = 3\n"},
      {"# mine\r\n[window]\r\nfullscreen = true\r\n", "# mine\r\n[window]\r\nfullscreen = true\r\nscale = 3\r\n"},
      {"# mine\r\n", "# mine\r\n\r\n[window]\r\nscale = 3\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(withSetting(c.before, "window", "scale", "3"), c.after) << c.before;
}

TEST(Config, TheDefaultFileFollowsXdgConfigHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copies, because the pointers from getenv may no longer hold once setenv has been called.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(defaultConfigFile(), fs::path("/cfg/tesserix/tesserix.conf"));
  // A relative path is passed over as if the variable were not set, so the file does not depend on
  // the folder the program was started from.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(defaultConfigFile(), fs::path("/home/player/.config/tesserix/tesserix.conf"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(defaultConfigFile(), fs::path("/home/player/.config/tesserix/tesserix.conf"));
  // XDG_CONFIG_HOME is unset by now, so with an empty HOME there is no folder left to build a path
  // from, and the result is empty.
  setenv("HOME", "", 1);
  EXPECT_FALSE(defaultConfigFile().has_value());
  // This variable was unset above, so it needs restoring only if it had a value. HOME was given a
  // value, so it must be unset again if it had none.
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
}

TEST(Config, AByteOrderMarkIsRead) {
  // The mark is three bytes ahead of the bracket. If they counted as part of the line, [window]
  // would not be seen as a section and the scale below it would be refused.
  auto p = parseConfig("\xEF\xBB\xBF[window]\r\nscale = 4\r\n");
  EXPECT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.config.scale, 4);
}

TEST(ConfigFile, OnlyARegularFileOfBoundedSizeIsRead) {
  auto dir = testFolder();
  fs::create_directories(dir / "folder.conf");
  ASSERT_EQ(::mkfifo((dir / "fifo.conf").c_str(), 0600), 0);
  // The link itself is harmless to read; it is the type of what it points to that has to decide.
  fs::create_symlink("/dev/zero", dir / "zero.conf");
  // 2 << 20 is 2097152 bytes, twice the limit. They form one long comment, so nothing but the size
  // can be the reason for the refusal.
  std::ofstream(dir / "big.conf") << "[window]\n" << std::string(2 << 20, '#') << "\n";
  for (const char* name : {"folder.conf", "fifo.conf", "zero.conf", "big.conf"}) {
    // A FIFO nobody writes to, or a device, neither blocks nor is read without end.
    LoadedConfig l = loadConfig(dir / name);
    EXPECT_NE(l.warning.find(name), std::string::npos) << l.warning;
    EXPECT_NE(l.warning.find(std::string(name) == "big.conf" ? "larger than 1 MB" : "not a regular file"),
              std::string::npos)
        << l.warning;
    // A refused file must not be replaced on a later write, and the folder and the FIFO are looked
    // for again below.
    EXPECT_FALSE(l.writable()) << name;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.conf"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.conf"));
}

TEST(ConfigFile, AFileReachedThroughLinksIsReplacedWhereItLives) {
  auto dir = testFolder();
  fs::create_directories(dir / "dotfiles");
  fs::create_directories(dir / "cfg");
  std::ofstream(dir / "dotfiles" / "tesserix.conf") << "[window]\nscale = 2\n";
  // A relative link to a link to the file, as a dotfiles manager makes them.
  fs::create_symlink("../dotfiles/tesserix.conf", dir / "cfg" / "real.conf");
  // The chain is tesserix.conf, then real.conf, then ../dotfiles/tesserix.conf. Each relative
  // target counts from the folder that holds the link, not from the working folder.
  fs::create_symlink("real.conf", dir / "cfg" / "tesserix.conf");
  LoadedConfig l = loadConfig(dir / "cfg" / "tesserix.conf");
  ASSERT_TRUE(l.writable()) << l.warning;
  EXPECT_EQ(l.config.scale, 2);
  // The write goes to l.file and not to the path that was loaded. A rename onto a link would
  // replace the link itself and leave the file behind it unchanged.
  ASSERT_EQ(writeConfigFile(l.file, withSetting(l.text, "window", "scale", "3")), "");
  EXPECT_EQ(testsupport::readFile(dir / "dotfiles" / "tesserix.conf"), "[window]\nscale = 3\n");
  EXPECT_TRUE(fs::is_symlink(dir / "cfg" / "tesserix.conf"));
  EXPECT_TRUE(fs::is_symlink(dir / "cfg" / "real.conf"));
  // One regular file means that no work file was left beside the real one.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir / "dotfiles")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
  // A link to a file not there yet: the file is made where it points.
  fs::create_symlink("../dotfiles/new.conf", dir / "cfg" / "new.conf");
  // A link whose target is missing counts like a file that is not there yet, and is therefore
  // writable.
  LoadedConfig fresh = loadConfig(dir / "cfg" / "new.conf");
  ASSERT_TRUE(fresh.writable()) << fresh.warning;
  ASSERT_EQ(writeConfigFile(fresh.file, "[window]\nscale = 5\n"), "");
  EXPECT_EQ(testsupport::readFile(dir / "dotfiles" / "new.conf"), "[window]\nscale = 5\n");
  EXPECT_TRUE(fs::is_symlink(dir / "cfg" / "new.conf"));
  // A loop of links is reported, not written.
  fs::create_symlink("loop-b", dir / "cfg" / "loop-a");
  // The two links point at each other, so following them never reaches a file and has to end in a
  // warning.
  fs::create_symlink("loop-a", dir / "cfg" / "loop-b");
  LoadedConfig loop = loadConfig(dir / "cfg" / "loop-a");
  EXPECT_NE(loop.warning.find("loop-a"), std::string::npos) << loop.warning;
  EXPECT_FALSE(loop.writable());
}

TEST(ConfigFile, ADamagedFileIsIgnoredAndNeverWrittenOver) {
  auto dir = testFolder();
  auto file = dir / "tesserix.conf";
  std::ofstream(file) << "[window]\nscale = huge\n";
  LoadedConfig l = loadConfig(file);
  EXPECT_NE(l.warning.find("line 2"), std::string::npos) << l.warning;
  // Writing back would replace the player's text, mistake included, so a file that failed to parse
  // is closed to writing.
  EXPECT_FALSE(l.writable());
  EXPECT_FALSE(l.config.scale.has_value());

  // A missing file is the ordinary state before the first run: no warning, and writable even
  // though its folder is missing too.
  LoadedConfig missing = loadConfig(dir / "none" / "tesserix.conf");
  EXPECT_TRUE(missing.warning.empty());
  EXPECT_TRUE(missing.writable());
}

TEST(ConfigFile, WritingMakesTheFolderAndReplacesTheFileWhole) {
  auto dir = testFolder();
  auto file = dir / "sub" / "tesserix.conf";
  // The folder "sub" does not exist yet, so the first write has to create it; the second meets an
  // existing file.
  ASSERT_EQ(writeConfigFile(file, "[window]\nscale = 2\n"), "");
  ASSERT_EQ(writeConfigFile(file, "[window]\nscale = 4\n"), "");
  EXPECT_EQ(testsupport::readFile(file), "[window]\nscale = 4\n");
  EXPECT_EQ(loadConfig(file).config.scale, 4);
  // Nothing is left beside it, and a replaced file keeps the player's permissions.
  ::chmod(file.c_str(), 0600);
  // The file is replaced by a new one, which would otherwise get the default mode. The mode 0600
  // must be carried over, or a private file would become readable to others.
  ASSERT_EQ(writeConfigFile(file, "[window]\nscale = 5\n"), "");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir / "sub")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST(ConfigFile, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file modes; the suite runs this again as nobody";
  auto dir = testFolder();
  auto file = dir / "tesserix.conf";
  // The file itself stays writable and only its folder is closed, so an attempt to overwrite it in
  // place would succeed. The expected failure shows that a new file beside it is needed first.
  std::ofstream(file) << "[window]\nscale = 2\n";
  ::chmod(dir.c_str(), 0555);
  std::string err = writeConfigFile(file, "[window]\nscale = 5\n");
  ::chmod(dir.c_str(), 0755);
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  EXPECT_EQ(testsupport::readFile(file), "[window]\nscale = 2\n");
}

TEST(ConfigFile, AKillAtAnyStepLeavesTheOldFileOrTheNew) {
  auto dir = testFolder();
  auto file = dir / "tesserix.conf";
  // The two texts differ in length and content, so a half-written mixture matches neither.
  const std::string oldText = "[window]\nscale = 2\n", newText = "[window]\nscale = 6\nfullscreen = true\n";
  // Steps: the work file made, its bytes written, flushed, renamed, the folder flushed;
  // 6 is never reached.
  for (int killAt = 1; killAt <= 6; ++killAt) {
    // Puts the old text back for each round, as the round before ended with the new one.
    std::ofstream(file, std::ios::trunc) << oldText;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int step = 0;
      // The callback runs after each step of the write. SIGKILL cannot be caught, so the child has
      // no chance to tidy up. With killAt 4, for example, it dies just after the rename, and the
      // new text must already stand.
      writeConfigFile(file, newText, [&] {
        if (++step == killAt) ::raise(SIGKILL);
      });
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = testsupport::readFile(file);
    EXPECT_TRUE(now == oldText || now == newText) << "killed at step " << killAt << ": " << now;
    // In the sixth round the callback is reached only five times, so the child ends normally and
    // the new text is expected.
    EXPECT_TRUE(WIFSIGNALED(status) || killAt == 6) << "step " << killAt;
    // Up to the rename the old file stands; from it on, the new one.
    EXPECT_EQ(now, killAt <= 3 ? oldText : newText) << "killed at step " << killAt;
    // A later write still goes through, whatever the killed one left beside it.
    ASSERT_EQ(writeConfigFile(file, newText), "");
    EXPECT_EQ(testsupport::readFile(file), newText);
    // A child killed before the rename leaves its work file behind. The write just above must have
    // used it up or removed it, leaving the config file alone in the folder.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1) << "killed at step " << killAt;
  }
}

}  // namespace
}  // namespace tx::host
