#pragma once

namespace tx::game {

// The toolkit's own state (save buffers, box records, the marching box, ...).
struct UiState {
};

}  // namespace tx::game
