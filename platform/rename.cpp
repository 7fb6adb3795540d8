/*
 * Renames a file through DOS, raising kBadFileName before DOS is asked if either name cannot be
 * normalised, and passing on a DOS failure as a runtime error.
 */
#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

void Platform::RenameFile(std::string_view from, std::string_view to) {
  impl_->spend(machine::cost::kFileCall);
  if (!machine::Dos::normaliseName(from) || !machine::Dos::normaliseName(to)) {
    impl_->fail(err::kBadFileName);
    return;
  }
  machine::DosError e = m_.dos.rename(from, to);
  if (e != machine::DosError::None) impl_->failDos(e);
}

}  // namespace tx::platform
