#include "fuzz/game-rig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tx::fuzz {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tx-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, std::span<const uint8_t> bytes) const {
  std::ofstream(path_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {
machine::MachineConfig configFor(const std::filesystem::path& folder, machine::MouseKind mouse) {
  machine::MachineConfig c;
  c.drives.push_back({'A', folder});
  c.mouse = mouse;
  c.bootTime.tm_year = 126;
  c.bootTime.tm_mon = 0;
  c.bootTime.tm_mday = 2;
  return c;
}
}  // namespace

GameRig::GameRig(machine::MouseKind mouse) : m(configFor(folder.path(), mouse)) {}

int64_t firstForeignChange(std::span<const uint8_t> before, const uint8_t* now, bool (*allowed)(uint32_t, const void*),
                           const void* context) {
  constexpr size_t kBlock = 4096;
  for (size_t at = 0; at < before.size(); at += kBlock) {
    const size_t n = std::min(kBlock, before.size() - at);
    if (std::memcmp(before.data() + at, now + at, n) == 0) continue;
    for (size_t a = at; a < at + n; ++a)
      if (before[a] != now[a] && !allowed(uint32_t(a), context)) return int64_t(a);
  }
  return -1;
}

}  // namespace tx::fuzz
