#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

void Platform::RunProgram(std::string_view command) {
  impl_->spend(machine::cost::kFileCall);
  m_.trace("run " + std::string(command));
  // The outcome, including a program that cannot be found, is not reported.
  m_.dos.exec("COMMAND.COM", " /C " + std::string(command));
}

}  // namespace tx::platform
