#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tx::host {

// A host file the program reads for itself (a script, a config file), whole, or why
// not. Only a regular file is read: it is opened so that a FIFO or a device cannot
// block the open, looked at before any read, and read only up to maxBytes. `what`
// names it in the reason ("the script").
std::optional<std::string> readRegularFile(const std::filesystem::path& file, uint64_t maxBytes,
                                           const std::string& what, std::string& text);

// A file the program writes as it goes (a recording), made new or cut to nothing;
// refused, with why, unless it is a regular file or a new one (a FIFO without a
// reader would block the open, one with a reader would take what is written).
std::optional<std::string> createRegularFile(const std::filesystem::path& file, const std::string& what, int& fd);

}  // namespace tx::host
