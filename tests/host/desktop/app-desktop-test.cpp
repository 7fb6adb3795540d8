// Windowed runs of the whole program on SDL's dummy video driver: the config file one
// run writes sets the next, and the command line wins over it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/desktop/config.h"
#include "host/desktop/desktop.h"
#include "host/run-caught.h"
#include "host/temp-dir.h"
#include "support/rigs.h"

namespace tx::host {
namespace {

namespace fs = std::filesystem;

class AppDesktop : public ::testing::Test {
 protected:
  fs::path dir, conf;
  std::string savedXdg;
  bool hadXdg = false;
  void SetUp() override {
    dir = testFolder();
    fs::create_directories(dir / "A");
    std::ofstream(dir / "quick.txt") << "wait 10\n";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (const char* x = std::getenv("XDG_CONFIG_HOME")) hadXdg = true, savedXdg = x;
    setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    conf = dir / "cfg" / "tesserix" / "tesserix.conf";
  }
  void TearDown() override {
    if (hadXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  // A short windowed run at the prompt.
  int run(std::vector<std::string> extra, std::string* err = nullptr) {
    std::vector<std::string> args{"--drive", "A=" + (dir / "A").string(), "--run", "", "--clock",
                                  "1994-05-01 10:00:00", "--script", (dir / "quick.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = runCaught(args);
    if (err) *err = r.err;
    return r.code;
  }
  Config saved() const {
    auto p = parseConfig(testsupport::readFile(conf));
    EXPECT_TRUE(p.ok()) << p.error;
    return p.config;
  }
};

TEST_F(AppDesktop, TheConfigOneRunWritesSetsTheNext) {
  ASSERT_EQ(run({}), 0);
  ASSERT_TRUE(fs::exists(conf));
  EXPECT_EQ(saved().scale, 2);
  EXPECT_EQ(saved().fullscreen, false);

  // The player's own lines stay; the next run opens as the file says and remembers it.
  std::ofstream(conf, std::ios::trunc) << "# my settings\n[window]\nscale = 4\nfullscreen = true\n[sound]\nvolume = 20\n";
  ASSERT_EQ(run({}), 0);
  EXPECT_EQ(saved().scale, 4);
  EXPECT_EQ(saved().fullscreen, true);
  EXPECT_EQ(saved().volume, 20);
  EXPECT_EQ(testsupport::readFile(conf).rfind("# my settings\n", 0), 0u);

  // The command line wins for this run only: what the player did not change in the
  // window stays as the file had it.
  const std::string before = testsupport::readFile(conf);
  ASSERT_EQ(run({"--scale", "5", "--windowed"}), 0);
  ASSERT_EQ(run({"--scale", "3", "--fullscreen"}), 0);
  EXPECT_EQ(testsupport::readFile(conf), before);

  // Without a config file nothing is read or written.
  ASSERT_EQ(run({"--no-config", "--scale", "2"}), 0);
  EXPECT_EQ(testsupport::readFile(conf), before);
}

TEST_F(AppDesktop, AConfigThatIsNoFileIsReportedInOneLineAndLeftAlone) {
  fs::create_directories(dir / "folder.conf");
  ASSERT_EQ(::mkfifo((dir / "fifo.conf").c_str(), 0600), 0);
  for (const char* name : {"folder.conf", "fifo.conf"}) {
    std::string err;
    ASSERT_EQ(run({"--config", (dir / name).string()}, &err), 0) << name;
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.conf"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.conf"));
}

TEST_F(AppDesktop, ARecordingGoesOnlyIntoARegularFileOrANewOne) {
  fs::create_directories(dir / "folder.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  for (const std::string& target : {std::string("/dev/null"), (dir / "fifo.txt").string(), (dir / "folder.txt").string()}) {
    std::string err;
    EXPECT_EQ(run({"--no-config", "--record", target}, &err), 2) << target;
    EXPECT_NE(err.find("the recording " + target + " is not a regular file"), std::string::npos) << err;
  }
  // An old recording is replaced whole.
  std::ofstream(dir / "old.txt") << std::string(5000, 'x');
  ASSERT_EQ(run({"--no-config", "--record", (dir / "old.txt").string()}), 0);
  EXPECT_EQ(testsupport::readFile(dir / "old.txt").find("xxx"), std::string::npos);
  EXPECT_EQ(testsupport::readFile(dir / "old.txt").rfind("# Recorded by tesserix", 0), 0u);
}

TEST_F(AppDesktop, ADamagedConfigIsReportedIgnoredAndKept) {
  fs::create_directories(conf.parent_path());
  const std::string damaged = "[window]\nscale = 3\nvolume = 7\n";
  std::ofstream(conf) << damaged;
  std::string err;
  ASSERT_EQ(run({}, &err), 0);
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_EQ(testsupport::readFile(conf), damaged);
}

TEST_F(AppDesktop, AnotherConfigFileCanBeNamed) {
  auto other = dir / "other.conf";
  std::ofstream(other) << "[window]\nscale = 6\n";
  ASSERT_EQ(run({"--config", other.string()}), 0);
  EXPECT_EQ(testsupport::readFile(other), "[window]\nscale = 6\nfullscreen = false\n");
  EXPECT_FALSE(fs::exists(conf));
}

// The language comes from the command line, else the script's set-up line, else (in a
// window only) the config file: a script written for the English screens plays in
// English however it is started, and a headless run never reads the config.
TEST_F(AppDesktop, TheLanguageIsTheCommandLinesThenTheScriptsThenTheConfigs) {
  fs::create_directories(conf.parent_path());
  std::ofstream(conf) << "[game]\nlanguage = en\n";
  const std::string dump = (dir / "screen.txt").string();
  struct Case {
    const char* script;
    std::vector<std::string> extra;
    bool english;
  } cases[] = {
      {"wait 10\n", {}, true},
      {"wait 10\n", {"--language", "ja"}, false},
      {"wait 10\n", {"--headless"}, false},
      {"language ja\nwait 10\n", {}, false},
      {"language en\nwait 10\n", {"--headless"}, true},
      {"language en\nwait 10\n", {"--headless", "--language", "ja"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + (c.extra.empty() ? "" : " " + c.extra[0]));
    std::ofstream(dir / "quick.txt", std::ios::trunc) << c.script;
    std::vector<std::string> args = {"--run", "PTRDRV", "--text-dump", dump};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_EQ(run(args), 0);
    const std::string screen = testsupport::readFile(dump);
    EXPECT_EQ(screen.find("'PTRDRV.COM' Ver.1.00 installed.") != std::string::npos, c.english) << screen;
    EXPECT_EQ(screen.find("'PTRDRV.COM' Ver.1.00 を登録しました。") != std::string::npos, !c.english) << screen;
  }
}

// A script that moves and clicks the mouse plays in a window as it does headless, with
// either mouse: the window leaves the pointer to the script instead of steering it
// back to where the host pointer rests.
TEST_F(AppDesktop, AScriptsMouseLinesPlayInASeamlessWindowWithEitherMouse) {
  const std::vector<std::string> make{"--make-drive", (dir / "A").string()};
  ASSERT_EQ(runTesserix(make), 0);
  std::ofstream(dir / "quick.txt", std::ios::trunc)
      << "wait 3000\nmouse move 0 16\nwait 100\nmouse click left\nwait 300\nexpect 2 4 ARE YOU SURE ?\n";
  for (const char* mouse : {"bus", "serial"}) {
    std::string err;
    EXPECT_EQ(run({"--run", "PTRDRV;TESSERIX", "--mouse", mouse, "--mouse-mode", "seamless", "--no-config"}, &err), 0)
        << mouse << ": " << err;
  }
}

TEST_F(AppDesktop, RecordingIsForTheWindow) {
  std::string err;
  EXPECT_EQ(run({"--headless", "--record", (dir / "r.txt").string()}, &err), 2);
  EXPECT_NE(err.find("--record"), std::string::npos) << err;
}

}  // namespace
}  // namespace tx::host
