#pragma once
// The runtime's private state, shared by the files that implement Platform.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "machine/dos/dos.h"
#include "platform/platform.h"

namespace tx::platform {

// The runtime's number for a DOS failure.
int errorNumberOf(machine::DosError e);

struct Platform::Impl {
  explicit Impl(Platform& platform, machine::Machine& machine) : p(platform), m(machine) {}
  Platform& p;
  machine::Machine& m;

  // Text output: the colour pair and the cursor (row 1..25, column 1..81; 81 means the
  // row is full and the next character wraps first).
  int foreground = 7, background = 0;
  uint8_t attribute = 0xE1;
  int row = 1, column = 1;

  uint16_t scratchSeg = 0;  // DOS block of ScratchSegment, made on first use

  // Random generator: a 24-bit linear congruential sequence.
  uint32_t randomState = 0x50000;

  // The one-shot timer event, checked at every poll.
  struct Timer {
    bool armed = false;
    uint64_t dueUs = 0;
    std::function<void()> handler;
  } timer;
  bool inTimerHandler = false;

  // The error trap; suspended while its handler runs.
  struct Trap {
    bool armed = false;
    bool running = false;
    TrapHandler handler;
  } trap;
  int lastError = 0;

  // Dynamic arrays. The counter is shared with the arrays so one that outlives the
  // runtime never writes through a dangling pointer.
  size_t heapBudget = 300000;
  std::shared_ptr<size_t> heapUsed = std::make_shared<size_t>(0);

  // Open files: one record file and one text file at a time.
  struct RecordFile {
    std::optional<uint16_t> handle;
    int length = 0;
    long next = 1;
  } record;
  struct TextFile {
    std::optional<uint16_t> handle;
    bool output = false;
    std::string data;  // an input file is read whole when it is opened
    size_t pos = 0;
  } textFile;
  // The whole-file replace in progress: the name it replaces and, once opened, the
  // handle of its new file (which closing the file services leaves open).
  struct Replace {
    bool active = false;
    std::string name;
    std::optional<uint16_t> handle;
  } replace;

  // Helpers used across the service files.
  void spend(uint64_t us);
  // Raises error n; true means the caller must return with no effect (a trap resumed).
  bool fail(int number);
  bool failDos(machine::DosError e) { return fail(errorNumberOf(e)); }
  // Checks a value against a range, raising "Illegal function call" outside it.
  bool outOfRange(long value, long lo, long hi) { return (value < lo || value > hi) && fail(err::kIllegalFunctionCall); }
  // A poll point: host's turn and a due timer event.
  void runDueEvents();

  // Text output without any error path (used by the error report too).
  void putText(std::string_view text);
  void lineEnd();
  void syncCursor();
  void scrollText();

  // Closes the open files; a replace's new file stays aside for its commit.
  void closeFiles();
  // Closes the open files and gives up a replace in progress.
  void closeQuietly();
  // Closes a handle of the file services, unless it is the replace's new file.
  void closeHandle(uint16_t handle);
};

}  // namespace tx::platform
