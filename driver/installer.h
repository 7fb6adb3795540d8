#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "machine/programs/programs.h"

namespace tx::driver {

// What the command tail asks for.
struct Options {
  static constexpr int kNotGiven = 0x100;  // outside 0-100
  bool parameters = false;  // a / option or OFF was met
  bool error = false;
  bool bus = false, serial = false;  // /B, /C
  bool off = false;
  int sensX = kNotGiven, sensY = kNotGiven, sensThreshold = kNotGiven;
};
Options parseTail(std::string_view tail);

// The installer's messages, 1 to 12, as the bytes it prints (Shift-JIS, without CR LF).
std::string_view message(int number);

// The language of the messages: English when the program's DOS environment holds
// LANG=EN, as the host's command list sets it; Japanese otherwise.
enum class Language { kJapanese, kEnglish };
Language languageOf(Machine& m, uint16_t psp);
// A message in either language (the English trails blanks to the Japanese one's cells).
std::string message(int number, Language language);

// The segment of a resident copy, found through the INT 33h vector and the signature.
std::optional<uint16_t> findResident(Machine& m);

// Makes the copy in `seg` resident on `kind` (the interrupt routine, the hardware
// vector, the reset body, INT 33h); the caller then keeps its first 6528 bytes.
// Returns false when the routine does not fit its space.
bool installResident(Machine& m, uint16_t seg, Kind kind);

// The program itself: prints one message and ends (or stays resident) with code 0.
int ptrdrvMain(machine::ProgramContext& ctx);

inline constexpr uint32_t kFileSize = 9046;  // PTRDRV.COM as DIR lists it

}  // namespace tx::driver
