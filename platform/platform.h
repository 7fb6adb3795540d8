#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arrays.h"
#include "platform/errors.h"

namespace tx::machine {
class Machine;
}

namespace tx::platform {

// Shift-JIS bytes, as every text of the game is held.
using Bytes = std::string;

// Eight registers handed to a software interrupt and read back after it, plus the two
// segment registers that DOS calls with a buffer need.
struct RegBlock {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
  uint16_t ds = 0, es = 0;
};

// The runtime services the game takes from the machine and DOS, with the semantics the
// game relies on. The game reaches the machine only through this class. A failing
// service raises its numbered error: an armed trap's handler runs and, when it returns,
// the service returns with no effect (resume next); with no trap armed the error's text
// is printed and ProgramEnd is thrown.
class Platform {
 public:
  explicit Platform(machine::Machine& m);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  machine::Machine& machine() { return m_; }

  // ---- Screen ----------------------------------------------------------------------
  static constexpr int kKeep = -1;
  void InitScreen();
  void SelectPages(int drawn, int shown);  // kKeep leaves one unchanged
  int drawnPage() const;
  int shownPage() const;
  void CopyPage();  // page 0's four planes onto page 1
  void ClearText();
  void ClearGraphics();
  void ClearAll();
  void SetPalette(int entry, int colourCode);  // code = G*256 + R*16 + B
  int paletteEntry(int entry) const;
  void GfxLine(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
  void GfxBox(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
  void GfxFill(int x1, int y1, int x2, int y2, int colour);
  int GfxPoint(int x, int y) const;  // colour index of a pixel of the drawing page
  // Rectangle images: element 0 width, 1 height in pixels, then the pixel data as bytes:
  // for each line from the top, the planes B, R, G, E in turn, (w+7)/8 bytes each, the
  // most significant bit the leftmost pixel, unused low bits of a line's last byte 0.
  // The array must hold GraphicsSaveWords(w, h) elements (error 5 otherwise).
  void GfxSave(int x1, int y1, int x2, int y2, WordArray& image);
  void GfxPut(int x, int y, const WordArray& image, int action);  // 0 OR 1 AND 2 NOT 3 PSET 4 XOR
  static int GraphicsSaveWords(int w, int h) { return ((w + 7) / 8 * h * 4 + 5) / 2; }

  // ---- Text ------------------------------------------------------------------------
  void TextColour(int foreground, int background);
  // row 1..25, column 1..80; the optional values keep their setting when omitted.
  void TextLocate(int row, int column, std::optional<int> cursorShown = std::nullopt,
                  std::optional<int> firstLine = std::nullopt, std::optional<int> lastLine = std::nullopt);
  int cursorRow() const;
  int cursorColumn() const;
  void TextPrint(std::string_view text, bool lineEnd);
  void TextPrintNumber(int32_t value, bool lineEnd);
  void TextPrintFormatted(std::string_view format, std::span<const int32_t> values, bool lineEnd = false);
  int TextCellCode(int row, int column) const;
  // The attribute byte the current colour pair gives.
  uint8_t textAttribute() const;
  static uint8_t attributeOf(int foreground, int background);

  // ---- Control ---------------------------------------------------------------------
  Bytes TodayText();      // "1994-03-07"
  float ClockSeconds();   // seconds since midnight
  void SeedRandom(double seed);
  float RandomUnit();     // uniform in [0, 1)
  void ArmTimerEvent(double seconds, std::function<void()> handler);
  void TimerEventOff();
  // Runs pending events (an armed timer event that is due); every loop pass does this.
  void PollEvents();
  // In a loop of PollEvents alone: passes over up to `max` of its polls that would
  // find nothing to do (no input, interrupt, device event or due timer event), as if
  // made. Returns how many; the next poll must be made.
  uint64_t SkipQuietPolls(uint64_t max);
  void RunProgram(std::string_view command);

  using TrapHandler = std::function<void(int error)>;
  void ArmTrap(TrapHandler handler);
  void DisarmTrap();
  bool trapArmed() const;
  void RaiseError(int number);
  // The number of the last error raised (0 if none yet).
  int lastError() const;
  [[noreturn]] void EndProgram();

  // ---- Keys, interrupts, sound ----------------------------------------------------
  Bytes ReadKey();  // "" when none waiting; 2 bytes "\0"+code for special keys
  void CallInterrupt(int number, RegBlock& regs);
  void Bell();
  void PlayTone(int hz, float duration);  // duration x 22 periods of 600.6 Hz, ties to even
  static int tonePeriods(float duration);
  void PlayMusic(std::string_view mml);

  // ---- Memory ----------------------------------------------------------------------
  uint8_t Peek(uint16_t seg, uint16_t off) const;
  void Poke(uint16_t seg, uint16_t off, uint8_t value);
  uint16_t PeekWord(uint16_t seg, uint16_t off) const;
  void PokeWord(uint16_t seg, uint16_t off, uint16_t value);
  void PeekBlock(uint16_t seg, uint16_t off, std::span<uint8_t> out) const;
  void PokeBlock(uint16_t seg, uint16_t off, std::span<const uint8_t> in);
  // A 256-byte buffer of the program's own in emulated memory, for names and records
  // handed to DOS through CallInterrupt (0 when DOS had no memory to give).
  uint16_t ScratchSegment();

  // Dynamic arrays are charged against a heap budget; redimensioning clears the array
  // and raises "Out of memory" (7) when the budget cannot hold it (the array is left as
  // it was).
  void Redim(WordArray& array, size_t elements);
  void setHeapBudget(size_t bytes);
  size_t heapBudget() const;
  size_t heapUsed() const;

  // ---- Files (current directory of the current drive) -------------------------------
  // One record file and one text file may be open at a time.
  void OpenRecordFile(std::string_view name, int recordLength);
  void ReadNextRecord(std::span<uint8_t> record);   // a short or missing record reads as 0s
  void WriteNextRecord(std::span<const uint8_t> record);
  long RecordCount();  // whole records in the open record file
  // Places text into a fixed-width field: left-justified, space-filled, cut when longer.
  static void SetField(std::span<uint8_t> field, std::string_view text);
  // Reads the whole text file in; one of more than kTextFileLimit bytes is refused with
  // "Bad file mode" (54) before anything is read.
  void OpenTextIn(std::string_view name);
  static constexpr uint32_t kTextFileLimit = 65535;
  void OpenTextOut(std::string_view name);
  void WriteText(std::string_view text);
  void WriteNumber(int32_t value);
  void WriteLineEnd();
  Bytes ReadTextItem();
  int32_t ReadNumberItem();
  bool AtEnd();
  void CloseAll();
  void SaveMemoryImage(std::string_view name, uint16_t seg, uint16_t off, uint16_t length);
  // An array's image: its first lengthBytes bytes (all of it when omitted).
  void SaveMemoryImage(std::string_view name, const WordArray& array);
  void SaveMemoryImage(std::string_view name, const WordArray& array, size_t lengthBytes);
  // Loads into an array from its element 0, never past its end. A file that does not
  // begin with FDh changes nothing and raises "Bad file mode" (54).
  void LoadMemoryImage(std::string_view name, WordArray& array);
  // Loads into memory at seg:off, never past the end of that segment.
  void LoadMemoryImage(std::string_view name, uint16_t seg, uint16_t off);
  Bytes FindFirst(std::string_view pattern);
  Bytes FindNext();
  void DeleteFiles(std::string_view pattern);
  // Renames a file of the current directory; a name already taken is refused.
  void RenameFile(std::string_view from, std::string_view to);
  // A whole-file replace, so that a kill or a power cut at any moment leaves the name
  // with its old complete file or the new one. After BeginReplace(name) the next file
  // opened for writing under that name (OpenTextOut, OpenRecordFile) is a new, empty file
  // beside the old one, which CloseAll sets aside without putting it in place; a
  // read-only file of that name raises "Permission denied" (70) there. CommitReplace puts
  // the new file in the old one's place in one step, or raises the error that stopped it
  // (the old file then stays as it was). EndReplace gives up a replace not committed:
  // nothing of the new file is left. Ending the program gives it up too.
  void BeginReplace(std::string_view name);
  void CommitReplace();
  void EndReplace();
  Bytes CurrentDirectory();
  void SelectDrive(char letter);

  // The runtime's own state, opaque outside platform/.
  struct Impl;

 private:
  machine::Machine& m_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tx::platform
