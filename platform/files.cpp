#include "platform/files.h"

#include <algorithm>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::DosError;

std::optional<uint16_t> openFile(Platform::Impl& s, std::string_view name, FileOpen how) {
  s.spend(machine::cost::kFileCall);
  if (!machine::Dos::normaliseName(name)) {
    s.fail(err::kBadFileName);
    return std::nullopt;
  }
  auto& dos = s.m.dos;
  machine::DosResult<uint16_t> r;
  switch (how) {
    case FileOpen::Read: r = dos.open(name, 0); break;
    case FileOpen::Create: r = dos.create(name); break;
    case FileOpen::ReadWrite:
      r = dos.open(name, 2);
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
  if (r.value < bytes.size()) return !s.fail(err::kDiskFull);
  return true;
}

std::optional<size_t> readSome(Platform::Impl& s, uint16_t handle, std::span<uint8_t> out) {
  s.spend(machine::cost::kStatement + out.size() * machine::cost::kFilePerKilobyte / 1024);
  size_t got = 0;
  while (got < out.size()) {
    auto chunk = out.subspan(got, std::min<size_t>(out.size() - got, 0xFFF0));
    auto r = s.m.dos.read(handle, chunk);
    if (!r.ok()) {
      s.failDos(r.error);
      return std::nullopt;
    }
    got += r.value;
    if (r.value < chunk.size()) break;
  }
  return got;
}

void Platform::CloseAll() {
  impl_->spend(machine::cost::kFileCall);
  impl_->closeQuietly();
}

}  // namespace tx::platform
