/*
 * Finds the user's data folder from the environment and picks an unused, time-stamped PNG name in
 * its screenshots folder.
 */
#include "host/shared/data-dirs.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace tx::host {

namespace fs = std::filesystem;

std::optional<fs::path> dataFolder() {
  // XDG base directories must be absolute; a relative XDG_DATA_HOME is ignored.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return fs::path(x) / "tesserix";
  if (const char* h = std::getenv("HOME"); h && h[0] == '/')
    return fs::path(h) / ".local" / "share" / "tesserix";
  return std::nullopt;
}

std::optional<fs::path> newScreenshotPath() {
  auto base = dataFolder();
  if (!base) return std::nullopt;
  fs::path dir = *base / "screenshots";
  std::error_code ec;
  // With an error code a failure here does not throw; the is_directory check decides, and a folder
  // that already existed passes it too.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) return std::nullopt;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // A second shot within the same second gets "-2", and so on up to "-999". The name is only
  // looked up, not reserved: until a file is written there, another call can return it again.
  for (int n = 1; n < 1000; ++n) {
    std::string name = std::string("tesserix-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    if (!fs::exists(dir / name)) return dir / name;
  }
  return std::nullopt;
}

}  // namespace tx::host
