// The runner's own files: the script it reads, and drive A, which it fills on first use
// (or with --make-drive) and completes when a fill was stopped.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/desktop.h"
#include "host/run-caught.h"
#include "host/temp-dir.h"
#include "tools/default-drive.h"

namespace tx::host {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
struct EnvVar {
  std::string name;
  // Stays empty when the variable was not set, which lets the destructor tell "unset it again"
  // from "put back an empty value".
  std::optional<std::string> old;
  EnvVar(const std::string& n, const std::string& value) : name(n) {
    // The value is copied before setenv runs, since the pointer getenv returns may not survive a
    // change of the environment.
    if (const char* v = std::getenv(n.c_str())) old = v;
    ::setenv(n.c_str(), value.c_str(), 1);
  }
  ~EnvVar() {
    if (old)
      ::setenv(name.c_str(), old->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

TEST(AppFiles, OnlyARegularScriptOfAtMostAMegabyteIsRead) {
  const fs::path dir = testFolder();
  fs::create_directories(dir / "A");
  fs::create_directories(dir / "folder.script");
  {
    // The inner block closes the stream, so its text is on the disk before the file is resized.
    std::ofstream big(dir / "big.script");
    big << "wait 10\n";
  }
  // 1048576 + 1 bytes, one more than the limit. The file begins with a valid script line, so its
  // size alone is the ground for refusing it.
  fs::resize_file(dir / "big.script", (1u << 20) + 1);
  struct Case {
    std::string script, reason;
  };
  // The device would deliver bytes without end, so it has to be refused by its type and not by
  // counting what was read.
  for (const Case& c : {Case{(dir / "folder.script").string(), " is not a regular file"},
                        Case{"/dev/zero", " is not a regular file"},
                        Case{(dir / "big.script").string(), " is larger than 1 MB"},
                        Case{(dir / "absent.script").string(), ": No such file or directory"}}) {
    const Outcome r = runCaught({"--headless", "--drive", "A=" + (dir / "A").string(), "--script", c.script});
    EXPECT_EQ(r.code, 2) << c.script;
    // Only the absent file gets the "cannot read" wording. For the device the whole text is
    // "tesserix: the script /dev/zero is not a regular file".
    EXPECT_NE(r.err.find("tesserix: " + std::string(c.script.find("absent") != std::string::npos
                                                         ? "cannot read the script "
                                                         : "the script ") +
                         c.script + c.reason),
              std::string::npos)
        << c.script << ": " << r.err;
  }
}

TEST(AppFiles, MakeDriveReportsWhatItCouldNotWriteAndExitsOne) {
  const fs::path dir = testFolder();
  std::ofstream(dir / "plain-file") << "x";
  const Outcome onFile = runCaught({"--make-drive", (dir / "plain-file").string()});
  EXPECT_EQ(onFile.code, 1);
  EXPECT_NE(onFile.err.find("not a folder"), std::string::npos) << onFile.err;
  EXPECT_EQ(onFile.out.find("holds every default file"), std::string::npos) << onFile.out;

  // The first run makes the folder and names each file it made; the second finds nothing to add
  // and still exits 0, so the option can be repeated.
  const Outcome first = runCaught({"--make-drive", (dir / "A").string()});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("made " + (dir / "A" / "SUNSET.GR4").string()), std::string::npos);
  const Outcome again = runCaught({"--make-drive", (dir / "A").string()});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("holds every default file"), std::string::npos) << again.out;
}

TEST(AppFiles, TheFirstStartFillsDriveAAndCompletesAStoppedFill) {
  const fs::path dir = testFolder();
  // No --drive option is given below, so the runner falls back to its own drive A under this
  // folder. Without the variable the test would fill the player's real one.
  EnvVar data("XDG_DATA_HOME", dir.string());
  const fs::path a = dir / "tesserix" / "A";
  const std::vector<std::string> start = {"--headless", "--run", "", "--max-time", "1"};
  // A fill stopped after its first files: they are there, the rest and the list are not.
  fs::create_directories(a);
  // The folder is no longer empty, so a fill that judged by an empty folder would stop here. The
  // player's file must also survive the completion.
  std::ofstream(a / "NOTES.TXT") << "the player's own\r\n";
  Outcome r = runCaught(start);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(tools::defaultDriveFilled(a));
  for (const char* name : {"GAMEN1.DAT", "SUNSET.GR4", "SUNSET.DAT", "TRAINING.GRT", "KORVIN.PIC"})
    EXPECT_TRUE(fs::exists(a / name)) << name;
  EXPECT_TRUE(fs::exists(a / "NOTES.TXT"));
  // Once filled, what the player erases stays erased.
  fs::remove(a / "SUNSET.GR4");
  // A drive that has been filled once counts as finished, so a gap in it now is the player's doing
  // and not a stopped fill.
  fs::remove(a / "SUNSET.DAT");
  r = runCaught(start);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(a / "SUNSET.GR4"));
}

TEST(AppFiles, AFirstFillThatCannotWriteIsNoStart) {
  const fs::path dir = testFolder();
  fs::create_directories(dir / "tesserix" / "A");
  ::chmod((dir / "tesserix" / "A").c_str(), 0555);
  ::chmod(dir.c_str(), 0777);
  ::chmod((dir / "tesserix").c_str(), 0777);
  // Set before the fork, so the child inherits it. The folders above A are opened to everyone,
  // which leaves the mode of A itself as the only obstacle.
  EnvVar data("XDG_DATA_HOME", dir.string());
  // As a user to whom the folder's mode applies, in a child process.
  const pid_t pid = ::fork();
  // The child leaves through _exit on every path, so it never returns into the test runner and
  // runs the remaining tests a second time.
  if (pid == 0) {
    // A forked copy of the quantiser's OpenMP pool has no threads: one thread here.
    if (auto* setThreads = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) setThreads(1);
    // The group is given up first, because after setuid the process no longer has the right to
    // change it. Exit code 120 marks a failed switch of user and fails the test, apart from the 1
    // for a wrong result.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(120);
    ::testing::internal::CaptureStderr();
    const int code = runTesserix(std::vector<std::string>{"--headless", "--run", "", "--max-time", "1"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::_exit(code == 1 && err.find("cannot write GAMEN1.DAT: Permission denied") != std::string::npos &&
                    err.find("of the default drive could not be written into") != std::string::npos
                ? 0
                : 1);
  }
  // Zero comes back only if the start ended with code 1 and both messages were printed.
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::chmod((dir / "tesserix" / "A").c_str(), 0755);
}

}  // namespace
}  // namespace tx::host
