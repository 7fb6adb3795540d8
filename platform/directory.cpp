/*
 * Searches and deletes files and reports or changes the current directory and drive through DOS. A
 * search lives in DOS between calls, so FindFirst must come before FindNext, and DeleteFiles runs
 * a search of its own through the same calls. Failures become numbered errors; if a trap handles
 * one, the service returns an empty result or stops.
 */
#include <cctype>
#include <vector>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::DosError;

namespace {
// Both codes mean that a search has run out of names, which is its normal end.
bool noMatch(DosError e) { return e == DosError::NoMoreFiles || e == DosError::FileNotFound; }
}  // namespace

Bytes Platform::FindFirst(std::string_view pattern) {
  impl_->spend(machine::cost::kFileCall);
  auto r = m_.dos.findFirst(pattern, 0);
  if (r.ok()) return r.value.name;
  if (!noMatch(r.error)) impl_->failDos(r.error);
  return {};
}

Bytes Platform::FindNext() {
  impl_->spend(machine::cost::kFileCall);
  auto r = m_.dos.findNext();
  if (r.ok()) return r.value.name;
  if (!noMatch(r.error)) impl_->failDos(r.error);
  return {};
}

void Platform::DeleteFiles(std::string_view pattern) {
  impl_->spend(machine::cost::kFileCall);
  // Names are collected before the first removal, so the search does not walk a directory that is
  // changing under it.
  std::vector<std::string> names;
  auto r = m_.dos.findFirst(pattern, 0);
  while (r.ok()) {
    names.push_back(r.value.name);
    r = m_.dos.findNext();
  }
  // The loop ends only on an error code, so "no more" must be told apart from a real failure.
  if (!noMatch(r.error)) {
    impl_->failDos(r.error);
    return;
  }
  // Unlike FindFirst, which gives an empty name, a deletion that matches nothing is an error.
  if (names.empty()) {
    impl_->fail(err::kFileNotFound);
    return;
  }
  for (const auto& name : names) {
    impl_->spend(machine::cost::kFileCall);
    DosError e = m_.dos.remove(name);
    if (e != DosError::None) {
      // Stops at the first failure; files already removed stay removed.
      impl_->failDos(e);
      return;
    }
  }
}

Bytes Platform::CurrentDirectory() {
  impl_->spend(machine::cost::kFileCall);
  auto r = m_.dos.currentDirectory(0);
  if (!r.ok()) {
    // A drive that cannot be read: no medium, no such drive, or no directory.
    int n = errorNumberOf(r.error);
    if (n != err::kDiskNotReady && n != err::kDeviceUnavailable) n = err::kPathNotFound;
    impl_->fail(n);
    return {};
  }
  return r.value;
}

void Platform::SelectDrive(char letter) {
  impl_->spend(machine::cost::kStatement);
  // The cast matters because toupper is undefined for negative char values.
  int l = std::toupper(static_cast<unsigned char>(letter));
  if (l < 'A' || l > 'Z') {
    impl_->fail(err::kIllegalFunctionCall);
    return;
  }
  // Drives count from 0, so 'C' becomes 2.
  uint8_t drive = uint8_t(l - 'A');
  m_.dos.selectDrive(drive);
  // DOS ignores a drive it does not know; the program is told.
  if (m_.dos.currentDrive() != drive) impl_->fail(err::kDeviceUnavailable);
}

}  // namespace tx::platform
