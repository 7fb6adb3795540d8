#include "tools/default-drive.h"

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "tools/default-content.h"

namespace tx::tools {

namespace {

namespace fs = std::filesystem;

// The list of files this maker wrote, with a hash of what it wrote, so a later run
// rewrites only its own unchanged files. Its name is no DOS name: the game never sees it.
constexpr const char* kManifest = ".tesserix-drive";

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ULL;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ULL;
  return h;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::map<std::string, uint64_t> readManifest(const fs::path& dir) {
  std::map<std::string, uint64_t> m;
  std::ifstream in(dir / kManifest);
  std::string name;
  uint64_t hash;
  while (in >> name >> std::hex >> hash) m[name] = hash;
  return m;
}

void writeManifest(const fs::path& dir, const std::map<std::string, uint64_t>& m) {
  std::ofstream out(dir / kManifest, std::ios::trunc);
  for (const auto& [name, hash] : m) out << name << ' ' << std::hex << hash << '\n';
}

std::optional<std::vector<uint8_t>> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  // Written beside and renamed, so a failed write never leaves half a file.
  fs::path tmp = p.parent_path() / ".tesserix-drive.tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  return !ec;
}

}  // namespace

std::vector<std::string> makeDefaultDrive(const std::filesystem::path& dir) {
  std::vector<std::string> written;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return written;

  // DOS names match whatever their case: a "training.bkt" of the user's is the same file.
  std::map<std::string, fs::path> present;
  for (const auto& e : fs::directory_iterator(dir, ec)) present[upper(e.path().filename().string())] = e.path();

  std::map<std::string, uint64_t> manifest = readManifest(dir);
  for (const DriveFile& f : defaultDriveFiles()) {
    if (f.name == "BACKUP.XXX") continue;
    const uint64_t hash = fnv1a(f.bytes);
    auto it = present.find(f.name);
    if (it != present.end()) {
      auto old = readFile(it->second);
      if (!old) continue;
      if (*old == f.bytes) {
        manifest[f.name] = hash;
        continue;
      }
      // Someone else's file, or one of ours that has been changed since: left alone.
      auto mine = manifest.find(f.name);
      if (mine == manifest.end() || mine->second != fnv1a(*old) || it->second.filename() != f.name) continue;
    }
    if (writeFile(dir / f.name, f.bytes)) {
      manifest[f.name] = hash;
      written.push_back(f.name);
    }
  }
  writeManifest(dir, manifest);
  return written;
}

}  // namespace tx::tools
