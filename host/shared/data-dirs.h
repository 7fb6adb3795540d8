#pragma once
#include <filesystem>
#include <optional>

namespace tx::host {

// $XDG_DATA_HOME/tesserix (default ~/.local/share/tesserix); none when neither
// XDG_DATA_HOME nor HOME gives an absolute folder.
std::optional<std::filesystem::path> dataFolder();
// A fresh file name for a screenshot in dataFolder()/screenshots, made if missing.
std::optional<std::filesystem::path> newScreenshotPath();

}  // namespace tx::host
