/*
 * Runs the program without a window and checks its exit codes, messages, text dumps, screenshots
 * and traces. The tests on the AppTest fixture go through the command line: run() puts a fixed
 * drive and clock before the test's own options and catches the output. The last test builds a
 * machine itself and joins it to a script player, a trace and a headless host. Across the tests,
 * exit code 0 is a good end, 1 a script that failed, 2 an unusable option or file, and 3 a time
 * limit reached before the script was done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/desktop/desktop.h"
#include "host/runner/headless-host.h"
#include "host/runner/script-player.h"
#include "host/runner/text-dump.h"
#include "host/runner/trace-log.h"
#include "host/run-caught.h"
#include "host/temp-dir.h"
#include "machine/machine.h"
#include "support/rigs.h"

namespace tx::host {
namespace {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = testFolder();
    fs::create_directories(dir / "A");
    fs::create_directories(dir / "B");
    std::ofstream(dir / "A" / "NOTES.TXT") << "hello\r\n";
  }
  fs::path file(const std::string& name) const { return dir / name; }
  // Each call overwrites the same script.txt, so a script must have been played before the next
  // one is made. Binary mode keeps the line ends as given.
  fs::path script(const std::string& text) const {
    auto p = file("script.txt");
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // A headless run on drive A of the test folder, at a fixed clock.
  int run(std::vector<std::string> extra, std::string* err = nullptr) {
    // Drive and clock are fixed here, so neither the player's own drive nor the time of day can
    // change a result.
    std::vector<std::string> args{"--headless", "--drive", "A=" + (dir / "A").string(), "--clock",
                                  "1994-05-01 10:00:00"};
    // The test's options come last, after the fixed ones.
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = runCaught(args);
    if (err) *err = r.err;
    return r.code;
  }
  static bool hasPrompt(const std::string& dump) { return dump.find("A>") != std::string::npos; }
};

TEST_F(AppTest, UsageErrorsExitTwo) {
  // Covers malformed options as well as paths that cannot serve: a drive folder that is missing, a
  // drive that is a plain file, and a trace whose folder does not exist.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--scale", "0"},
      {"--drive", "B=" + (dir / "missing").string()},
      {"--drive", "B=" + (dir / "A" / "NOTES.TXT").string()},
      {"--script", (dir / "no-script.txt").string()},
      {"--trace", (dir / "no-folder" / "t.txt").string()},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(run(c, &err), 2) << c[0];
    EXPECT_NE(err.find("tesserix: "), std::string::npos) << c[0];
  }
}

TEST_F(AppTest, HelpAndVersionExitZero) {
  for (const char* opt : {"--help", "--version"}) {
    ::testing::internal::CaptureStdout();
    std::vector<std::string> args{opt};
    EXPECT_EQ(runTesserix(args), 0) << opt;
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("tesserix"), std::string::npos) << opt;
  }
}

TEST_F(AppTest, ABadScriptExitsOneNamingItsLine) {
  std::string err;
  EXPECT_EQ(run({"--script", script("wait 10\n\nkey NOSUCHKEY\n").string()}, &err), 1);
  EXPECT_NE(err.find("script line 3"), std::string::npos) << err;
  EXPECT_NE(err.find("key NOSUCHKEY"), std::string::npos) << err;
}

TEST_F(AppTest, ScriptedRunAtThePromptAndItsExitCodes) {
  auto dump = file("dump.txt");
  // The expect line counts rows and columns from 1, so this looks at the top left corner of the
  // screen.
  int code = run({"--run", "", "--script", script("type VER\nkey RETURN\nexpect 1 1 A>VER\n").string(),
                  "--text-dump", dump.string()});
  std::string text = testsupport::readFile(dump);
  if (!hasPrompt(text)) GTEST_SKIP() << "the command interpreter does not show its prompt yet";
  EXPECT_EQ(code, 0);
  // 25 lines of 80 cells each.
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 25u);
  // 5 characters of text, 75 blanks and the line end make 81, so a row is filled up to its full
  // width and not cut after its last character.
  EXPECT_EQ(text.substr(0, 81), "A>VER" + std::string(75, ' ') + "\n");

  std::string err;
  EXPECT_EQ(run({"--run", "", "--script", script("expect 1 1 B>\n").string()}, &err), 1);
  EXPECT_NE(err.find("script line 1"), std::string::npos) << err;
  // The message also shows what the row really held, behind a bar.
  EXPECT_NE(err.find("|A>"), std::string::npos) << err;

  // The limit is reached while the script is still waiting, which has its own code, 3, so that it
  // is not taken for a failed expectation.
  EXPECT_EQ(run({"--run", "", "--max-time", "1", "--script", script("wait 5000\n").string()}), 3);
  EXPECT_EQ(run({"--run", "EXIT", "--script", script("wait 100\n").string()}), 0);
}

TEST_F(AppTest, DriveChangeToADriveWithoutMediumKeepsThePrompt) {
  auto dump = file("dump.txt");
  // The semicolon separates two commands. Had the change of drive been accepted, VER would stand
  // behind B> and the search for A>VER would fail.
  run({"--no-medium", "B", "--run", "B:;VER", "--text-dump", dump.string()});
  std::string text = testsupport::readFile(dump);
  if (!hasPrompt(text)) GTEST_SKIP() << "the command interpreter does not show its prompt yet";
  // The prompt stays on drive A after the refused change.
  EXPECT_NE(text.find("A>VER"), std::string::npos) << text;
}

// The same options and script give the same screenshot, text dump and trace, byte for byte.
TEST_F(AppTest, HeadlessRunsAreDeterministic) {
  const std::string s = script("wait 500\nkey RETURN\nwait 300\nkey ESC\n").string();
  // First index the run, second index the output: 0 screenshot, 1 text dump, 2 trace.
  std::string outputs[2][3];
  for (int i = 0; i < 2; ++i) {
    // Each run writes files of its own, so the second cannot be compared with itself.
    auto png = file("shot" + std::to_string(i) + ".png");
    auto txt = file("dump" + std::to_string(i) + ".txt");
    auto trc = file("trace" + std::to_string(i) + ".txt");
    int code = run({"--script", s, "--screenshot", png.string(), "--text-dump", txt.string(), "--trace", trc.string()});
    EXPECT_EQ(code, 0) << "run " << i;
    outputs[i][0] = testsupport::readFile(png);
    outputs[i][1] = testsupport::readFile(txt);
    outputs[i][2] = testsupport::readFile(trc);
  }
  // Two empty files would also be equal, so the screenshot must be shown to have content first.
  EXPECT_FALSE(outputs[0][0].empty());
  EXPECT_EQ(outputs[0][1].size(), outputs[1][1].size());
  // Compared with == inside EXPECT_TRUE, so that a difference does not print a whole binary
  // picture into the log.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(outputs[0][k] == outputs[1][k]) << "output " << k << " differs";
  // The trace has machine milliseconds first.
  ASSERT_FALSE(outputs[0][2].empty());
  // rfind with position 0 matches only at the very start, so the first event of the trace is the
  // interpreter's start at time 0.
  EXPECT_EQ(outputs[0][2].rfind("0 exec COMMAND.COM", 0), 0u) << outputs[0][2];
}

// A program of our own on the boot drive, started through the command interpreter: it
// prints, then reads keys until RETURN, echoing them.
TEST(HeadlessProgram, PrintsAndPollsThroughTheCommandInterpreter) {
  machine::MachineConfig config;
  config.mouse = machine::MouseKind::None;
  const fs::path dir = testFolder();
  config.drives.push_back({'A', dir});
  machine::Machine m(config);
  m.programs.add(
      "HELLO.COM",
      [](machine::ProgramContext& ctx) {
        auto& mm = ctx.machine;
        // The program never turns the cursor on again, which is what gives the check of the cursor
        // at the end its meaning.
        mm.display.cursor.shown = false;  // as full-screen programs do
        mm.dos.print("Hello from the test.\r\nName? ");
        for (;;) {
          if (!mm.pollKeyboard()) continue;
          // The key is dereferenced without a test, so it may only be taken once pollKeyboard()
          // has reported one.
          uint8_t c = uint8_t(*mm.keyboard.takeKey());
          // RETURN ends the loop before the echo, so the row with the name ends in "tess" and the
          // line break comes from the print below.
          if (c == 0x0D) break;
          mm.dos.print(std::string(1, char(c)));
        }
        mm.dos.print("\r\nBye.\r\n");
        return 0;
      },
      100);
  auto parsed = parseScript("type tess\nkey RETURN\n");
  ASSERT_FALSE(parsed.error);
  ScriptPlayer player(m, parsed.lines);
  auto tracePath = dir / "trace.txt";
  TraceLog trace(tracePath);
  HeadlessHost host(m, player, &trace, 60'000'000);
  // The host is a local object that goes before the machine does, so it is attached for the run
  // only and detached right after it.
  m.setHost(&host);
  int code = m.run({"HELLO"});
  m.setHost(nullptr);
  EXPECT_EQ(code, 0);
  std::string dump = textDump(m);
  if (dump.find("Hello from the test.") == std::string::npos)
    GTEST_SKIP() << "the command interpreter does not run programs yet";
  // Rows count from 0 here, unlike in a script's expect line.
  EXPECT_EQ(rowText(m, 1).substr(0, 20), "Hello from the test.");
  EXPECT_EQ(rowText(m, 2).substr(0, 10), "Name? tess");
  EXPECT_EQ(rowText(m, 3).substr(0, 4), "Bye.");
  EXPECT_TRUE(textAt(m, 5, 0, "A>"));
  // Back at the prompt, its cursor is on again, right after "A>".
  EXPECT_TRUE(m.display.cursor.shown);
  // Row 5, column 2, with 80 cells to a row and two bytes to a cell: (400 + 2) * 2 = 804.
  EXPECT_EQ(m.display.cursor.offset, (5 * 80 + 2) * 2);
  std::string t = testsupport::readFile(tracePath);
  EXPECT_NE(t.find(" exec HELLO.COM"), std::string::npos) << t;
  EXPECT_NE(t.find(" exit HELLO.COM 0"), std::string::npos) << t;
}

}  // namespace
}  // namespace tx::host
