/*
 * Sets up the runtime's private state and, when the Platform is destroyed, closes the files it
 * still holds and drops an uncommitted replace.
 */
#include "platform/platform.h"

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

Platform::Platform(machine::Machine& m) : m_(m), impl_(std::make_unique<Impl>(*this, m)) {}

Platform::~Platform() { impl_->closeQuietly(); }

void Platform::Impl::spend(uint64_t us) { m.spend(us); }

void Platform::Impl::closeHandle(uint16_t handle) {
  if (replace.handle != handle) m.dos.close(handle);
}

void Platform::Impl::closeFiles() {
  if (record.handle) closeHandle(*record.handle);
  record = {};
  if (textFile.handle) closeHandle(*textFile.handle);
  textFile = {};
}

void Platform::Impl::closeQuietly() {
  // Must run while replace still holds its handle, so that closeHandle skips it and it is closed
  // just once, below.
  closeFiles();
  if (replace.handle) m.dos.close(*replace.handle);  // DOS drops a replace not committed
  replace = {};
}

}  // namespace tx::platform
