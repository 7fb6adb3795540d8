#include "platform/platform.h"

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

Platform::Platform(machine::Machine& m) : m_(m), impl_(std::make_unique<Impl>(*this, m)) {}

Platform::~Platform() { impl_->closeQuietly(); }

void Platform::Impl::spend(uint64_t us) { m.spend(us); }

void Platform::Impl::closeQuietly() {
  if (record.handle) m.dos.close(*record.handle);
  record = {};
  if (textFile.handle) m.dos.close(*textFile.handle);
  textFile = {};
}

}  // namespace tx::platform
