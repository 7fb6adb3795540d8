#include "machine/dos/dos.h"

#include "machine/dos/dos-impl.h"
#include "machine/machine.h"
#include "msdos/sjis-bytes.h"

namespace tx::machine {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

}  // namespace

Dos::Dos(Machine& m) : m_(m), impl_(std::make_unique<Impl>(m)) {}
Dos::~Dos() = default;

void Dos::install() {
  FarPtr entry = m_.cpu.bind([this](Machine&) { int21h(); }, "DOS INT 21h", true);
  m_.memory.writeFar(0x21 * 4, entry);
  FarPtr end = m_.cpu.bind([this](Machine&) { terminate(0); }, "DOS INT 20h terminate", true);
  m_.memory.writeFar(0x20 * 4, end);
  FarPtr tsr = m_.cpu.bind(
      [this](Machine& m) {
        // INT 27h: DX = bytes to keep from the PSP.
        keepResident(0, uint16_t((uint32_t(m.cpu.regs.dx) + 15) >> 4));
      },
      "DOS INT 27h keep resident", true);
  m_.memory.writeFar(0x27 * 4, tsr);
  impl_->buildArena();
  // Standard handles: CON in, out and error; AUX and PRN lead nowhere.
  for (size_t h = 0; h < 5; ++h) {
    impl_->handles[h] = Impl::Handle{};
    impl_->handles[h].kind = h < 3 ? Impl::HandleKind::Console : Impl::HandleKind::Null;
    impl_->handles[h].mode = 2;
  }
}

// ---- Drives ----

void Dos::mapDrive(char letter, const std::filesystem::path& folder) {
  int d = (letter | 0x20) - 'a';
  if (d < 0 || d >= 26) return;
  std::error_code ec;
  auto abs = std::filesystem::absolute(folder, ec);
  impl_->drives[d] = {Impl::Drive::Kind::Folder, ec ? folder : abs};
  // A replace cut short by a kill leaves its work file; the name it was for still holds
  // the old file, so the work file is only clutter.
  impl_->host.clearLeftovers(impl_->drives[d].folder);
}

void Dos::setNoMedium(char letter) {
  int d = (letter | 0x20) - 'a';
  if (d < 0 || d >= 26) return;
  impl_->drives[d] = {Impl::Drive::Kind::NoMedium, {}};
}

uint8_t Dos::currentDrive() const { return impl_->current; }

uint8_t Dos::selectDrive(uint8_t drive) {
  // As DOS: an unknown drive leaves the current one; a drive without its disk can be
  // selected and fails when it is used.
  if (drive < 26 && impl_->drives[drive].kind != Impl::Drive::Kind::Absent) impl_->current = drive;
  return driveCount();
}

uint8_t Dos::driveCount() const {
  uint8_t n = 1;
  for (uint8_t d = 0; d < 26; ++d)
    if (impl_->drives[d].kind != Impl::Drive::Kind::Absent) n = uint8_t(d + 1);
  return n;
}

DosError Dos::Impl::driveError(int drive) const {
  if (drive < 0 || drive >= 26) return DosError::InvalidDrive;
  switch (drives[drive].kind) {
    case Drive::Kind::Absent: return DosError::InvalidDrive;
    case Drive::Kind::NoMedium: return DosError::NotReady;
    case Drive::Kind::Folder: return DosError::None;
  }
  return DosError::InvalidDrive;
}

DosError Dos::driveStatus(uint8_t drive) const { return impl_->driveError(drive); }

DosResult<std::string> Dos::currentDirectory(uint8_t drive) const {
  int d = drive == 0 ? impl_->current : drive - 1;
  if (DosError e = impl_->driveError(d); e != DosError::None) return {{}, e};
  // A folder taken away while the machine runs is a drive that cannot be read.
  if (DosError e = impl_->host.folderStatus(impl_->drives[d].folder); e != DosError::None) return {{}, e};
  // Only the root directory exists.
  return {std::string(1, char('A' + d)) + ":\\"};
}

