/*
 * Opens, reads and writes files for the other services, and lets a file be rewritten under a
 * replacement that takes its place only on commit. BeginReplace records a name, the next writing
 * open of that name creates the replacement, and CommitReplace or EndReplace finishes the
 * sequence. All of them share the one pending entry in replace, so only one replacement can be
 * under way.
 */
#include "platform/files.h"

#include <algorithm>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::DosError;

std::optional<uint16_t> openFile(Platform::Impl& s, std::string_view name, FileOpen how) {
  s.spend(machine::cost::kFileCall);
  // Must come first: the replace test below dereferences the result of normaliseName without
  // checking it again.
  if (!machine::Dos::normaliseName(name)) {
    s.fail(err::kBadFileName);
    return std::nullopt;
  }
  auto& dos = s.m.dos;
  machine::DosResult<uint16_t> r;
  // Names are compared in normalised form. Once the replacement has a handle, later opens of the
  // same name take the ordinary path.
  if (how != FileOpen::Read && s.replace.active && !s.replace.handle && *machine::Dos::normaliseName(name) == s.replace.name) {
    r = dos.createReplacement(name);
    if (!r.ok()) {
      s.failDos(r.error);
      return std::nullopt;
    }
    s.replace.handle = r.value;
    return r.value;
  }
  switch (how) {
    case FileOpen::Read: r = dos.open(name, 0); break;
    case FileOpen::Create: r = dos.create(name); break;
    case FileOpen::ReadWrite:
      r = dos.open(name, 2);
      // Creates only when the file is missing, so other failures never lead to a new file.
      if (r.error == DosError::FileNotFound) r = dos.create(name);
      // A file on a write-protected drive can still be read; a write then fails.
      if (r.error == DosError::AccessDenied || r.error == DosError::WriteProtect) {
        auto ro = dos.open(name, 0);
        if (ro.ok()) r = ro;
      }
      break;
  }
  if (!r.ok()) {
    s.failDos(r.error);
    return std::nullopt;
  }
  return r.value;
}

bool writeAll(Platform::Impl& s, uint16_t handle, std::span<const uint8_t> bytes) {
  s.spend(machine::cost::kStatement + bytes.size() * machine::cost::kFilePerKilobyte / 1024);
  if (bytes.empty()) return true;  // a write of nothing would truncate
  auto r = s.m.dos.write(handle, bytes);
  if (!r.ok()) return !s.failDos(r.error);
  // fail returns true once a trap has handled the error, so the negation gives the caller false.
  if (r.value < bytes.size()) return !s.fail(err::kDiskFull);
  return true;
}

std::optional<size_t> readSome(Platform::Impl& s, uint16_t handle, std::span<uint8_t> out) {
  s.spend(machine::cost::kStatement + out.size() * machine::cost::kFilePerKilobyte / 1024);
  size_t got = 0;
  while (got < out.size()) {
    // One DOS read takes a 16-bit count, so large requests are split: 100000 bytes go as 65520 and
    // then 34480.
    auto chunk = out.subspan(got, std::min<size_t>(out.size() - got, 0xFFF0));
    auto r = s.m.dos.read(handle, chunk);
    if (!r.ok()) {
      s.failDos(r.error);
      return std::nullopt;
    }
    got += r.value;
    // A short read means the end of the file; the smaller total is returned and is not an error.
    if (r.value < chunk.size()) break;
  }
  return got;
}

void Platform::CloseAll() {
  impl_->spend(machine::cost::kFileCall);
  impl_->closeFiles();
}

void Platform::BeginReplace(std::string_view name) {
  impl_->spend(machine::cost::kStatement);
  auto normal = machine::Dos::normaliseName(name);
  if (!normal) {
    impl_->fail(err::kBadFileName);
    return;
  }
  // A replacement still open from an earlier BeginReplace is closed without being committed.
  if (impl_->replace.handle) m_.dos.close(*impl_->replace.handle);
  impl_->replace = {true, *normal, std::nullopt};
}

void Platform::CommitReplace() {
  impl_->spend(machine::cost::kFileCall);
  auto& rp = impl_->replace;
  if (!rp.handle) {
    // Reset before fail, which may throw and never come back.
    rp = {};
    impl_->fail(err::kBadFileName);  // nothing was written to put in place
    return;
  }
  // Copied out because rp is cleared before the commit, so a failed commit leaves no replacement
  // pending.
  const uint16_t h = *rp.handle;
  // Still open in the file services, it is theirs no longer.
  if (impl_->record.handle == h) impl_->record = {};
  if (impl_->textFile.handle == h) impl_->textFile = {};
  rp = {};
  if (machine::DosError e = m_.dos.commitReplacement(h); e != DosError::None) impl_->failDos(e);
}

void Platform::EndReplace() {
  // After a commit the handle is already gone, so calling this then only resets an empty entry.
  auto& rp = impl_->replace;
  if (rp.handle) {
    // The file services must forget the handle before it is closed, or they would go on using a
    // dead one.
    if (impl_->record.handle == rp.handle) impl_->record = {};
    if (impl_->textFile.handle == rp.handle) impl_->textFile = {};
    m_.dos.close(*rp.handle);
  }
  rp = {};
}

}  // namespace tx::platform
