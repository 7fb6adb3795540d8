#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tx::tools {
// Writes the default contents of drive A into dir (made if missing). Never overwrites
// BACKUP.XXX or a file it did not make itself. Returns the names it wrote.
std::vector<std::string> makeDefaultDrive(const std::filesystem::path& dir);
}  // namespace tx::tools
