// Placeholder so the skeleton links; replaced by the default drive's maker.
#include "tools/default-drive.h"

namespace tx::tools {
std::vector<std::string> makeDefaultDrive(const std::filesystem::path&) { return {}; }
}  // namespace tx::tools
