// PTRDRV.COM: the command line, the residency check, installing, updating and removing.
#include "driver/installer.h"

#include <array>

#include "driver/ptrdrv.h"

namespace tx::driver {

using namespace layout;

namespace {

// Installs, updates or removes a resident mouse driver and prints one numbered message about the
// outcome. The command tail becomes an Options value, and findResident then decides which half of
// run applies: a fresh install in the program's own segment, or INT 33h calls to the copy already
// there. Helpers hand back message numbers, which ptrdrvMain prints; only a successful install
// prints its own. The numbers are one-based positions in both tables, so the tables must keep the
// same order. Literals are split after some escapes because a following letter such as B would be
// read as another hex digit.
constexpr std::array<std::string_view, 12> kMessages = {
    // 1: パラメーターがおかしいっすよ。　　
    "\x83p\x83\x89\x83\x81\x81[\x83^\x81[\x82\xAA\x82\xA8\x82\xA9\x82\xB5\x82\xA2\x82\xC1\x82\xB7\x82\xE6\x81" "B\x81@\x81@",
    // 2: 登録の途中でインターナルエラーが発生してしまいました。　 
    "\x93o\x98^\x82\xCC\x93r\x92\x86\x82\xC5\x83" "C\x83\x93\x83^\x81[\x83i\x83\x8B\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xC4\x82\xB5\x82\xDC\x82\xA2\x82\xDC\x82\xB5\x82\xBD\x81" "B\x81@ ",
    // 3: マウスが接続されてないような気がする...　　　　　　　　 
    "\x83}\x83" "E\x83X\x82\xAA\x90\xDA\x91\xB1\x82\xB3\x82\xEA\x82\xC4\x82\xC8\x82\xA2\x82\xE6\x82\xA4\x82\xC8\x8B" "C\x82\xAA\x82\xB7\x82\xE9...\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81@ ",
    // 4: 'PTRDRV.COM' Ver.1.00 を登録しました。　 　              
    "'PTRDRV.COM' Ver.1.00 \x82\xF0\x93o\x98^\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x81@ \x81@              ",
    // 5: 'PTRDRV.COM' Ver.1.00 を登録しました。PARAMETER OK!     
    "'PTRDRV.COM' Ver.1.00 \x82\xF0\x93o\x98^\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "BPARAMETER OK!     ",
    // 6: 'PTRDRV.COM' Ver.1.00 を更新しました。  
    "'PTRDRV.COM' Ver.1.00 \x82\xF0\x8DX\x90V\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B  ",
    // 7: マウスが無効なので、ＯＦＦできません。　 
    "\x83}\x83" "E\x83X\x82\xAA\x96\xB3\x8C\xF8\x82\xC8\x82\xCC\x82\xC5\x81" "A\x82n\x82" "e\x82" "e\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x81@ ",
    // 8: 'PTRDRV.COM' Ver.1.00 を解放しました。　    　　　　
    "'PTRDRV.COM' Ver.1.00 \x82\xF0\x89\xF0\x95\xFA\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x81@    \x81@\x81@\x81@\x81@",
    // 9: マウスドライバーは登録されてません。 
    "\x83}\x83" "E\x83X\x83h\x83\x89\x83" "C\x83o\x81[\x82\xCD\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xDC\x82\xB9\x82\xF1\x81" "B ",
    // 10: マウスドライバーが登録されているので、ポートを指定できません。　　　　　
    "\x83}\x83" "E\x83X\x83h\x83\x89\x83" "C\x83o\x81[\x82\xAA\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xCC\x82\xC5\x81" "A\x83|\x81[\x83g\x82\xF0\x8Ew\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x81@\x81@\x81@\x81@\x81@",
    // 11: オルタネートサブルーチンが登録されているので、ＯＦＦできません。　　
    "\x83I\x83\x8B\x83^\x83l\x81[\x83g\x83T\x83u\x83\x8B\x81[\x83`\x83\x93\x82\xAA\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xCC\x82\xC5\x81" "A\x82n\x82" "e\x82" "e\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x81@\x81@",
    // 12: 割り込みサブルーチンが登録されているので、ＯＦＦできません。　　 
    "\x8A\x84\x82\xE8\x8D\x9E\x82\xDD\x83T\x83u\x83\x8B\x81[\x83`\x83\x93\x82\xAA\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xCC\x82\xC5\x81" "A\x82n\x82" "e\x82" "e\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x81@\x81@ ",
};

// The same messages in English, each padded to the cells of its Japanese one.
constexpr std::array<std::string_view, 12> kEnglishMessages = {
    "Invalid parameter.",
    "Internal error during installation.",
    "Mouse does not seem to be connected...",
    "'PTRDRV.COM' Ver.1.00 installed.",
    "'PTRDRV.COM' Ver.1.00 installed. PARAMETER OK!",
    "'PTRDRV.COM' Ver.1.00 updated.",
    "Mouse is disabled; cannot turn OFF.",
    "'PTRDRV.COM' Ver.1.00 removed.",
    "Mouse driver not installed.",
    "Mouse driver installed; cannot select a port.",
    "Alternate subroutine set; cannot turn OFF.",
    "Interrupt subroutine set; cannot turn OFF.",
};

// Sizes of the two interrupt routines as placed in the resident part.
constexpr uint16_t kBusRoutineBytes = 0x7A, kSerialRoutineBytes = 0xE4;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Runs an INT 33h service of the resident copy with the given registers.
Regs call33(Machine& m, Regs in) {
  // The service runs on the caller's own stack, code position and flags, so only the general and
  // data registers come from the argument. The result is copied before the saved set goes back,
  // which leaves the caller's registers untouched.
  Regs saved = m.cpu.regs;
  in.ss = saved.ss;
  in.sp = saved.sp;
  in.cs = saved.cs;
  in.ip = saved.ip;
  in.flags = saved.flags;
  m.cpu.regs = in;
  m.cpu.interrupt(0x33);
  Regs out = m.cpu.regs;
  m.cpu.regs = saved;
  return out;
}

Regs fn(uint16_t ax) {
  Regs r;
  r.ax = ax;
  return r;
}

}  // namespace

// Numbers outside 1 to 12 throw from at(); 0 wraps to a huge index and is refused as well.
std::string_view message(int number) { return kMessages.at(size_t(number - 1)); }

std::string message(int number, Language language) {
  if (language == Language::kJapanese) return std::string(message(number));
  std::string text(kEnglishMessages.at(size_t(number - 1)));
  // Bytes can stand for cells here because a two-byte Shift-JIS character is two cells wide. Text
  // already long enough is not cut.
  if (text.size() < message(number).size()) text.resize(message(number).size(), ' ');
  return text;
}

// Only the exact spellings EN and en select English; "En" gives Japanese.
Language languageOf(Machine& m, uint16_t psp) {
  const auto lang = machine::environmentValue(m, psp, "LANG");
  return lang == "EN" || lang == "en" ? Language::kEnglish : Language::kJapanese;
}

// Scans left to right and skips whatever it does not know outside an option, so in "/S50,60" the
// ",60" has no effect. OFF is recognised only without a slash: "/OFF" takes O as an unknown option
// letter and sets error, and the two F's are then skipped.
Options parseTail(std::string_view tail) {
  Options o;
  size_t i = 0;
  while (i < tail.size()) {
    char c = upper(tail[i++]);
    if (c == '/') {
      o.parameters = true;
      if (i >= tail.size()) {
        o.error = true;
        break;
      }
      char letter = upper(tail[i++]);
      if (letter == 'B' || letter == 'C') {
        if (i < tail.size() && isDigit(tail[i])) {
          o.error = true;
          while (i < tail.size() && isDigit(tail[i])) ++i;
        } else {
          (letter == 'B' ? o.bus : o.serial) = true;
        }
      } else if (letter == 'S' || letter == 'H' || letter == 'V' || letter == 'D') {
        // An option without digits means 50. Digits saturate at 255 so that a long number cannot
        // overflow, and the result is then capped at 100: "999" goes 9, 99, 255, 100.
        int value = 50;
        if (i < tail.size() && isDigit(tail[i])) {
          value = 0;
          while (i < tail.size() && isDigit(tail[i])) {
            if (value < 255) value = std::min(value * 10 + (tail[i] - '0'), 255);
            ++i;
          }
        }
        if (value > 100) value = 100;
        // Later options override earlier ones: "/S50 /H10" ends with X at 10 and Y at 50.
        if (letter == 'S' || letter == 'H') o.sensX = value;
        if (letter == 'S' || letter == 'V') o.sensY = value;
        if (letter == 'D') o.sensThreshold = value;
      } else {
        o.error = true;
      }
    } else if (c == 'O') {
      // The character that breaks the sequence is consumed with it.
      if (i < tail.size() && upper(tail[i++]) == 'F' && i < tail.size() && upper(tail[i++]) == 'F') {
        // OFF counts as a parameter, otherwise run would stop at its plain update and not reach
        // the removal.
        o.off = true;
        o.parameters = true;
      }
    }
  }
  if (o.parameters && o.bus && o.serial) o.error = true;
  return o;
}

std::optional<uint16_t> findResident(Machine& m) {
  FarPtr v = m.memory.readFar(0x33 * 4);
  if (v.seg == 0 && v.off == 0) return std::nullopt;
  for (size_t i = 0; i < kSignatureText.size(); ++i) {
    // The signature ends right where the entry begins, so it is found by counting back from the
    // vector: for an entry at 0160h, 40 bytes start at 0138h. If another program has hooked INT
    // 33h in front, the bytes before its handler do not match and the copy is not seen.
    uint16_t off = uint16_t(v.off - kSignatureText.size() + i);
    if (m.memory.read8(v.seg, off) != uint8_t(kSignatureText[i])) return std::nullopt;
  }
  return v.seg;
}

bool installResident(Machine& m, uint16_t seg, Kind kind) {
  Driver d(m, seg);
  d.set(mouseKind, uint8_t(kind));
  // Vector, mask port and AND mask belong together and must change together. DFh clears bit 5 and
  // EFh bit 4, the low three bits of vectors 15h and 0Ch.
  uint8_t vec = kind == Kind::Bus ? 0x15 : 0x0C;
  d.set(hwVector, vec);
  d.set(picMaskPort, kind == Kind::Bus ? 0x0A : 0x02);
  d.set(picMaskAnd, kind == Kind::Bus ? 0xDF : 0xEF);
  d.setByte(kInfo + 4, uint8_t(kind));
  d.setByte(kInfo + 5, vec);
  // Tested before any vector is changed, so a refusal leaves the interrupt table as it was.
  if ((kind == Kind::Bus ? kBusRoutineBytes : kSerialRoutineBytes) > kHwRoutineSpace) return false;
  d.set(resetStatus, 0xFFFF);
  d.bindEntries();
  d.bindHwRoutine(kind);
  // The old handler has to be read before the next line replaces it, or the saved pointer would
  // lead back to this driver.
  d.set(prevHwHandler, d.vector(vec));
  d.setVector(vec, d.hwRoutine());
  // The reset body: the caller's registers are not the point here.
  Regs scratch = m.cpu.regs;
  {
    // The reset runs with CS and DS on the resident segment. Afterwards all registers return to
    // their former values except the flags, which stay as the reset left them.
    Regs saved = m.cpu.regs;
    m.cpu.regs.cs = seg;
    m.cpu.regs.ds = seg;
    d.reset(scratch, false);
    uint16_t flags = m.cpu.regs.flags;
    m.cpu.regs = saved;
    m.cpu.regs.flags = flags;
  }
  // INT 33h is taken last, once the state has been reset, because from then on findResident and
  // other programs can reach this copy.
  d.set(prevInt33, d.vector(0x33));
  d.setVector(0x33, FarPtr{seg, kEntry});
  return true;
}

namespace {

void say(Machine& m, int number, Language language) {
  std::string text = message(number, language);
  text += "\r\n";
  m.dos.print(text);
}

// The command tail from the PSP: its length byte at 80h, the text from 81h.
std::string commandTail(Machine& m, uint16_t psp) {
  // The tail area runs from 81h to FFh, the end of the PSP, hence at most 127 characters.
  uint8_t len = std::min<uint8_t>(m.memory.read8(psp, 0x80), 127);
  std::string tail;
  for (uint8_t i = 0; i < len; ++i) tail += char(m.memory.read8(psp, uint16_t(0x81 + i)));
  return tail;
}

// Returns the number of the message to print. The checks for installed handlers come first, so
// messages 11 and 12 leave the driver running.
int removeResident(Machine& m, uint16_t resident, FarPtr vector33) {
  Regs r = fn(0x0019);
  r.cx = 0x00C0;
  if (call33(m, r).cx & 0x1E) return 11;

  // Function 14h exchanges the user handler, so swapping in an empty one reveals the current mask
  // and address. The second swap restores them before the mask is judged, and a refusal therefore
  // costs the owner nothing.
  Regs swap = fn(0x0014);
  swap.cx = 0;
  swap.es = 0;
  swap.dx = 0;
  Regs old = call33(m, swap);
  Regs back = fn(0x0014);
  back.cx = old.cx;
  back.es = old.es;
  back.dx = old.dx;
  call33(m, back);
  if (old.cx != 0) return 12;

  // Function 1Fh echoes its number in AX on success and returns the earlier INT 33h handler in
  // ES:BX, which goes back into the interrupt table below.
  Regs off = call33(m, fn(0x001F));
  if (off.ax != 0x001F) return 7;
  if (vector33.off != kEntry) return 7;
  m.memory.writeFar(0x33 * 4, FarPtr{off.es, off.bx});

  // The environment is a separate memory block whose segment is stored in the PSP, so it must be
  // read before the PSP's block is freed.
  uint16_t env = m.memory.read16(resident, 0x2C);
  Driver(m, resident).unbindAll();
  m.dos.free(resident);
  if (env != 0) m.dos.free(env);
  return 8;
}

int run(machine::ProgramContext& ctx, Language language) {
  Machine& m = ctx.machine;
  uint16_t psp = ctx.psp;
  std::string tail = commandTail(m, psp);
  Options o = tail.empty() ? Options{} : parseTail(tail);
  FarPtr vector33 = m.memory.readFar(0x33 * 4);
  std::optional<uint16_t> resident = findResident(m);

  if (!resident) {
    Driver self(m, psp);
    // The image comes first because the sensitivities read below as present values live in this
    // segment.
    self.writeLoadImage();
    if (o.error) return 1;
    if (o.off) return 9;
    if (o.parameters) {
      auto pick = [](int given, uint8_t present) { return uint8_t(given == Options::kNotGiven ? present : given); };
      self.setSensitivity(pick(o.sensX, self.get(sensX)), pick(o.sensY, self.get(sensY)),
                          pick(o.sensThreshold, self.get(thresholdSens)));
    }
    // /C takes serial without probing. Otherwise a detected bus interface wins; if there is none,
    // /B fails with message 3 and no port option falls back to serial.
    Kind kind = Kind::Serial;
    if (!o.serial) {
      if (Driver::detectBusInterface(m))
        kind = Kind::Bus;
      else if (o.bus)
        return 3;
    }
    if (!installResident(m, psp, kind)) return 2;
    // Printed here because keepResident ends the program and ptrdrvMain gets no number to print.
    // The size is in 16-byte paragraphs: 6528 / 16 = 408.
    say(m, 4, language);
    m.dos.keepResident(0, kResidentBytes / 16);
  }

  if (o.error) return 1;
  // The port is fixed at installation, so a resident copy refuses both port options.
  if (o.bus || o.serial) return 10;
  if (!o.parameters) {
    call33(m, fn(0x0020));
    return 6;
  }
  // The present values of a resident copy, read through its information record.
  Regs info = call33(m, fn(0x006D));
  // The record's word at +8 points to the first region node, and that node's word at +4 to the
  // movement block. Offsets 4Eh, 4Fh and 45h must match sensX, sensY and thresholdSens in the
  // layout.
  uint16_t node = m.memory.read16(info.es, uint16_t(info.di + 8));
  uint16_t block = m.memory.read16(info.es, uint16_t(node + 4));
  auto present = [&](uint16_t at) { return m.memory.read8(info.es, uint16_t(block + at)); };
  auto pick = [](int given, uint8_t now) { return uint8_t(given == Options::kNotGiven ? now : given); };
  // Function 1Ah sets all three values at once, so those not given are sent back unchanged: "/H10"
  // changes X alone.
  Regs sens = fn(0x001A);
  sens.bx = pick(o.sensX, present(0x4E));
  sens.cx = pick(o.sensY, present(0x4F));
  sens.dx = pick(o.sensThreshold, present(0x45));
  call33(m, sens);
  if (o.off) return removeResident(m, *resident, vector33);
  call33(m, fn(0x0020));
  return 5;
}

}  // namespace

// The exit code is 0 even after an error; only the printed message tells the outcomes apart.
int ptrdrvMain(machine::ProgramContext& ctx) {
  const Language language = languageOf(ctx.machine, ctx.psp);
  int number = run(ctx, language);
  say(ctx.machine, number, language);
  return 0;
}

void registerPtrdrv(Machine& m) { m.programs.add("PTRDRV.COM", ptrdrvMain, kFileSize); }

}  // namespace tx::driver
