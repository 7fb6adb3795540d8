/*
 * A command prompt that runs as a program inside the emulated machine. It shrinks its own memory
 * block, then either carries out one command given after /C or loops: prompt, read a line, execute
 * it. A few commands are handled here through DOS's own drive and search calls, and any other word
 * is started as a program. EXIT ends a nested shell through a flag the loop checks, while the
 * first shell throws PowerOff, which unwinds to the machine's run.
 */
#include "machine/programs/command-interpreter.h"

#include <cstdio>

#include "machine/dos/dos-names.h"
#include "machine/machine.h"
#include "msdos/date-time.h"
#include "msdos/sjis-bytes.h"

namespace tx::machine {

namespace {

// A 1.2 MB floppy of this machine (1024-byte sectors), which DIR reports free space
// against so that a listing never depends on the host's disk.
constexpr uint64_t kDiskBytes = 1261568;
constexpr uint64_t kClusterBytes = 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimFront(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

// Takes line ends off as well as blanks, so a line may come with its CR or LF still on.
std::string_view trimBack(std::string_view s) {
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::string notReady(int drive) {
  return std::string("Not ready reading drive ") + char('A' + drive) + "\r\n";
}

}  // namespace

CommandInterpreter::CommandInterpreter(ProgramContext& ctx) : ctx_(ctx) {}

void CommandInterpreter::print(std::string_view s) { ctx_.machine.dos.print(s); }

bool CommandInterpreter::topLevel() const {
  // The first shell is its own parent.
  return ctx_.machine.memory.read16(ctx_.psp, 0x16) == ctx_.psp;
}

// Queued lines go first and are echoed with a line end, so the screen looks as if they had been
// typed.
std::string CommandInterpreter::nextLine() {
  Machine& m = ctx_.machine;
  if (!m.pendingCommands.empty()) {
    std::string line = m.pendingCommands.front();
    m.pendingCommands.erase(m.pendingCommands.begin());
    print(line);
    print("\r\n");
    return line;
  }
  // The console's cursor is on while the prompt waits for a line, whatever the last
  // program left it as.
  m.display.cursor.shown = true;
  std::string line = m.dos.readLine(127);
  print("\n");
  return line;
}

int CommandInterpreter::run() {
  Dos& dos = ctx_.machine.dos;
  std::string_view tail = trimFront(ctx_.tail);
  // No blank is needed after the switch: "/cdir" runs DIR. The exit code is then that of the last
  // program DOS ran, whereas leaving the prompt loop by EXIT gives 0.
  if (tail.size() >= 2 && tail[0] == '/' && (tail[1] | 0x20) == 'c') {
    execute(tail.substr(2));
    return dos.lastExitCode();
  }
  for (;;) {
    print(std::string(1, char('A' + dos.currentDrive())) + ">");
    std::string line = nextLine();
    bool blank = execute(line);
    if (exit_) return 0;
    if (blank) {
      // Output that stopped in mid-line is ended first, so that the second line end always leaves
      // one empty line before the prompt.
      if (ctx_.machine.text.consoleCol() != 0) print("\r\n");
      print("\r\n");
    }
  }
}

// Returns whether the prompt loop should put an empty line before the next prompt. It is false for
// an empty line, a drive change, CLS and EXIT.
bool CommandInterpreter::execute(std::string_view line) {
  line = trimBack(trimFront(line));
  if (line.empty()) return false;
  size_t end = 0;
  // A slash ends the word as a blank does, so "DIR/W" splits into DIR and "/W". A Shift-JIS lead
  // byte takes its trail byte along, so a trail byte is never tested as a character of its own.
  while (end < line.size() && !isBlank(line[end]) && line[end] != '/') {
    end += msdos::isSjisLead(uint8_t(line[end])) ? 2 : 1;
  }
  end = std::min(end, line.size());
  std::string word = dosname::upper(line.substr(0, end));
  std::string_view rest = line.substr(end);

  // Only a bare "B:" changes the drive; with anything after it, the line goes on to runProgram.
  if (word.size() == 2 && word[1] == ':' && trimFront(rest).empty()) {
    changeDrive(word[0]);
    return false;
  }
  if (word == "DIR") {
    dir(trimFront(rest));
    return true;
  }
  if (word == "CLS") {
    print("\x1b[2J\x1b[1;1H");
    return false;
  }
  if (word == "VER") {
    print("\r\nMS-DOS Version 3.30\r\n");
    return true;
  }
  if (word == "EXIT") {
    // The first shell powers the machine off; one that a program started returns to it.
    if (topLevel()) throw PowerOff{0};
    // Only the prompt loop reads this flag; under /C the shell ends after its one command anyway.
    exit_ = true;
    return false;
  }
  // rest is passed untrimmed, so "GAME /X" hands over the tail " /X" with its leading blank.
  runProgram(word, rest);
  return true;
}

void CommandInterpreter::changeDrive(char letter) {
  Dos& dos = ctx_.machine.dos;
  int d = letter - 'A';
  // The range is checked before the cast to uint8_t: "1:" gives -16, which would otherwise wrap to
  // 240. On either error the current drive stays as it was.
  DosError e = d >= 0 && d < 26 ? dos.driveStatus(uint8_t(d)) : DosError::InvalidDrive;
  if (e == DosError::InvalidDrive) {
    print("Invalid drive\r\n");
    return;
  }
  if (e == DosError::NotReady) {
    print(notReady(d));
    return;
  }
  dos.selectDrive(uint8_t(d));
}

void CommandInterpreter::dir(std::string_view args) {
  Dos& dos = ctx_.machine.dos;
  // Switches (/W, /P) change only the layout, which is always the long one here.
  std::string arg;
  for (std::string_view rest = trimFront(args); !rest.empty(); rest = trimFront(rest)) {
    size_t n = 0;
    while (n < rest.size() && !isBlank(rest[n])) ++n;
    // The first word that is not a switch is the file pattern; later ones are ignored.
    if (rest[0] != '/' && arg.empty()) arg = std::string(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  int drive = dos.currentDrive();
  if (arg.size() >= 2 && arg[1] == ':') {
    // Clearing bit 5 folds lower case: b (62h) becomes B (42h), drive 1. Digits and signs land
    // outside 0 to 25 and are refused below.
    char l = char(arg[0] & ~0x20);
    drive = l - 'A';
    arg = arg.substr(2);
  }
  if (drive < 0 || drive >= 26 || dos.driveStatus(uint8_t(drive)) == DosError::InvalidDrive) {
    print("Invalid drive\r\n");
    return;
  }
  if (dos.driveStatus(uint8_t(drive)) == DosError::NotReady) {
    print(notReady(drive));
    return;
  }
  if (arg.empty()) arg = "*.*";
  // A name without a dot matches every extension: "GAME" becomes "GAME.*".
  if (arg.find('.') == std::string::npos) arg += ".*";
  const std::string prefix = std::string(1, char('A' + drive)) + ":";

  // Space in use by every file of the drive, whole clusters.
  uint64_t used = 0;
  // findNext takes no handle and goes on with the search begun last, so this sum must finish
  // before the listing starts its own. A file of 1 byte counts as 1024, one of 1025 as 2048, an
  // empty one as 0.
  for (auto f = dos.findFirst(prefix + "*.*"); f.ok(); f = dos.findNext())
    used += (uint64_t(f.value.size) + kClusterBytes - 1) / kClusterBytes * kClusterBytes;
  // A host folder can hold more than a floppy would; the unsigned difference would wrap, so it
  // stops at 0.
  uint64_t freeBytes = used < kDiskBytes ? kDiskBytes - used : 0;

  print("\r\n Volume in drive " + std::string(1, char('A' + drive)) + " has no label\r\n");
  print(" Directory of  " + prefix + "\\\r\n\r\n");
  unsigned count = 0;
  auto f = dos.findFirst(prefix + arg);
  if (f.error == DosError::PathNotFound || f.error == DosError::FileNotFound) {
    print("File not found\r\n");
    return;
  }
  for (; f.ok(); f = dos.findNext()) {
    const auto& e = f.value;
    // Without a dot, substr(0, npos) takes the whole name as the base and the extension stays
    // empty.
    size_t dot = e.name.find('.');
    std::string base = e.name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : e.name.substr(dot + 1);
    const msdos::DateTime when = msdos::unpack({e.date, e.time});
    const int year = when.year, month = when.month, day = when.day, hour = when.hour, minute = when.minute;
    char half = hour < 12 ? 'a' : 'p';
    // Hour 0 prints as 12a, 12 as 12p and 13 as 1p.
    int h12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%-8s %-3s %9u  %2d-%02d-%02d  %2d:%02d%c\r\n", base.c_str(),
                  ext.c_str(), unsigned(e.size), month, day, year % 100, h12, minute, half);
    print(buf);
    ++count;
  }
  // Reached with no file when findFirst failed with an error other than the two tested above.
  if (count == 0) {
    print("File not found\r\n");
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%9u File(s) %9llu bytes free\r\n", count,
                static_cast<unsigned long long>(freeBytes));
  print(buf);
}

// Success only means that the program could be run; its exit code is left in DOS, where run()
// fetches it for /C. Any failure but lack of memory prints as a bad command.
void CommandInterpreter::runProgram(const std::string& name, std::string_view tail) {
  auto r = ctx_.machine.dos.exec(name, tail);
  if (r.ok()) return;
  if (r.error == DosError::InsufficientMemory)
    print("Program too big to fit in memory\r\n");
  else
    print("Bad command or file name\r\n");
}

int commandInterpreterMain(ProgramContext& ctx) {
  Dos& dos = ctx.machine.dos;
  // Comes before any command runs, so that the memory given back is there for the programs the
  // shell starts.
  dos.resize(ctx.psp, CommandInterpreter::kKeptParagraphs);
  CommandInterpreter shell(ctx);
  return shell.run();
}

}  // namespace tx::machine
