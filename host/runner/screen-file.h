#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tx::machine {
class Machine;
}

namespace tx::host {

// The screen as the monitor shows it now (640 x 400, 0x00RRGGBB).
std::vector<uint32_t> captureFrame(const machine::Machine& m);

// Writes a 640 x 400 frame as an RGB PNG. Returns an error text, empty on success.
std::string writePng(const std::filesystem::path& file, std::span<const uint32_t> frame);
std::string saveScreenshot(const machine::Machine& m, const std::filesystem::path& file);
std::string saveTextDump(const machine::Machine& m, const std::filesystem::path& file);
// Writes bytes to a file; an error text, empty on success.
std::string writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace tx::host