std::optional<std::filesystem::path> Dos::hostFolder(uint8_t drive) const {
  if (drive >= 26 || impl_->drives[drive].kind != Impl::Drive::Kind::Folder) return std::nullopt;
  return impl_->drives[drive].folder;
}

std::optional<std::string> Dos::normaliseName(std::string_view name) {
  auto r = dosname::parse(name, false);
  if (!r.ok()) return std::nullopt;
  if (r.parsed.drive >= 0) return std::string(1, char('A' + r.parsed.drive)) + ":" + r.parsed.name;
  return r.parsed.name;
}

// ---- Console and keyboard ----

void Dos::print(std::string_view bytes) { m_.text.consoleWrite(bytes); }

std::optional<uint8_t> Dos::readCharNoWait() {
  if (!m_.pollKeyboard()) return std::nullopt;
  auto k = m_.keyboard.takeKey();
  if (!k) return std::nullopt;
  return uint8_t(*k);
}

uint8_t Dos::readChar(bool echo) {
  for (;;) {
    while (!m_.pollKeyboard()) {
    }
    if (auto k = m_.keyboard.takeKey()) {
      uint8_t c = uint8_t(*k);
      if (echo) print(std::string_view(reinterpret_cast<const char*>(&c), 1));
      return c;
    }
  }
}

std::string Dos::readLine(size_t maxChars) {
  std::string line;
  for (;;) {
    uint8_t c = readChar(false);
    if (c == '\r') {
      print("\r");
      return line;
    }
    if (c == 0x08 || c == 0x7F) {
      if (line.empty()) continue;
      // A two-byte character goes as one.
      size_t cut = line.size() - 1;
      for (size_t i = 0; i < line.size(); ++i) {
        if (msdos::isSjisLead(uint8_t(line[i])) && i + 1 < line.size()) {
          if (i + 1 == line.size() - 1) cut = i;
          ++i;
        }
      }
      size_t cells = line.size() - cut;
      line.resize(cut);
      for (size_t i = 0; i < cells; ++i) print("\b \b");
      continue;
    }
    if (c == 0x1B) {  // ESC drops the line typed so far
      print("\\\r\n");
      line.clear();
      continue;
    }
    if (c < 0x20 && c != '\t') continue;
    if (line.size() >= maxChars) {
      print("\a");
      continue;
    }
    line += char(c);
    print(std::string_view(reinterpret_cast<const char*>(&c), 1));
  }
}

void Dos::flushKeyboard() { m_.keyboard.flush(); }

// ---- Date and time ----

Dos::DateTime Dos::now() const {
  const std::tm& b = m_.config().bootTime;
  DateTime t;
  int64_t days;
  int64_t secs = 0;
  if (b.tm_mday == 0) {
    days = daysFromCivil(t.year, t.month, t.day);
  } else {
    days = daysFromCivil(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday);
    secs = b.tm_hour * 3600 + b.tm_min * 60 + b.tm_sec;
  }
  uint64_t us = m_.clock.now();
  int64_t total = secs + int64_t(us / 1000000);
  days += total / 86400;
  int64_t inDay = total % 86400;
  civilFromDays(days, t.year, t.month, t.day);
  t.weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  t.hour = int(inDay / 3600);
  t.minute = int(inDay / 60 % 60);
  t.second = int(inDay % 60);
  t.hundredths = int(us / 10000 % 100);
  return t;
}

// ---- Vectors ----

FarPtr Dos::getVector(uint8_t n) const { return m_.memory.readFar(uint32_t(n) * 4); }
void Dos::setVector(uint8_t n, FarPtr p) { m_.memory.writeFar(uint32_t(n) * 4, p); }

HostFiles& Dos::hostFiles() { return impl_->host; }

FarPtr Dos::dta() const { return impl_->dta; }
void Dos::setDta(FarPtr p) { impl_->dta = p; }

}  // namespace tx::machine
