// Commands whose dialogues are not built yet: each does nothing, so its pull-down opens
// again. Replace a placeholder by moving the real command's definition elsewhere.
#include "shell/commands.h"
#include "shell/control.h"
#include "shell/exit.h"
#include "shell/game.h"

namespace tx::game {

}  // namespace tx::game
