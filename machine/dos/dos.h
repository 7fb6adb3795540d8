#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/types.h"

namespace tx::machine {

class Machine;
class HostFiles;

// DOS error codes as INT 21h returns them in AX with CF set.
enum class DosError : uint16_t {
  None = 0,
  InvalidFunction = 1,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  ArenaTrashed = 7,
  InsufficientMemory = 8,
  InvalidBlock = 9,
  InvalidAccess = 12,
  InvalidDrive = 15,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  WriteProtect = 19,
  NotReady = 21,
  WriteFault = 29,
  ReadFault = 30,
  DiskFull = 39,
  FileExists = 80,
};

template <class T>
struct DosResult {
  T value{};
  DosError error = DosError::None;
  bool ok() const { return error == DosError::None; }
};

// Thrown by terminate() and keepResident(); caught by exec(), which ends the program.
struct ProgramExit {
  uint8_t code = 0;
  bool stayResident = false;
  uint16_t residentParagraphs = 0;
};

// MS-DOS: the C++ API every program of the machine uses, and INT 21h as a thin register
// adapter over it. Drives map DOS letters to host folders (or to no medium); names are
// DOS 8.3 names in one folder: anything else (a separator, "..", a device name, too
// long) is refused and never reaches the host file system.
class Dos {
 public:
  explicit Dos(Machine& m);
  ~Dos();
  void install();  // hooks INT 21h, builds the memory arena

  // Drives. 0 = A.
  void mapDrive(char letter, const std::filesystem::path& folder);
  void setNoMedium(char letter);
  uint8_t currentDrive() const;
  uint8_t selectDrive(uint8_t drive);  // returns the number of drive letters (AL of 0Eh)
  uint8_t driveCount() const;
  // "A:\" style path of the current directory (drive 0 = default, 1 = A, as 47h).
  DosResult<std::string> currentDirectory(uint8_t drive = 0) const;
  std::optional<std::filesystem::path> hostFolder(uint8_t drive) const;
  // Whether a drive (0 = A) can be used now: None, InvalidDrive or NotReady.
  DosError driveStatus(uint8_t drive) const;
  uint8_t bootDrive() const { return 0; }

  // Whether `name` is a valid DOS file name (optionally "X:" in front) in the current
  // directory; its upper-case 8.3 form.
  static std::optional<std::string> normaliseName(std::string_view name);

  // Files. Modes of 3Dh: 0 read, 1 write, 2 read/write.
  DosResult<uint16_t> create(std::string_view name, uint16_t attributes = 0);
  DosResult<uint16_t> open(std::string_view name, uint8_t mode);
  DosError close(uint16_t handle);
  DosResult<uint16_t> read(uint16_t handle, std::span<uint8_t> out);
  // Writing 0 bytes truncates at the current position, as DOS does. A short count
  // means the disk is full.
  DosResult<uint16_t> write(uint16_t handle, std::span<const uint8_t> in);
  DosResult<uint32_t> seek(uint16_t handle, int32_t offset, uint8_t whence);
  DosError remove(std::string_view name);
  DosError rename(std::string_view from, std::string_view to);
  // A whole-file replace of `name`: a handle onto a new, empty file that takes the name's
  // place only at commitReplacement, in one step, so a kill or a power cut at any moment
  // leaves the name holding its old complete file or the new one. Refused as create is,
  // and for a file that is read-only. Closing the handle without committing drops the new
  // file; the old one is untouched.
  DosResult<uint16_t> createReplacement(std::string_view name);
  // Puts the new file on the disk and in the name's place; the handle is closed whatever
  // happens. On failure the old file is as it was and nothing of the new one is left.
  DosError commitReplacement(uint16_t handle);

  struct FindEntry {
    std::string name;  // "NAME.EXT", upper case
    uint32_t size = 0;
    uint8_t attributes = 0;
    uint16_t date = 0, time = 0;
  };
  // Patterns may hold * and ? in the name and the extension.
  DosResult<FindEntry> findFirst(std::string_view pattern, uint8_t attributes = 0);
  DosResult<FindEntry> findNext();

  // Memory blocks of the arena (paragraphs, segment of the block's first paragraph
  // after its MCB). On failure the value holds the largest free block.
  DosResult<uint16_t> allocate(uint16_t paragraphs);
  DosError free(uint16_t segment);
  DosResult<uint16_t> resize(uint16_t segment, uint16_t paragraphs);
  uint16_t largestFree() const;

  // Processes. exec runs a built-in program by name (with or without extension) to its
  // end and gives its exit code; running the shell's commands is COMMAND.COM's job.
  // The tail goes into the PSP as given (DOS passes the separator in front of the
  // arguments, " /B"); at most 126 bytes of it.
  DosResult<uint8_t> exec(std::string_view program, std::string_view tail);
  [[noreturn]] void terminate(uint8_t code);
  [[noreturn]] void keepResident(uint8_t code, uint16_t paragraphs);
  uint16_t currentPsp() const;
  uint8_t lastExitCode() const;
  uint8_t lastExitType() const;  // 0 ended, 3 stayed resident (AH of 4Dh)

  // The disk transfer area that 4Eh/4Fh fill (PSP:0080h after exec).
  FarPtr dta() const;
  void setDta(FarPtr p);

  // Console.
  void print(std::string_view bytes);
  // Keyboard: a character if one is waiting (06h/0Bh), waiting for one (01h/07h/08h), a
  // line with echo and editing (0Ah), and the type-ahead flush (0Ch).
  std::optional<uint8_t> readCharNoWait();
  uint8_t readChar(bool echo);
  std::string readLine(size_t maxChars);
  void flushKeyboard();

  struct DateTime {
    int year = 1994, month = 1, day = 1, weekday = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
  };
  // The machine's date and time: the boot clock plus machine time.
  DateTime now() const;

  FarPtr getVector(uint8_t n) const;
  void setVector(uint8_t n, FarPtr p);

  void int21h();

  // The one adapter through which DOS reaches the host's files (tests switch on its
  // faults).
  HostFiles& hostFiles();

 private:
  struct Impl;
  Machine& m_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tx::machine
