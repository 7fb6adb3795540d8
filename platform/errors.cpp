/*
 * Numbers, words and delivers the runtime's errors. RaiseError hands the number to the armed trap
 * and then returns to the service that failed, which must itself leave without effect; with no
 * trap it prints the text and throws ProgramEnd. The trap's armed and running flags choose between
 * the two, so an error inside a handler ends the program instead of calling the handler again.
 */
#include "platform/errors.h"

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

std::string_view errorText(int number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 13: return "Type mismatch";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

// Several DOS errors share a number: a missing file and a search with no more files both become
// 53, denied access and write protection both 70. A code without a case becomes 57.
int errorNumberOf(machine::DosError e) {
  using machine::DosError;
  switch (e) {
    case DosError::None: return 0;
    case DosError::FileNotFound: return err::kFileNotFound;
    case DosError::PathNotFound: return err::kPathNotFound;
    case DosError::TooManyOpenFiles: return err::kTooManyFiles;
    case DosError::AccessDenied: return err::kPermissionDenied;
    case DosError::InvalidHandle: return err::kBadFileName;
    case DosError::InvalidDrive: return err::kDeviceUnavailable;
    case DosError::NoMoreFiles: return err::kFileNotFound;
    case DosError::WriteProtect: return err::kPermissionDenied;
    case DosError::NotReady: return err::kDiskNotReady;
    case DosError::DiskFull: return err::kDiskFull;
    case DosError::FileExists: return err::kPathFileAccess;
    case DosError::InsufficientMemory: return err::kOutOfMemory;
    default: return err::kDeviceIoError;
  }
}

// Gives true whenever it comes back, so a caller can use the result to leave at once; when no trap
// takes the error, RaiseError throws instead.
bool Platform::Impl::fail(int number) {
  p.RaiseError(number);
  return true;
}

void Platform::ArmTrap(TrapHandler handler) {
  impl_->spend(machine::cost::kStatement);
  impl_->trap.handler = std::move(handler);
  // An empty handler leaves the trap unarmed, so the next error ends the program.
  impl_->trap.armed = bool(impl_->trap.handler);
}

void Platform::DisarmTrap() {
  impl_->spend(machine::cost::kStatement);
  impl_->trap.armed = false;
  // A handler that disarms its own trap keeps running: it is not destroyed here.
  if (!impl_->trap.running) impl_->trap.handler = nullptr;
}

bool Platform::trapArmed() const { return impl_->trap.armed; }
int Platform::lastError() const { return impl_->lastError; }

void Platform::RaiseError(int number) {
  Impl& s = *impl_;
  // Set before the handler runs, so the handler can already read it through lastError.
  s.lastError = number;
  m_.trace("error " + std::to_string(number));
  if (s.trap.armed && !s.trap.running) {
    // The handler runs from a copy, so it may re-arm or disarm the trap freely.
    TrapHandler handler = s.trap.handler;
    s.trap.running = true;
    // Clears running even when the handler throws; left set, it would make later errors fatal
    // despite an armed trap.
    struct Resume {
      Impl::Trap& t;
      ~Resume() { t.running = false; }
    } resume{s.trap};
    handler(number);
    return;  // resume next: the failing service returns with no effect
  }
  // No trap (or an error inside the handler): report and end the program.
  if (s.column > 1) s.lineEnd();
  int fg = s.foreground, bg = s.background;
  s.attribute = attributeOf(7, 0);
  s.putText(std::string(errorText(number)) + " in module TESSERIX");
  s.lineEnd();
  s.foreground = fg;
  s.background = bg;
  s.attribute = attributeOf(fg, bg);
  s.closeQuietly();
  throw ProgramEnd{number};
}

void Platform::EndProgram() {
  impl_->spend(machine::cost::kStatement);
  impl_->closeQuietly();
  // A normal end does not consult the trap.
  throw ProgramEnd{0};
}

}  // namespace tx::platform
