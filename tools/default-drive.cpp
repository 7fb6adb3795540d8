#include "tools/default-drive.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "tools/default-content.h"
#include "tools/folder-files.h"

namespace tx::tools {

namespace {

// The list of files this maker wrote, with a hash of what it wrote, so a later run
// rewrites only its own unchanged files. Written last, so a fill that is stopped leaves
// none, and marked unfinished when a file could not be written. Its name is no DOS
// name: the game never sees it.
constexpr const char* kManifest = ".tesserix-drive";
constexpr const char* kUnfinished = "unfinished";
// Larger files are none of ours, whatever they hold.
constexpr uint64_t kMaxOwnFile = 1 << 20;

struct Manifest {
  std::map<std::string, uint64_t> hashes;
  bool present = false, unfinished = false;
};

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

Manifest readManifest(const Folder& folder) {
  Manifest m;
  auto bytes = folder.read(kManifest, kMaxOwnFile);
  if (!bytes) return m;
  m.present = true;
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(in, line)) {
    if (line == kUnfinished) {
      m.unfinished = true;
      continue;
    }
    std::istringstream fields(line);
    std::string name;
    uint64_t hash;
    if (fields >> name >> std::hex >> hash) m.hashes[name] = hash;
  }
  return m;
}

std::string manifestText(const Manifest& m) {
  std::ostringstream out;
  for (const auto& [name, hash] : m.hashes) out << name << ' ' << std::hex << hash << '\n';
  if (m.unfinished) out << kUnfinished << '\n';
  return out.str();
}

// The base name of an introduction file, when the defaults hold a puzzle of that base.
std::optional<std::string> puzzleOfIntro(const std::string& name, const std::vector<DriveFile>& files) {
  if (name.size() < 4 || name.substr(name.size() - 4) != ".DAT") return std::nullopt;
  const std::string base = name.substr(0, name.size() - 4);
  for (const DriveFile& f : files)
    if (f.name == base + ".GR4" || f.name == base + ".GRT") return f.name;
  return std::nullopt;
}

}  // namespace

DriveReport makeDefaultDrive(const std::filesystem::path& dir, DriveLanguage language) {
  DriveReport report;
  std::string why;
  std::optional<Folder> folder = Folder::open(dir, &why);
  if (!folder) {
    report.failures.push_back("cannot make the folder " + dir.string() + ": " + why);
    return report;
  }
  const std::vector<DriveFile> files = defaultDriveFiles(language);
  // A drive made in the other language keeps its introductions.
  const std::vector<DriveFile> otherIntros = defaultIntroductions(
      language == DriveLanguage::kEnglish ? DriveLanguage::kJapanese : DriveLanguage::kEnglish);
  auto otherIntro = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    for (const DriveFile& f : otherIntros)
      if (f.name == name && f.bytes == bytes) return true;
    return false;
  };

  // DOS names match whatever their case: a "training.bkt" of the user's is the same file.
  std::map<std::string, std::string> present;
  for (const std::string& n : folder->names()) present[upper(n)] = n;

  Manifest manifest = readManifest(*folder);
  std::set<std::string> ours;  // default files that hold our bytes once this run is done
  for (const DriveFile& f : files) {
    if (f.name == "BACKUP.XXX") continue;
    if (auto puzzle = puzzleOfIntro(f.name, files); puzzle && !ours.count(*puzzle)) continue;
    const uint64_t hash = fnv1a(f.bytes);
    auto it = present.find(f.name);
    if (it != present.end()) {
      const Folder::Kind kind = folder->kind(it->second);
      if (kind == Folder::Kind::kLink || kind == Folder::Kind::kOther) {
        report.failures.push_back(it->second + (kind == Folder::Kind::kLink ? " is a symbolic link: not written through it"
                                                                            : " is not a regular file: not replaced"));
        continue;
      }
      auto old = folder->read(it->second, kMaxOwnFile);
      if (old && (*old == f.bytes || (it->second == f.name && otherIntro(f.name, *old)))) {
        manifest.hashes[f.name] = fnv1a(*old);
        ours.insert(f.name);
        continue;
      }
      // Someone else's file, one of ours changed since, or one we cannot read: left alone.
      auto mine = manifest.hashes.find(f.name);
      if (!old || mine == manifest.hashes.end() || mine->second != fnv1a(*old) || it->second != f.name) continue;
    }
    if (folder->writeAtomically(f.name, f.bytes, &why)) {
      manifest.hashes[f.name] = hash;
      ours.insert(f.name);
      report.written.push_back(f.name);
    } else {
      report.failures.push_back(why);
    }
  }
  manifest.unfinished = !report.failures.empty();
  const std::string text = manifestText(manifest);
  if (!folder->writeAtomically(kManifest, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &why))
    report.failures.push_back(why);
  return report;
}

bool defaultDriveFilled(const std::filesystem::path& dir) {
  std::string why;
  std::optional<Folder> folder = Folder::open(dir, &why, false);
  if (!folder) return false;
  const Manifest m = readManifest(*folder);
  return m.present && !m.unfinished;
}

}  // namespace tx::tools
