#pragma once
#include "pictures/formats/planes.h"

namespace tx::tools::gen {

// The background of the game screen, 640 by 400 in colours 0, 7, 8 and 15: the frames
// that picture creation redraws, dark ground under the menu bar and the status panel,
// and the name of the game above the panel.
game::PlaneImage gameScreen();

// The 240 by 100 title picture in the default palette: lettering and ornament in
// entries 1, 2, 3, 5 and 6, which the start-up colour cycling runs through, and entry
// 4 as a steady accent.
game::PlaneImage titlePicture();

}  // namespace tx::tools::gen
