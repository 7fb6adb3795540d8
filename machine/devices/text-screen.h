#pragma once
#include <cstdint>
#include <string_view>

namespace tx::machine {

class Machine;

// The 80x25 text screen in text VRAM (A000h characters, A200h attributes; only the
// attribute's even byte is used), and the DOS console that writes to it at the BIOS
// cursor. Rows and columns here are 0-based cells. Never touches A3FE0h and above.
class TextScreen {
 public:
  static constexpr int kCols = 80, kRows = 25;
  static constexpr uint8_t kDefaultAttr = 0xE1;  // white, shown

  explicit TextScreen(Machine& m);

  uint16_t word(int row, int col) const;
  uint8_t attr(int row, int col) const;
  void setCell(int row, int col, uint16_t word, uint8_t attr);

  // Puts one character given as Shift-JIS (a byte, or a two-byte code) at (row, col):
  // two cells for a two-byte character (left word, right word | 0080h) except the
  // single-cell rows. Returns the number of cells used. A two-cell character at the
  // last column does not fit: that cell gets a space. Two bytes that are not Shift-JIS
  // are put as two one-byte characters.
  int putChar(int row, int col, uint16_t sjis, uint8_t attr);

  void clear();                         // spaces with the default attribute
  void scrollUp(int topRow, int bottomRow);  // rows move up by one; bottom row cleared

  // The DOS console (CON): writes bytes at the BIOS cursor with consoleAttr, handling
  // CR, LF (scrolling at the bottom row), BS, BEL, TAB, two-byte characters (wrapping
  // before one that would not fit) and the escape sequences ESC[2J (clear), ESC[K,
  // ESC[row;colH and ESC* (also ESC[nA/B/C/D and the colours of ESC[...m). The cursor
  // is the BIOS text cursor (Display::cursor.offset).
  void consoleWrite(std::string_view bytes);
  int consoleRow() const;
  int consoleCol() const;
  void setConsoleCursor(int row, int col);
  uint8_t consoleAttr = kDefaultAttr;

 private:
  Machine& m_;
  uint8_t pendingLead_ = 0;
  int escState_ = 0;
  char escBuf_[16] = {};
  int escLen_ = 0;
};

}  // namespace tx::machine
